#include "windows/WindowPlacer.h"

#include "windows/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

bool programPlacesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

WindowPlacer::WindowPlacer(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
}

void WindowPlacer::placeAt(const QPoint& place, Qt::Corner corner)
{
    if (!programPlacesWindows())
        m_kept = place;
    apply({place, corner});
}

void WindowPlacer::placeAtCorner(Qt::Corner corner)
{
    apply({std::nullopt, corner});
}

QPoint WindowPlacer::place() const
{
    return m_kept.value_or(m_window.geometry().topLeft());
}

bool WindowPlacer::frameKnown() const
{
    return m_window.windowFlags().testFlag(Qt::FramelessWindowHint) ||
           m_window.frameGeometry().size() != m_window.size();
}

QMargins WindowPlacer::frameMargins() const
{
    const QRect inside = m_window.geometry();
    const QRect frame = m_window.frameGeometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

void WindowPlacer::apply(const Request& request)
{
    const QMargins margins = frameMargins();
    const QPoint toInside(margins.left(), margins.top());
    // A window of fixed size is placed by the size it is given, not the one it reports:
    // resized just before (the panel opening its preview), it may for a moment report the
    // size of an earlier answer from the window manager, and a place worked out for that
    // would let the wider window reach past the screen's edge.
    const bool fixed = m_window.minimumSize() == m_window.maximumSize();
    const QSize inside = fixed ? m_window.minimumSize() : m_window.size();
    const QSize frame = inside.grownBy(margins);
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());

    std::optional<QPoint> frameAt;
    if (request.place)
        frameAt = WindowPlace::inside(QRect(*request.place - toInside, frame), areas);
    if (!frameAt)
        frameAt = WindowPlace::atCorner(
            frame, QGuiApplication::primaryScreen()->availableGeometry(), request.corner);

    // The inside's place: the window manager keeps the inside where it is asked to be and
    // hangs the frame around it.
    m_window.setGeometry(QRect(*frameAt + toInside, inside));
    m_pending = frameKnown() ? std::nullopt : std::optional<Request>(request);
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event)
{
    // An X11 manager frames the window without moving its inside, so nothing but the
    // window's first exposure follows; it comes after the frame.
    QWindow* handle = m_window.windowHandle();
    if (watched == &m_window && event->type() == QEvent::Show && handle)
        handle->installEventFilter(this);
    const bool mayBeFramed =
        watched == &m_window ? (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                event->type() == QEvent::Show)
                             : (watched == handle && event->type() == QEvent::Expose);
    if (m_pending && mayBeFramed && frameKnown()) {
        const Request request = *m_pending;
        m_pending.reset();
        apply(request);
    }
    return false;
}
