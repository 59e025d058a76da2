#pragma once

#include <QColor>
#include <QRgb>

// The unit keeps colours as 0x00BBGGRR integers; Qt images want 0xAARRGGBB.
inline QRgb dotColorToRgb(qint32 bgr)
{
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline qint32 dotColorFromRgb(QRgb rgb)
{
    return qint32(qRed(rgb)) | (qint32(qGreen(rgb)) << 8) | (qint32(qBlue(rgb)) << 16);
}
