/*
 * Decides whether a press lights the lamp: press asks refusal for a reason and sets the one flag
 * kept here only when there is none, and clear puts that flag back.
 */
#include "route/StopRequest.h"

StopRequest::Refusal StopRequest::refusal(const Situation& s)
{
    // The first reason that holds wins, so with no route set and atTerminal true the answer is
    // NoRoute, not Terminal.
    if (!s.featureOn)
        return Refusal::Off;
    if (!s.routeSet)
        return Refusal::NoRoute;
    if (s.erased)
        return Refusal::Erased;
    if (s.atTerminal)
        return Refusal::Terminal;
    return Refusal::None;
}

QString StopRequest::text(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::Off:
        return QStringLiteral(
            "降車ボタンは使わない設定です（設定... → 停名の設定 → 降車ボタン表示）。");
    case Refusal::NoRoute:
        return QStringLiteral("系統が設定されていません。");
    case Refusal::Erased:
        return QStringLiteral("表示消去中です。");
    case Refusal::Terminal:
        return QStringLiteral("次は終点です。全員が降車します。");
    }
    return {};
}

bool StopRequest::press(const Situation& situation)
{
    if (m_lit || refusal(situation) != Refusal::None)
        return false;
    m_lit = true;
    return true;
}

bool StopRequest::clear()
{
    const bool was = m_lit;
    m_lit = false;
    return was;
}
