#include "windows/WindowShape.h"

namespace WindowShape {

QRegion roundedRect(const QRect& rect)
{
    QRegion region(rect);
    if (rect.width() < 3 || rect.height() < 3)
        return region;
    // A 2- or 3-pixel corner ellipse leaves out the outermost pixel of each corner.
    region -= QRegion(rect.left(), rect.top(), 1, 1);
    region -= QRegion(rect.right(), rect.top(), 1, 1);
    region -= QRegion(rect.left(), rect.bottom(), 1, 1);
    region -= QRegion(rect.right(), rect.bottom(), 1, 1);
    return region;
}

} // namespace WindowShape
