#pragma once

#include <QColor>

// The unit stores colours as 24-bit values in the order 0x00BBGGRR.
namespace BgrColor {

inline QRgb toRgb(qint32 bgr)
{
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline QColor toColor(qint32 bgr)
{
    return QColor(toRgb(bgr));
}

inline qint32 fromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace BgrColor
