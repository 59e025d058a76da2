#pragma once

#include "settings/SettingsRecords.h"

#include <QString>

class Options;
class frmOption;
class SettingsTargets;

// The settings module: the one binary settings file that keeps everything the user set
// from one run to the next. Written once when the program ends, read once as the last
// step of the start. Failures are shown in a message box (no icon, the program's title):
// "エラー Code:" number CR LF "内容:" description.
namespace mdlIniIoEx {

// "<executable name>.in4" beside the executable run from its build tree, in the user's
// configuration folder when installed (SettingsLocation has the rule).
QString SettingsPath();

// Where a failed save is told: always on standard error, and in the box unless no one may
// be there to close it (the program told to end by a signal, as at a shutdown).
enum class Report
{
    Box,
    StandardError
};

// Saves the options (as last confirmed: not what an open options window shows but has
// not stored), the digits' own settings, the control panel and the main window into path,
// then the options beyond the settings file into their own file beside it
// (ExtraSettingsFile).
// The bytes go to a temporary file in the same folder that replaces the old file only once
// it is complete, so a failed write never destroys the previous settings. Returns the
// failure reported, or a SettingsError with number 0.
SettingsError SaveSettings(const Options& options, SettingsTargets& targets,
                           const QString& path = SettingsPath(), Report report = Report::Box);

// Removes what saves cut short left beside path (its temporary files older than a minute),
// restores the options beyond the settings file from their own file, then loads path and restores
// the digits, the stop-name display, the options window, the control panel and the main window,
// then runs the options window's SetProp. A missing file does nothing, silently. Any other failure,
// including a stored value that a control refuses, is shown and stops the load; what was set before
// stays set. Returns the failure shown, or a SettingsError with number 0.
SettingsError LoadSettings(frmOption& option, SettingsTargets& targets,
                           const QString& path = SettingsPath());

// The steps of the load after the file is read, for callers that already hold the
// records. Shows nothing; returns the first failure.
SettingsError ApplySettings(const SettingsData& data, frmOption& option, SettingsTargets& targets);

// The records the save writes, gathered from the windows (no file is touched).
SettingsData CollectSettings(const Options& options, SettingsTargets& targets);

// The message box text of a failure.
QString ErrorText(const SettingsError& error);

} // namespace mdlIniIoEx
