#pragma once

#include "drive/AutoDriver.h"
#include "drive/ControlPanelAuto.h"
#include "gpsd/GpsdSource.h"

#include <QPoint>
#include <QString>

class AutoLamp;
class frmCtl;

// The automatic running of the unit, as the program has it for as long as it runs: the
// control panel as it is worked, gpsd as the positions come, the driver, and its lamp on
// the panel. Its settings lie in the INI file beside the settings file.
class AutoRun
{
public:
    // panel must outlive this object.
    AutoRun(frmCtl& panel, const QString& settingsFile);
    ~AutoRun();

    AutoDriver& driver() { return m_driver; }
    AutoLamp& lamp() { return *m_lamp; }

    // The lamp's place on the panel: on its top line, between the backlight frame's caption
    // and ">>" (which stands on that line too), centred on ">>", where no control lies.
    static const QPoint LampPlace;

private:
    ControlPanelAuto m_panel;
    GpsdSource m_positions;
    AutoDriver m_driver;
    AutoLamp* m_lamp; // a child of the panel
};
