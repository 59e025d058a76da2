#include "windows/DriverKeyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

DriverKeyboard::DriverKeyboard(QWidget& panel, QWidget& face, Handler handler, Taken taken)
    : QObject(&panel)
    , m_panel(panel)
    , m_face(face)
    , m_handler(std::move(handler))
    , m_taken(std::move(taken))
{
    // On the application, not on the two windows: a key goes to the focused widget first,
    // and a list or a scroll bar with the focus would take it before its window saw it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool DriverKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window != &m_panel && window != &m_face)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<DriverKeys::Press> press =
        DriverKeys::pressFor(key->key(), key->modifiers());
    if (!press || (m_taken && !m_taken(*press)))
        return false;
    if (!key->isAutoRepeat())
        m_handler(*press);
    return true;
}
