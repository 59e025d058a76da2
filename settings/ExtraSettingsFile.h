#pragma once

#include "settings/ExtraOptions.h"

#include <QString>

// The file of the options beyond the settings file: an INI file (QSettings) beside it, named
// like it with ".ini" for ".in4" (karimoa.ini beside karimoa.in4), read at the start and
// written with it at the end.
//
//   [StopRequest]  Shown=true, Sound=<path>
//   [ChildFares]   Alternate=true, Seconds=3
//   [StopNames]    Alternate=off|kana|english|kana+english, Seconds=3, EnglishAnnouncement=true
//
// A missing file or key is its option's first-start value; a value out of range is held
// within it, and a word that names nothing is off.
namespace ExtraSettingsFile {

// Larger than any file the program writes by far; a larger one is not read at all.
constexpr qint64 MaxFileBytes = 64 * 1024;

QString pathBeside(const QString& settingsPath);

// The options in path; the first-start values for anything it does not say, and for a
// file that is not a regular file or is larger than MaxFileBytes.
ExtraOptions read(const QString& path);

// Writes the options into path (its other keys are left). Nothing is written, and true
// returned, when the options are the first-start values and there is no file yet: a run
// that never touches them leaves no file. False, with the reason, when it cannot be.
bool write(const QString& path, const ExtraOptions& options, QString* error = nullptr);

} // namespace ExtraSettingsFile
