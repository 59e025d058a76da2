#pragma once

#include "display/ScrollStepper.h"

#include <QtGlobal>

// The running scroll as a function of elapsed milliseconds: one step for every millisecond
// of moving, and after each pass a pause of ScrollStartWait milliseconds with the strip
// parked at the right edge. This is the timing of a loop that sleeps one millisecond per
// step and ScrollStartWait after a pass, so every position is that loop's, step by step;
// the caller only decides how often it looks.
//
// Time can be handed over in any slices: advancing by a + b milliseconds leaves the same
// state as advancing by a and then by b. That is what lets the caller sleep until the shown
// pixel changes instead of waking every millisecond.
class ScrollTimeline
{
public:
    explicit ScrollTimeline(int windowWidth = 432)
        : m_stepper(windowWidth)
    {
    }

    // Begins moving a strip stripWidth pixels wide from the window's right edge.
    void start(int stripWidth);

    // Runs the steps of ms elapsed milliseconds at this speed (1/200 pixel per step);
    // a pass that ends pauses for startWaitMs (negative counts as 0), read when the pass
    // ends. At most maxSteps steps run: time beyond them is dropped, so a caller that
    // was held up goes on from where the strip stood instead of racing. Returns the
    // number of steps run.
    int advance(qint64 ms, qint16 speed, qint32 startWaitMs, int maxSteps);

    // Milliseconds from now until shownX() next changes, with the speed and pause kept as
    // they are: the step that moves the shown pixel, or that ends the pass and parks the
    // strip, comes that many milliseconds on (a pause under way counts in). A speed that
    // never moves the strip (0) gives up after kMaxLookAheadSteps steps and returns the
    // time looked through, so the caller simply looks again then.
    qint64 msUntilShownChanges(qint16 speed, qint32 startWaitMs) const;
    static constexpr int kMaxLookAheadSteps = 1000;

    int shownX() const { return m_stepper.shownX(); }
    double position() const { return m_stepper.position(); }
    bool isPausing() const { return m_pauseLeftMs > 0; }
    // Passes ended since start().
    int passes() const { return m_passes; }

private:
    ScrollStepper m_stepper;
    qint64 m_pauseLeftMs = 0;
    int m_passes = 0;
};
