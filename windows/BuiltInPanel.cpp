#include "windows/BuiltInPanel.h"

QImage BuiltInPanel::image()
{
    const qsizetype expected = qsizetype(stored.width) * stored.height * 4;
    if (stored.size != expected)
        return {};
    // Read-only: QImage never writes through a const buffer, it copies before a change.
    return QImage(stored.pixels, stored.width, stored.height, stored.width * 4,
                  QImage::Format_RGB32);
}
