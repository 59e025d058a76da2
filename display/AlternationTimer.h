#pragma once

#include "base/Clock.h"
#include "display/Alternation.h"

#include <QObject>
#include <QTimer>

// An Alternation kept by one single-shot timer on a clock: the timer is set for the next
// change only, so the owner is woken once a change and never in between. phaseChanged says
// which phase to show now; when what the owner shows scrolls, it calls holdForPass(), and
// passEnded() when the first pass is over. Tests call tick() after moving a scripted clock.
class AlternationTimer final : public QObject
{
    Q_OBJECT
public:
    // clock must outlive the timer.
    explicit AlternationTimer(QObject* parent = nullptr,
                              Clock& clock = Clock::whicheverIsCurrent());

    // Phase 0 is shown from now on (the owner shows it itself); fewer than two phases, or an
    // interval below 1 ms, alternate nothing.
    void start(int phases, qint64 intervalMs);
    void stop();
    bool running() const { return m_alternation.running(); }
    int phase() const { return m_alternation.phase(); }

    void holdForPass();
    void passEnded();

    // Moves on when a change is due by the clock (phaseChanged), then sleeps until the next.
    void tick();
    // The one timer, for tests and benchmarks that look at how long it sleeps.
    const QTimer& timer() const { return m_timer; }

Q_SIGNALS:
    void phaseChanged(int phase);

private:
    void schedule();

    Clock& m_clock;
    Alternation m_alternation;
    QTimer m_timer{this}; // a child, so that what it wakes can be counted
};
