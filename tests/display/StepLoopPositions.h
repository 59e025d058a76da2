#pragma once

#include "display/ScrollTimeline.h"

#include <vector>

// Where the one-millisecond step loop shows the strip after each whole millisecond, the
// timeline advanced one millisecond at a time: the reference every other way of running
// the scroll is held against.
inline std::vector<int> stepLoopPositions(int stripWidth, qint16 speed, qint32 wait, int ms)
{
    ScrollTimeline loop;
    loop.start(stripWidth);
    std::vector<int> shown{loop.shownX()};
    for (int t = 1; t <= ms; ++t) {
        loop.advance(1, speed, wait, 1000);
        shown.push_back(loop.shownX());
    }
    return shown;
}
