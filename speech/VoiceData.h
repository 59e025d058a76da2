#pragma once

#include <QString>
#include <QStringList>

// The parts speech needs, looked at on the disk only, without loading a library or
// starting a program, so the control panel knows at its load whether speech can be used,
// and the libraries, the programs and their data load only when something is first to be
// spoken: the morphological dictionary that gives the readings with its library and
// settings file; eSpeak NG's library and its data with the Japanese voice; Open JTalk's
// program and its dictionary (its voices: HtsVoices).
namespace VoiceData {

// The dictionary folder the reader opens.
QString dictionaryFolder();
// The synthesiser's data folder, searched as the synthesiser itself searches it: the
// folder ESPEAK_DATA_PATH names (or its espeak-ng-data), ~/espeak-ng-data, then the one
// installed with it. The synthesiser is then started on exactly that folder.
QString voiceFolder();
// The Open JTalk program found on PATH, empty when there is none.
QString openJTalkProgram();

// The file the dynamic loader opens for soname, looked for as it looks: the folders of
// LD_LIBRARY_PATH, its cache (/etc/ld.so.cache), then the system's library folders. Empty
// when there is no such file or it is no shared library (an ELF file).
QString libraryFile(const QString& soname);

// Each of these: the empty text when the part is complete, else what is missing, in the
// words the adjustment dialog and tp show.
// The reader's: the dictionary library, its settings file and the dictionary.
QString missingReader(const QString& library, const QString& dictionaryFolder);
// eSpeak NG's: its library, its data and the Japanese voice in them.
QString missingEspeak(const QString& library, const QString& voiceFolder);
// Open JTalk's, its voices aside: the program (an executable file) and its dictionary.
QString missingOpenJTalk(const QString& program, const QString& dictionaryFolder);

} // namespace VoiceData
