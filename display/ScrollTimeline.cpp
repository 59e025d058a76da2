#include "display/ScrollTimeline.h"

#include <algorithm>

void ScrollTimeline::start(int stripWidth)
{
    m_stepper.start(stripWidth);
    m_pauseLeftMs = 0;
    m_passes = 0;
}

int ScrollTimeline::advance(qint64 ms, qint16 speed, qint32 startWaitMs, int maxSteps)
{
    int steps = 0;
    while (ms > 0 && steps < maxSteps) {
        if (m_pauseLeftMs > 0) {
            const qint64 take = std::min(ms, m_pauseLeftMs);
            m_pauseLeftMs -= take;
            ms -= take;
            continue;
        }
        ++steps;
        // A moving step stands for the loop's one-millisecond sleep. The step that ends a
        // pass takes no time of its own: the pause starts in the same millisecond.
        if (m_stepper.step(speed) == ScrollStepper::Step::Wrapped) {
            m_pauseLeftMs = std::max<qint64>(0, startWaitMs);
            ++m_passes;
        } else {
            ms -= 1;
        }
    }
    return steps;
}

qint64 ScrollTimeline::msUntilShownChanges(qint16 speed, qint32 startWaitMs) const
{
    // Run a copy forward one millisecond at a time (a pause in one go): the stepper's
    // positions are sums of rounded reals, so only running the same arithmetic tells
    // exactly which step moves the shown pixel. At the slowest speed that is about 200
    // steps, a few microseconds.
    ScrollTimeline probe = *this;
    qint64 ms = 0;
    int steps = 0;
    while (steps < kMaxLookAheadSteps) {
        if (probe.m_pauseLeftMs > 1) {
            ms += probe.m_pauseLeftMs - 1;
            probe.m_pauseLeftMs = 1;
        }
        steps += probe.advance(1, speed, startWaitMs, kMaxLookAheadSteps);
        ++ms;
        if (probe.shownX() != shownX())
            return ms;
    }
    return ms;
}
