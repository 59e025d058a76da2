#pragma once

#include <QImage>

// The built-in picture of the unit's face, compiled in as compressed 32-bit pixels (made
// by the build from assets/panel.png): unpacking it takes well under a millisecond, where
// decoding the PNG through the image readers took a few, on the path to the first frame.
namespace BuiltInPanel {

struct Stored
{
    int width;
    int height;
    const unsigned char* pixels; // qCompress'ed, Format_RGB32 rows without padding
    int size;
};
extern const Stored stored;

// The picture, Format_RGB32; a null image if the stored pixels do not unpack to its size.
QImage image();

} // namespace BuiltInPanel
