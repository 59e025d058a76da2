#pragma once

#include "speech/SpeechBackend.h"

#include <QList>
#include <QString>
#include <QStringList>

// The voices Open JTalk speaks with: HTS voice files (*.htsvoice), looked for on the disk in
// a fixed order of folders, each with its subfolders (a voice package is one folder of
// voice files, e.g. voices/mei/mei_normal.htsvoice).
namespace HtsVoices {

inline constexpr const char* SystemFolder = "/usr/share/hts-voice";
inline constexpr const char* FileSuffix = ".htsvoice";

// ~/.local/share/karimoa/voices ($XDG_DATA_HOME/karimoa/voices when that is set): where
// scripts/setup puts the voice Mei.
QString userFolder();
// <prefix>/share/karimoa/voices beside the running program's bin/ (installed voices).
QString installedFolder();
// The folders in the order they are searched: the one the user chose (when not empty), the
// user's, the installed one, the system's.
QStringList searchOrder(const QString& chosen);

// The sampling rate a voice file declares in its header, 0 when the file is no readable HTS
// voice (a missing file, another format, a header cut short). Reads the header only.
int sampleRate(const QString& file);

// Every readable voice of folders, the first of each name in folder order. Within a
// folder, a voice whose name ends in "_normal" comes first, then by name: so the default
// (the first of the list) is Mei's normal style when Mei is there.
QList<SpeechBackend::Voice> find(const QStringList& folders);

// What the adjustment dialog shows for a voice: "Mei（標準）" for the styles of Mei, else
// its file name without the suffix.
QString label(const QString& name);

} // namespace HtsVoices
