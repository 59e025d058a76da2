#pragma once

#include "trip/TripFile.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// A trip's timetable played against a clock. The bus stands at a stop until its departure,
// the next stop is announced a set time before its arrival (at the departure when the run
// is shorter than that), and the bus arrives; at the last stop the trip is over. Time runs
// at a chosen speed: at ×60 a minute of the timetable passes in a second.
//
// Plain logic over monotonic milliseconds: the caller asks when the next event is due,
// waits for it, and says when it has been carried out.
class TimetableReplay
{
public:
    static constexpr int MinSpeed = 1;
    static constexpr int MaxSpeed = 60;

    enum class Kind
    {
        Depart,   // the bus leaves `stop`
        Announce, // the next stop, `stop`, is announced
        Arrive    // the bus arrives at `stop`
    };
    struct Event
    {
        Kind kind = Kind::Depart;
        int stop = 0;     // counted from 1, as the trip's order
        qint64 dueMs = 0; // on the monotonic clock the caller gave
        friend bool operator==(const Event&, const Event&) = default;
    };

    // stops: at least two, times in order (as TripFile reads them).
    TimetableReplay(std::vector<TripStop> stops, int announceLeadSeconds);

    int stopCount() const { return int(m_stops.size()); }

    // The bus has just arrived at stop (1 to stopCount()) at nowMs: it stands there until
    // its departure, however long ago the timetable had it arrive.
    void standAt(int stop, qint64 nowMs);
    // The stop the bus stands at or has left last; 0 before standAt().
    int stop() const { return m_stop; }

    // Speed 1 to 60 (held within), from nowMs on: what is left of the wait stretches or
    // shrinks, what has passed stays.
    void setSpeed(int speed, qint64 nowMs);
    int speed() const { return m_speed; }

    // The next event to wait for; nothing before standAt() and once the bus has arrived at
    // the last stop.
    std::optional<Event> next() const;
    // The event next() gave is done: the replay moves on to the one after it.
    void advance();

private:
    // Milliseconds after the trip's first departure at which event kind for the stop
    // after m_stop (or m_stop's departure) is due.
    qint64 tripMsOf(Kind kind) const;
    qint64 monotonicOf(qint64 tripMs) const;

    std::vector<TripStop> m_stops;
    qint64 m_leadMs;
    int m_speed = 1;
    int m_stop = 0;
    Kind m_pending = Kind::Depart; // what comes next after m_stop
    // The clock's reading anchorMono corresponds to anchorTrip on the timetable.
    qint64 m_anchorMono = 0;
    qint64 m_anchorTrip = 0;
};
