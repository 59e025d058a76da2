#pragma once

#include <QtGlobal>

// When the scroll's timer should next wake, and which millisecond of the scroll the frame
// it wakes for shows. A slow scroll sleeps until its shown pixel changes (at the
// first-start speed about five times a second); a fast one, which moves more than a pixel
// per frame, wakes once per frame of the screen, on a grid of the screen's refresh period
// so that every frame covers the same time and the strip moves evenly. Plain numbers in,
// plain numbers out: the display asks, tests check.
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
    // A frame showing the scroll at shownMs went up. A frame at its place on the grid, or
    // within one period after it, keeps the grid; one later than that (the thread was
    // busy), or one the strip's own change brought ahead of it, starts a new grid from
    // shownMs.
    void frameShown(qint64 shownMs);

    // The whole millisecond the next frame shows: changeMs, when the shown pixel changes,
    // but not before the next place on the grid, taken to its nearest millisecond.
    qint64 frameDueMs(qint64 changeMs) const;

    // Whole milliseconds to sleep from nowMs, at least 1 and at most kMaxSleepMs, until a
    // frame due at dueMs (frameDueMs).
    static int sleepUntil(qint64 nowMs, qint64 dueMs);

    // The millisecond of the scroll a frame due at dueMs shows when its timer wakes at
    // nowMs. The wake-up lands after dueMs by chance: the event loop rounds its waits up to
    // whole milliseconds, the clock reads whole milliseconds, and a busy machine runs the
    // thread late. Showing the steps up to nowMs would move the strip 15 ms' worth in one
    // frame and 18 in the next; so a frame less than a period late shows dueMs (the
    // lateness is the frame's, its place stays the grid's), and the steps after it go into
    // the next frame. A frame later than that starts a new grid and shows nowMs, and so
    // does a tick before its frame is due (a tick of its own).
    qint64 shownMs(qint64 nowMs, qint64 dueMs) const;

    // The longest sleep handed out; a pause of any stored length wakes at least this often.
    static constexpr int kMaxSleepMs = 3600 * 1000;

private:
    double m_periodMs;
    double m_nextFrameMs = 0;
};
