/*
 * Computes from the caller's times which phase shows and when the next is due.
 */
#include "display/Alternation.h"

#include <algorithm>

void Alternation::start(int phases, qint64 intervalMs, qint64 nowMs)
{
    m_phases = phases >= 2 ? phases : 0;
    m_phase = 0;
    m_intervalMs = std::max<qint64>(intervalMs, 1);
    m_shownAtMs = nowMs;
    m_awaitingPass = false;
    m_passEndedAtMs = nowMs;
}

void Alternation::stop()
{
    m_phases = 0;
    m_phase = 0;
    m_awaitingPass = false;
}

void Alternation::holdForPass()
{
    if (running())
        m_awaitingPass = true;
}

void Alternation::passEnded(qint64 nowMs)
{
    if (!m_awaitingPass)
        return;
    m_awaitingPass = false;
    m_passEndedAtMs = nowMs;
}

std::optional<qint64> Alternation::msUntilChange(qint64 nowMs) const
{
    if (!running() || m_awaitingPass)
        return std::nullopt;
    // With an interval of 5000 from time 0, a pass ending at 7000 moves the change to 7000, and
    // one ending at 3000 leaves it at 5000.
    const qint64 due = std::max(m_shownAtMs + m_intervalMs, m_passEndedAtMs);
    return std::max<qint64>(0, due - nowMs);
}

bool Alternation::advance(qint64 nowMs)
{
    const std::optional<qint64> left = msUntilChange(nowMs);
    if (!left || *left > 0)
        return false;
    m_phase = (m_phase + 1) % m_phases;
    // Counted from now, not from the due time, so a late call shortens no later phase.
    m_shownAtMs = nowMs;
    m_passEndedAtMs = nowMs;
    return true;
}
