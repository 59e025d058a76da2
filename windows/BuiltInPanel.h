#pragma once

#include <QImage>

// The built-in picture of the unit's face, compiled in as its 32-bit pixels (made by the
// build from assets/panel.png) and shown straight from the program's read-only data: no
// decoding and no copy on the path to the first frame, where decoding the PNG through the
// image readers took a few milliseconds. The memory is the same as a decoded copy's (the
// pages of the picture are read in as it is painted).
namespace BuiltInPanel {

struct Stored
{
    int width;
    int height;
    const unsigned char* pixels; // Format_RGB32 rows without padding, 16-byte aligned
    int size;
};
extern const Stored stored;

// The picture, Format_RGB32, over the stored pixels (a change to it copies them first); a
// null image if the stored pixels do not have its size.
QImage image();

} // namespace BuiltInPanel
