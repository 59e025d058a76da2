#pragma once

#include "windows/DriverKeys.h"

#include <QObject>

#include <functional>

class QWidget;

// Catches the driver's keys for two windows, the control panel and the unit's face,
// whichever of their widgets has the focus: a key of the map never reaches a focused list
// or scroll bar (which would take the digits and arrows for themselves), it goes to the
// handler instead. A key held down presses once; its repeats are swallowed, as a held
// button presses once. Other windows (the options window, message boxes) keep their keys.
class DriverKeyboard final : public QObject
{
public:
    using Handler = std::function<void(const DriverKeys::Press&)>;
    // Whether a key of the map is the driver's now; one that is not goes on as if it were
    // no key of the map (Space presses the focused button while there is no stop button).
    using Taken = std::function<bool(const DriverKeys::Press&)>;

    // Watches the application's key presses for as long as panel lives.
    DriverKeyboard(QWidget& panel, QWidget& face, Handler handler, Taken taken = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_panel;
    QWidget& m_face;
    Handler m_handler;
    Taken m_taken;
};
