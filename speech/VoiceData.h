#pragma once

#include <QString>

// The files speech needs besides its libraries: the morphological dictionary that gives
// the readings, with the dictionary library's settings file, and the synthesiser's data
// with its Japanese voice. Looked at on the disk only, without loading a library, so the
// control panel knows at its load whether speech can be used, and the libraries and their
// data load only when something is first to be spoken.
namespace VoiceData {

// The dictionary folder the reader opens.
QString dictionaryFolder();
// The synthesiser's data folder, searched as the synthesiser itself searches it: the
// folder ESPEAK_DATA_PATH names (or its espeak-ng-data), ~/espeak-ng-data, then the one
// installed with it. The synthesiser is then started on exactly that folder.
QString voiceFolder();

// The empty text when the dictionary and the Japanese voice are complete in those folders;
// else what is missing.
QString missing(const QString& dictionaryFolder, const QString& voiceFolder);

} // namespace VoiceData
