/*
 * Joins panel, positions, driver and lamp. The driver holds references to the first two, so they
 * must stay declared before it and are destroyed after it.
 */
#include "drive/AutoRun.h"

#include "drive/AutoLamp.h"
#include "drive/QtAlarm.h"
#include "settings/ExtraSettingsFile.h"
#include "windows/frmCtl.h"

const QPoint AutoRun::LampPlace(315, 8);

AutoRun::AutoRun(frmCtl& panel, const QString& settingsFile)
    : m_panel(panel)
    , m_driver(m_panel, m_positions, QtAlarm::maker(), ExtraSettingsFile::pathBeside(settingsFile))
    , m_lamp(new AutoLamp(m_driver, &panel))
{
    m_lamp->move(LampPlace);
    m_lamp->raise();
    m_lamp->show();
}

AutoRun::~AutoRun() = default;
