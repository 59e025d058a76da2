#include "windows/BuiltInPanel.h"

#include <QByteArray>

#include <cstring>

QImage BuiltInPanel::image()
{
    const QByteArray pixels = qUncompress(stored.pixels, stored.size);
    QImage picture(stored.width, stored.height, QImage::Format_RGB32);
    if (picture.isNull() || pixels.size() != picture.sizeInBytes())
        return {};
    // RGB32 rows of a whole number of pixels carry no padding: one copy, no conversion.
    std::memcpy(picture.bits(), pixels.constData(), size_t(pixels.size()));
    return picture;
}
