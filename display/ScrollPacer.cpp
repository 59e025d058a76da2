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

void ScrollPacer::frameShown(qint64 shownMs)
{
    const double shown = double(shownMs);
    // Frames show the grid's places rounded to whole milliseconds, up to half a
    // millisecond either side; stepping the grid rather than restarting it from the frame
    // keeps a 60 Hz pace at 16.67 ms, not 17. The same half millisecond at the other end
    // keeps this in step with shownMs(): a frame that came a period after its rounded
    // place showed its wake-up and starts a new grid, rather than leaving the next place
    // a millisecond ahead.
    if (shown >= m_nextFrameMs - 0.5 && shown < m_nextFrameMs + m_periodMs - 0.5)
        m_nextFrameMs += m_periodMs;
    else
        m_nextFrameMs = shown + m_periodMs;
}

qint64 ScrollPacer::frameDueMs(qint64 changeMs) const
{
    return std::max(changeMs, qint64(std::llround(m_nextFrameMs)));
}

int ScrollPacer::sleepUntil(qint64 nowMs, qint64 dueMs)
{
    return int(std::clamp<qint64>(dueMs - nowMs, 1, kMaxSleepMs));
}

qint64 ScrollPacer::shownMs(qint64 nowMs, qint64 dueMs) const
{
    return (nowMs >= dueMs && double(nowMs - dueMs) < m_periodMs) ? dueMs : nowMs;
}
