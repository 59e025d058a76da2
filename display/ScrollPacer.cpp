#include "display/ScrollPacer.h"

#include <algorithm>
#include <cmath>

ScrollPacer::ScrollPacer(double framePeriodMs)
    : m_periodMs(framePeriodMs)
{
}

void ScrollPacer::setRefreshRate(double hertz)
{
    m_periodMs = (hertz >= 1.0 && hertz <= 1000.0) ? 1000.0 / hertz : kDefaultFramePeriodMs;
}

void ScrollPacer::restart(qint64 nowMs)
{
    m_nextFrameMs = double(nowMs);
}

void ScrollPacer::frameShown(qint64 nowMs)
{
    const double now = double(nowMs);
    // The timer wakes on whole milliseconds at or after the grid's fractional times, so a
    // frame on time lies up to a millisecond after its place; stepping the grid rather than
    // restarting it from the wake-up keeps a 60 Hz pace at 16.67 ms, not 17.
    if (now >= m_nextFrameMs && now < m_nextFrameMs + m_periodMs)
        m_nextFrameMs += m_periodMs;
    else
        m_nextFrameMs = now + m_periodMs;
}

int ScrollPacer::sleepMs(qint64 nowMs, qint64 msUntilChange) const
{
    const double due = std::max(double(nowMs) + double(msUntilChange), m_nextFrameMs);
    const double sleep = std::ceil(due - double(nowMs));
    return int(std::clamp(sleep, 1.0, double(kMaxSleepMs)));
}
