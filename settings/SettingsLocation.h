#pragma once

#include <QString>

// Where the program keeps its settings file, decided from the executable's own path.
//
// Run from its build tree (or any unpacked folder) the program keeps "<name>.in4" beside
// itself, as it always has; only when that folder cannot be written does the file go to
// the user's configuration folder. An installed program never writes beside itself: its
// folder is shared by every user and belongs to the package manager, so its settings
// always live in the user's configuration folder, writable or not.
namespace SettingsLocation {

// True for the installed layout: the executable stands in a folder named "bin" whose
// sibling "share/karimoa" is a folder, and no CMakeCache.txt lies in the executable's
// folder or the one above it (a build tree laid out like a prefix stays a build tree).
bool isInstalled(const QString& executablePath);

// The installed program's data folder, "<prefix>/share/karimoa"; empty when the program
// is not installed.
QString dataFolder(const QString& executablePath);

// The user's configuration folder of the program: "$XDG_CONFIG_HOME/karimoa" when that
// variable holds an absolute path (a relative one is ignored, as the desktop's base
// directory rules ask), else "<home>/.config/karimoa".
QString configFolder(const QString& xdgConfigHome, const QString& home);

// The settings file of the executable: "<executable name>.in4" (without the executable's
// extension; "karimoa" when the name is empty) in the folder chosen as described above.
QString settingsFile(const QString& executablePath, const QString& configFolder);

} // namespace SettingsLocation
