#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

#include <optional>

// Where a window's frame (title bar and borders included) goes on the desktop, worked out
// from plain rectangles: the screens' available areas (without the desktop's own panels)
// and the frame's size. No widget and no screen is needed, so every case is tested directly.
namespace WindowPlace {

// The frame's top-left for a frame wanted at frame. A frame that the areas cover wholly
// (one area, or several side by side) stays where it is. One that lies partly outside them
// moves into the area it overlaps most, by as little as it takes; where it is larger than
// that area its top-left edges stay inside, so the title bar can always be reached. A frame
// that overlaps no area at all gives nothing.
std::optional<QPoint> inside(const QRect& frame, const QList<QRect>& areas);

// The top-left of a frame of this size standing in the corner of area.
QPoint atCorner(const QSize& frame, const QRect& area, Qt::Corner corner);

} // namespace WindowPlace
