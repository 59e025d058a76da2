#pragma once

#include <QtGlobal>

#include <cmath>

// The unit's layouts give places and sizes in twips (1/1440 inch) and font sizes in
// points; this program lays out in logical pixels at 96 dpi: 15 twips and 0.75 point
// per pixel. Every conversion rounds to the nearest pixel, so a layout value and a stored
// window place come back to the same pixel they were made from.
namespace Units {

constexpr int TwipsPerPixel = 15;

// The nearest pixel of a twip value. An odd divisor has no halves to break: every layout
// value, negative ones included, lands on one pixel (-60 is -4, 7 is 0, 8 is 1).
constexpr int twipsToPixels(int twips)
{
    const int half = TwipsPerPixel / 2;
    return (twips >= 0 ? twips + half : twips - half) / TwipsPerPixel;
}

// A window place in twips as the settings file stores it: the nearest whole twip, a half
// to the even neighbour.
inline qint32 pixelsToTwips(double pixels)
{
    return static_cast<qint32>(std::nearbyint(pixels * TwipsPerPixel));
}

// The pixel size of a font given in points at 96 dpi (14.25 pt is 19 px). Set as a pixel
// size, so that the desktop's font DPI setting never moves the layout.
constexpr int pointsToPixels(double points)
{
    return qRound(points * 96.0 / 72.0);
}

} // namespace Units
