/*
 * Plays a timetable as a small state machine: next() reports the pending event and when it is due,
 * and advance() moves from departure to announcement to arrival, then on to the following stop.
 * Due times are derived from an anchor pairing a clock reading with a timetable time, which
 * standAt() and setSpeed() renew.
 */
#include "trip/TimetableReplay.h"

#include <algorithm>

TimetableReplay::TimetableReplay(std::vector<TripStop> stops, int announceLeadSeconds)
    : m_stops(std::move(stops))
    , m_leadMs(qint64(std::max(0, announceLeadSeconds)) * 1000)
{
}

void TimetableReplay::standAt(int stop, qint64 nowMs)
{
    m_stop = std::clamp(stop, 1, stopCount());
    m_pending = Kind::Depart;
    m_anchorMono = nowMs;
    // Anchored at the arrival, so the bus waits the stop's full dwell whenever it really came.
    m_anchorTrip = qint64(m_stops[std::size_t(m_stop - 1)].arrival) * 1000;
}

void TimetableReplay::setSpeed(int speed, qint64 nowMs)
{
    speed = std::clamp(speed, MinSpeed, MaxSpeed);
    if (m_stop > 0) {
        // The timetable's time now, reached at the old speed, anchors the new one.
        m_anchorTrip += (nowMs - m_anchorMono) * m_speed;
        m_anchorMono = nowMs;
    }
    m_speed = speed;
}

qint64 TimetableReplay::tripMsOf(Kind kind) const
{
    const TripStop& here = m_stops[std::size_t(m_stop - 1)];
    const qint64 departure = qint64(here.departure) * 1000;
    if (kind == Kind::Depart)
        return departure;
    // Stops count from 1, so index m_stop is the stop after the current one.
    const qint64 arrival = qint64(m_stops[std::size_t(m_stop)].arrival) * 1000;
    if (kind == Kind::Arrive)
        return arrival;
    // With departure 0 s, arrival 20 s and a lead of 30 s, this gives 0, not -10 s.
    return std::max(departure, arrival - m_leadMs);
}

qint64 TimetableReplay::monotonicOf(qint64 tripMs) const
{
    // Never before the anchor: a bus put at a stop after the timetable's departure leaves
    // at once, it does not go back in time.
    const qint64 ahead = std::max<qint64>(0, tripMs - m_anchorTrip);
    // Rounds up so no event is early: 1000 ms at ×60 waits 17 ms, not 16.
    return m_anchorMono + (ahead + m_speed - 1) / m_speed;
}

std::optional<TimetableReplay::Event> TimetableReplay::next() const
{
    if (m_stop == 0 || m_stop >= stopCount())
        return std::nullopt;
    const int stop = m_pending == Kind::Depart ? m_stop : m_stop + 1;
    return Event{m_pending, stop, monotonicOf(tripMsOf(m_pending))};
}

void TimetableReplay::advance()
{
    if (m_stop == 0 || m_stop >= stopCount())
        return;
    switch (m_pending) {
    case Kind::Depart:
        m_pending = Kind::Announce;
        break;
    case Kind::Announce:
        m_pending = Kind::Arrive;
        break;
    case Kind::Arrive:
        ++m_stop;
        m_pending = Kind::Depart;
        break;
    }
}
