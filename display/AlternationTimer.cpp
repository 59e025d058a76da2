/*
 * Sleeps on one timer until the alternation's next change, and sets or stops it anew when that
 * moves.
 */
#include "display/AlternationTimer.h"

AlternationTimer::AlternationTimer(QObject* parent, Clock& clock)
    : QObject(parent)
    , m_clock(clock)
{
    m_timer.setSingleShot(true);
    // A coarse timer may wake a little early, which would cost a second wake-up for the
    // same change.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AlternationTimer::tick);
}

void AlternationTimer::start(int phases, qint64 intervalMs)
{
    // Alternation would raise a zero interval to 1 ms, so no phases are passed instead.
    m_alternation.start(intervalMs >= 1 ? phases : 0, intervalMs, m_clock.monotonicMs());
    schedule();
}

void AlternationTimer::stop()
{
    m_alternation.stop();
    m_timer.stop();
}

void AlternationTimer::holdForPass()
{
    m_alternation.holdForPass();
    schedule();
}

void AlternationTimer::passEnded()
{
    m_alternation.passEnded(m_clock.monotonicMs());
    schedule();
}

void AlternationTimer::tick()
{
    if (m_alternation.advance(m_clock.monotonicMs()))
        Q_EMIT phaseChanged(m_alternation.phase());
    // Comes after the signal, so a holdForPass() or stop() made in a directly connected slot
    // holds.
    schedule();
}

void AlternationTimer::schedule()
{
    const std::optional<qint64> left = m_alternation.msUntilChange(m_clock.monotonicMs());
    if (!left) {
        m_timer.stop();
        return;
    }
    // The one-day cap keeps the value within int; a longer wait wakes early, advance() returns
    // false, and the rest is slept.
    m_timer.start(int(std::min<qint64>(*left, 24 * 3600 * 1000)));
}
