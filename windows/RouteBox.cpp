/*
 * Makes several widgets one right-click target by filtering their events, and keeps one tool tip
 * for them that ends with the key hint. The constructor shows the plain hint through
 * showFailure(), which later calls use to put a message above it.
 */
#include "windows/RouteBox.h"

#include <QAbstractScrollArea>
#include <QEvent>

const QString RouteBox::Hint = QStringLiteral("右クリック、F2: 系統一覧");

RouteBox::RouteBox(const QList<QWidget*>& parts, std::function<void()> openList, QObject* parent)
    : QObject(parent)
    , m_openList(std::move(openList))
{
    for (QWidget* part : parts) {
        m_parts.append(part);
        part->installEventFilter(this);
        // A list takes its mouse on its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(part))
            area->viewport()->installEventFilter(this);
    }
    showFailure(QString());
}

void RouteBox::showFailure(const QString& text)
{
    m_toolTip = text.isEmpty() ? Hint : text + QStringLiteral("\n\n") + Hint;
    // The parts are guarded pointers: one destroyed since construction reads as null and is
    // skipped.
    for (QWidget* part : m_parts) {
        if (part)
            part->setToolTip(m_toolTip);
    }
}

QString RouteBox::toolTip() const
{
    return m_toolTip;
}

bool RouteBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || !widget->isEnabled())
        return false;
    m_openList();
    return true;
}
