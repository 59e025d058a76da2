/*
 * Paints the driver's state as a small round button and passes the choices made in its menu back
 * to the driver. No copy of the state is kept: the driver's changed() refreshes the tool tip and
 * asks for a repaint, and painting and menu each read the driver anew. Choices go through choose()
 * to setMode(), the dialog's values to setSettings().
 */
#include "drive/AutoLamp.h"

#include "companion/Host.h"
#include "drive/AutoSettingsDialog.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

const int AutoLamp::Speeds[7] = {1, 2, 5, 10, 20, 30, 60};

namespace {

QColor colourOf(AutoDriver::Lamp lamp)
{
    switch (lamp) {
    case AutoDriver::Lamp::Off:
        return QColor(0x40, 0x40, 0x40);
    case AutoDriver::Lamp::Running:
        return QColor(0x00, 0xE0, 0x00);
    case AutoDriver::Lamp::Waiting:
        return QColor(0xFF, 0xB0, 0x00);
    case AutoDriver::Lamp::Fault:
        return QColor(0xFF, 0x20, 0x20);
    }
    // Reached only by a value outside the enumeration.
    return Qt::black;
}

} // namespace

AutoLamp::AutoLamp(AutoDriver& driver, QWidget* parent)
    : QAbstractButton(parent)
    , m_driver(driver)
    , m_menu(new QMenu(this))
{
    setFixedSize(Side, Side);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(&m_driver, &AutoDriver::changed, this, &AutoLamp::showState);
    // A popup, not exec(): the click's handler is over at once, and nothing the running
    // presses ever happens inside it.
    connect(this, &QAbstractButton::clicked, this,
            [this] { menu()->popup(mapToGlobal(QPoint(0, height()))); });
    showState();
}

void AutoLamp::showState()
{
    setToolTip(m_driver.state().text);
    update();
}

void AutoLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = colourOf(m_driver.state().lamp);
    // Half a pixel in on each side keeps the one-pixel outline inside the widget: with a side of
    // 11 the ellipse runs from 0.5 to 10.5 and its pen from 0 to 11.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    painter.setBrush(colour);
    painter.drawEllipse(body);
    // A glint at the top left, so the lamp reads as a lamp and not as a dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.lighter(160));
    painter.drawEllipse(QRectF(body.left() + 2.5, body.top() + 2.5, 2.5, 2.5));
}

// Emptied and refilled at each call, so the check marks follow the driver even after a refused
// choice. The menu itself stays owned by the lamp.
QMenu* AutoLamp::menu()
{
    m_menu->clear();
    QAction* state = m_menu->addAction(m_driver.state().text);
    state->setEnabled(false);
    m_menu->addSeparator();

    auto* modes = new QActionGroup(m_menu);
    const struct
    {
        AutoDriver::Mode mode;
        const char* text;
    } choices[] = {{AutoDriver::Mode::Off, "手動 (自動運行を切る)"},
                   {AutoDriver::Mode::Timetable, "時刻表運行"},
                   {AutoDriver::Mode::Gps, "GPS運行"}};
    for (const auto& choice : choices) {
        QAction* action = m_menu->addAction(QString::fromUtf8(choice.text));
        action->setCheckable(true);
        action->setChecked(m_driver.mode() == choice.mode);
        modes->addAction(action);
        // Speed 0 keeps the speed that is set.
        connect(action, &QAction::triggered, this, [this, mode = choice.mode] { choose(mode, 0); });
    }

    QMenu* speeds = m_menu->addMenu(QStringLiteral("時刻表の速さ"));
    auto* speedGroup = new QActionGroup(speeds);
    for (const int speed : Speeds) {
        QAction* action = speeds->addAction(QStringLiteral("×%1").arg(speed));
        action->setCheckable(true);
        action->setChecked(m_driver.speed() == speed);
        speedGroup->addAction(action);
        // The speed is the timetable's; kept for it whatever mode is on.
        connect(action, &QAction::triggered, this,
                [this, speed] { choose(m_driver.mode(), speed); });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("自動運行の設定...")), &QAction::triggered, this,
            &AutoLamp::openSettings);
    return m_menu;
}

// A refused mode leaves the driver's mode as it was, and the driver's reason is shown to the user.
void AutoLamp::choose(AutoDriver::Mode mode, int speed)
{
    const AutoDriver::Answer answer = m_driver.setMode(mode, speed);
    if (!answer.ok)
        Host::current().messageBox(window(), answer.why, QStringLiteral("自動運行"),
                                   Host::Icon::Information, Host::Buttons::Ok);
}

// The dialog is made at the first use and then kept. It is filled from the driver before each
// opening, so edits cancelled last time do not come back.
void AutoLamp::openSettings()
{
    if (!m_dialog) {
        m_dialog = new AutoSettingsDialog(window());
        connect(m_dialog, &QDialog::accepted, this,
                [this] { m_driver.setSettings(m_dialog->settings()); });
    }
    m_dialog->setSettings(m_driver.settings());
    // Window-modal and without a loop of its own: the panel waits for it, the running
    // goes on.
    m_dialog->open();
}
