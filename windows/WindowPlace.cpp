/*
 * Works out frame positions from plain rectangles: inside() picks the area that shares the most
 * pixels with the wanted frame and shifts the frame into it axis by axis, while atCorner() lines
 * the frame's edges up with an area's.
 */
#include "windows/WindowPlace.h"

#include <QRegion>

#include <algorithm>

namespace WindowPlace {

namespace {

qint64 areaOf(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// The least move that brings [start, start + length) into [low, high), the start winning
// when it does not fit.
int intoRange(int start, int length, int low, int high)
{
    // With low 0 and high 1000, a span of 300 at 900 goes to 700; one of 1200 gives -200, which
    // max lifts to 0.
    return std::max(low, std::min(start, high - length));
}

} // namespace

std::optional<QPoint> inside(const QRect& frame, const QList<QRect>& areas)
{
    QRegion covered;
    const QRect* best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect& area : areas) {
        covered += area;
        const qint64 overlap = areaOf(area.intersected(frame));
        // Strictly greater, so the first area wins a tie and one without overlap is not picked.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &area;
        }
    }
    if (!best)
        return std::nullopt;
    if (covered.intersected(frame) == QRegion(frame))
        return frame.topLeft();
    return QPoint(intoRange(frame.x(), frame.width(), best->x(), best->x() + best->width()),
                  intoRange(frame.y(), frame.height(), best->y(), best->y() + best->height()));
}

QPoint atCorner(const QSize& frame, const QRect& area, Qt::Corner corner)
{
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    return QPoint(right ? area.x() + area.width() - frame.width() : area.x(),
                  bottom ? area.y() + area.height() - frame.height() : area.y());
}

} // namespace WindowPlace
