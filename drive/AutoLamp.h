#pragma once

#include "drive/AutoDriver.h"

#include <QAbstractButton>

class QMenu;
class AutoSettingsDialog;

// The automatic running's lamp on the control panel: dark while the unit runs by hand,
// green while it runs, amber while it is on with nothing to run (no route, no trip file,
// display erased, at the terminal), red when gpsd cannot be reached or has no fix. Its
// tool tip says which, in words. A click opens its menu: the state, the three modes, the
// timetable's speed and the settings.
class AutoLamp final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int Side = 11; // pixels

    // driver must outlive the lamp.
    AutoLamp(AutoDriver& driver, QWidget* parent);

    QSize sizeHint() const override { return {Side, Side}; }

    // The menu as a click shows it, built afresh from the driver's state.
    QMenu* menu();

    static const int Speeds[7];

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState();
    void choose(AutoDriver::Mode mode, int speed);
    void openSettings();

    AutoDriver& m_driver;
    QMenu* m_menu;
    AutoSettingsDialog* m_dialog = nullptr;
};
