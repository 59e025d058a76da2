#pragma once

#include "base/ModalGate.h"
#include "drive/Alarm.h"
#include "trip/AutoSettings.h"
#include "trip/GpsStepper.h"
#include "trip/PositionSource.h"
#include "trip/TimetableReplay.h"
#include "trip/TripFile.h"

#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class AutoPanel;

// The unit running by itself with the bus: by the timetable of the route's trip file
// (時刻表運行) or by the bus's position from gpsd (GPS運行). It works the panel as the driver
// would, through its own buttons: "送り" of the voice group announces the next stop (and
// steps the fares where the broadcast file says so), "データ送り" steps at a stop the
// announcement has not stepped to. A notice of the broadcast file that steps nothing (the
// greeting, the farewell) is spoken when the bus leaves a stop, or arrives at the terminal.
//
// Whatever the driver does meanwhile (a route set, "表示消去", a step by hand, "送り" by
// hand) is the driver's: the running follows the stop now shown, as though the bus had
// just arrived there, and the broadcast file is lined up with it where it announces every
// stop once. While "表示消去" is on, nothing runs. Presses are never made inside another
// handler: one that falls due while a box, a dialog or a wait is open is made after it.
//
// With the mode off nothing is read, pressed or waited for, and every button works as it
// always has; in both modes they keep working by hand.
class AutoDriver final : public QObject
{
    Q_OBJECT
public:
    using Mode = AutoSettings::Mode;

    struct Answer
    {
        bool ok = true;
        QString why;
    };

    // What the panel's lamp shows.
    enum class Lamp
    {
        Off,     // by hand
        Running, // running, and knows where the bus is
        Waiting, // on, but nothing to run: no route, no trip file, erased, at the terminal
        Fault    // no gpsd, no fix
    };
    struct State
    {
        Lamp lamp = Lamp::Off;
        QString text; // a line for the driver, in Japanese
        friend bool operator==(const State&, const State&) = default;
    };

    // Refusals of setMode().
    static const QString BadModeText;
    static const QString BadSpeedText;
    static const QString NoRouteText;

    // panel and positions must outlive the driver. The settings are read from the INI file
    // at settingsPath and written back there when they change.
    AutoDriver(AutoPanel& panel, PositionSource& positions, AlarmMaker alarms, QString settingsPath,
               QObject* parent = nullptr);
    ~AutoDriver() override;

    // Turns a mode on or off, as SetAutoMode and the lamp's menu do; speed 1 to 60 sets the
    // timetable's speed, 0 keeps it. Off is always taken; a mode is refused, with why,
    // before the first route set and for a route without a trip file that matches it.
    Answer setMode(Mode mode, int speed = 0);
    Mode mode() const { return m_settings.mode; }
    int speed() const { return m_settings.speed; }
    // The lead of the announcements, the announce distance and gpsd's place, as the
    // settings dialog sets them; the mode and speed stay as they are.
    void setSettings(const AutoSettings& settings);
    const AutoSettings& settings() const { return m_settings; }

    State state() const;

Q_SIGNALS:
    // The running stepped the display to row index (from 1): reason "announcement" (the
    // announcement's data step), "arrival" or "passing" (GPS: gone by the stop).
    void autoStep(int index, const QString& reason);
    // The mode, the speed or what the lamp shows may have changed.
    void changed();

private:
    bool mayRun() const;
    void loadTrip();
    void startMode();
    void makeRunner();
    void follow();
    void armReplay();
    void onReplayAlarm();
    void onPosition(const GeoPoint& place);
    void onPositionStatus(PositionSource::Status status, const QString& why);
    void onStale();
    void work();
    void retryLater();
    void carryOut(const TimetableReplay::Event& event);
    void carryOut(const GpsStepper::Decision& decision);
    // The presses.
    void speakNotice();
    void announce(int stop);
    void reach(int stop, const QString& reason);
    bool plannedFile() const;
    bool pressed(bool (AutoPanel::*press)());
    void save();
    void update();

    AutoPanel& m_panel;
    PositionSource& m_positions;
    ModalGate m_gate;
    std::unique_ptr<Alarm> m_replayAlarm;
    std::unique_ptr<Alarm> m_staleAlarm;
    QString m_settingsPath;
    AutoSettings m_settings;

    std::optional<std::vector<TripStop>> m_trip;
    QString m_tripProblem; // why there is no trip, for the lamp
    std::optional<TimetableReplay> m_replay;
    std::optional<GpsStepper> m_stepper;
    bool m_replayDue = false;
    std::deque<GpsStepper::Decision> m_pending;
    bool m_working = false;
    bool m_retryQueued = false;
    bool m_acting = false; // a press of our own is running: the stops it shows are ours
    bool m_finished = false;
    PositionSource::Status m_gpsStatus = PositionSource::Status::Stopped;
    QString m_gpsWhy;
    State m_shown;
};
