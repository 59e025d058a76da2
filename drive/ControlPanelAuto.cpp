/*
 * Lets the automatic running read and work the control panel. State is read afresh from the
 * panel's data and voice on each call, with nothing cached here, and announce and step click the
 * panel's own buttons, so the panel's handlers do the work. Changes come back as signals passed on
 * from the panel.
 */
#include "drive/ControlPanelAuto.h"

#include "windows/frmCtl.h"

#include <QAbstractButton>

namespace {

using Target = PanelAction::Target;

QAbstractButton* button(const frmCtl& panel, Target target)
{
    return panel.button(PanelAction{target});
}

// click() runs the connected handlers before it returns, so the panel has already reacted when
// this gives true. False means that the button is missing or disabled and nothing happened.
bool press(frmCtl& panel, Target target)
{
    QAbstractButton* b = button(panel, target);
    if (!b || !b->isEnabled())
        return false;
    b->click();
    return true;
}

} // namespace

ControlPanelAuto::ControlPanelAuto(frmCtl& panel, QObject* parent)
    : AutoPanel(parent)
    , m_panel(panel)
{
    connect(&m_panel, &frmCtl::routeSet, this, &AutoPanel::routeSet);
    connect(&m_panel, &frmCtl::stopShown, this, [this](qint16 row) { Q_EMIT stopShown(row); });
    // Connected after the panel's own handler, so the erase has run when this reports it.
    QAbstractButton* erase = button(m_panel, Target::DisplayErase);
    connect(erase, &QAbstractButton::clicked, this,
            [this, erase] { Q_EMIT eraseChanged(erase->isChecked()); });
}

int ControlPanelAuto::rowCount() const
{
    return m_panel.data().RowCount();
}

int ControlPanelAuto::shownRow() const
{
    // CurIndex counts from 0 and rows from 1, so index 0 is row 1; 0 is left to mean that no rows
    // are loaded.
    return rowCount() > 0 ? m_panel.data().CurIndex() + 1 : 0;
}

QStringList ControlPanelAuto::stopNames() const
{
    QStringList names;
    for (int row = 1; row <= rowCount(); ++row)
        names << m_panel.data().row(row).StopName;
    return names;
}

QString ControlPanelAuto::routeNumber() const
{
    return QString::number(DataIo::routeNumber(m_panel.data().RouteText()));
}

QString ControlPanelAuto::fareFolder() const
{
    return m_panel.routeSetOptions().fareFolder;
}

bool ControlPanelAuto::erased() const
{
    return button(m_panel, Target::DisplayErase)->isChecked();
}

bool ControlPanelAuto::canAnnounce() const
{
    return button(m_panel, Target::TapeNext)->isEnabled();
}

bool ControlPanelAuto::announce()
{
    return press(m_panel, Target::TapeNext);
}

bool ControlPanelAuto::step()
{
    return press(m_panel, Target::StepForward);
}

std::vector<qint16> ControlPanelAuto::announcementFlags() const
{
    const mdlLum_Tape& tape = m_panel.voice().tape();
    std::vector<qint16> flags;
    // Tapes are numbered from 1 but the vector from 0: flags[0] belongs to tape 1.
    for (int n = 1; n <= tape.TapeCount(); ++n)
        flags.push_back(tape.TapeDataFlag(n));
    return flags;
}

int ControlPanelAuto::announcementIndex() const
{
    return m_panel.voice().tape().TapeIndex();
}

void ControlPanelAuto::seekAnnouncement(int index)
{
    m_panel.voice().tape().seek(index);
}
