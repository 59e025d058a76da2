#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <Qt>

#include <optional>

class QWidget;

// Places a top-level window and tells where it stands, as the settings file keeps it: the
// top-left of its inside (the client area, without title bar and borders). That point is
// read and set exactly whatever the window manager's frame and the screen's scale, so a
// quit and a start leave the window where it was; the frame's top-left would come back a
// title bar off when the frame is not known yet at the start, and half a pixel off at
// scale 2.
//
// A restored place is moved inside the screens' available areas (a place on no screen at
// all gives the start corner); a start corner puts the frame's edges on the area's. The
// frame is known only once the window manager has framed the window after it is shown:
// a place worked out before that is worked out again when the frame appears.
//
// Where windows cannot place themselves (Wayland: the compositor places them), the place
// restored is the place kept, for the next session that can.
class WindowPlacer final : public QObject
{
public:
    // Watches window (a top-level widget) for as long as it lives.
    explicit WindowPlacer(QWidget& window);

    // The inside's top-left at place, or the frame in the corner when place is on no screen.
    void placeAt(const QPoint& place, Qt::Corner corner);
    // The frame in this corner of the primary screen's available area.
    void placeAtCorner(Qt::Corner corner);

    // The inside's top-left now.
    QPoint place() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Request
    {
        std::optional<QPoint> place;
        Qt::Corner corner = Qt::TopLeftCorner;
    };
    void apply(const Request& request);
    bool frameKnown() const;
    QMargins frameMargins() const;

    QWidget& m_window;
    // Asked for before the frame was known: asked for again when it is.
    std::optional<Request> m_pending;
    // What was restored, where the window system does not let the program place windows.
    std::optional<QPoint> m_kept;
};
