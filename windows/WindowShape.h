#pragma once

#include <QRect>
#include <QRegion>

// Window shapes of the unit: rounded rectangles whose corner ellipses are so small that
// only the single corner pixel of each corner falls outside.
namespace WindowShape {

// The rounded-rectangle region from (left, top) up to, not including, (right, bottom),
// as a region given by its outer corners: rect covers exactly the pixels inside.
QRegion roundedRect(const QRect& rect);

} // namespace WindowShape
