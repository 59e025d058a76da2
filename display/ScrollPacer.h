#pragma once

#include <QtGlobal>

// When the scroll's timer should next wake. A slow scroll sleeps until its shown pixel
// changes (at the first-start speed about five times a second); a fast one, which moves
// more than a pixel per frame, wakes once per frame of the screen, on a grid of the
// screen's refresh period so that every frame covers the same time and the strip moves
// evenly. Plain numbers in, plain numbers out: the display asks, tests check.
class ScrollPacer
{
public:
    static constexpr double kDefaultFramePeriodMs = 1000.0 / 60.0;

    explicit ScrollPacer(double framePeriodMs = kDefaultFramePeriodMs);

    // The screen's refresh period; refresh rates out of reason (0, or above 1000 Hz or
    // below 1 Hz, as a virtual screen may report) fall back to 60 Hz.
    void setRefreshRate(double hertz);
    double framePeriodMs() const { return m_periodMs; }

    // A new scroll: its first frame may come at once.
    void restart(qint64 nowMs);
    // A frame was shown at nowMs. A frame within one period of its place on the grid keeps
    // the grid; one later than that (the thread was busy) starts a new grid from now.
    void frameShown(qint64 nowMs);

    // Whole milliseconds to sleep from nowMs, at least 1: until the shown pixel changes
    // (msUntilChange from now), but not before the next frame is due.
    int sleepMs(qint64 nowMs, qint64 msUntilChange) const;

    // The longest sleep handed out; a pause of any stored length wakes at least this often.
    static constexpr int kMaxSleepMs = 3600 * 1000;

private:
    double m_periodMs;
    double m_nextFrameMs = 0;
};
