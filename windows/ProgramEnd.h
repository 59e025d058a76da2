#pragma once

#include "settings/mdlIniIoEx.h"

// The program's end as the control panel's close reaches it. The main window, which starts
// the program and owns the other windows, implements it.
class ProgramEnd
{
public:
    virtual ~ProgramEnd() = default;

    // The end has begun: nothing more is to be pressed, saved or asked.
    virtual bool ending() const = 0;
    // Writes the settings file this run read at its start; a failure is told as report
    // says and returned.
    virtual SettingsError saveSettings(mdlIniIoEx::Report report) = 0;
    // Ends the program with exitCode: every window hidden, the event loop left. Nothing
    // more is asked.
    virtual void endProgram(int exitCode) = 0;
};
