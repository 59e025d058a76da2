#pragma once

#include <QtGlobal>

#include <optional>

// Which of a few faces of one display is shown now, when the display alternates between
// them (the adult and the child fares, a stop name and its readings): each is shown for the
// interval, and one that scrolls for its first whole pass, and for the interval at least.
// Plain timing without a timer: the owner asks when the next change is due and sleeps until
// then, so nothing wakes between two changes. Times are monotonic milliseconds.
class Alternation
{
public:
    // Shows phase 0 from nowMs on. Fewer than two phases: nothing alternates.
    void start(int phases, qint64 intervalMs, qint64 nowMs);
    void stop();
    bool running() const { return m_phases >= 2; }
    // The phase shown, 0 while stopped.
    int phase() const { return m_phase; }

    // The phase shown scrolls: it stays until passEnded() says its first pass is over.
    void holdForPass();
    void passEnded(qint64 nowMs);

    // Milliseconds from nowMs to the next change (0 when it is due), nothing while stopped
    // or while a pass is awaited.
    std::optional<qint64> msUntilChange(qint64 nowMs) const;
    // Moves on to the next phase when one is due at nowMs; true when the phase changed.
    bool advance(qint64 nowMs);

private:
    int m_phases = 0;
    int m_phase = 0;
    qint64 m_intervalMs = 0;
    qint64 m_shownAtMs = 0;
    bool m_awaitingPass = false;
    qint64 m_passEndedAtMs = 0; // when the phase scrolled, the end of its first pass
};
