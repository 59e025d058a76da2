#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// The backlight modes OFF, ON1 and ON2: which panel picture a mode shows and how a user
// panel that cannot be shown is reported. No widgets here; the control panel applies it.
namespace Backlight {

// A panel picture is the size of the unit's face; a bitmap of a whole large screen stays
// below this. A larger file is not read at all.
constexpr qint64 MaxPictureBytes = 64 << 20;

// Reads a user panel picture (bitmap, GIF or JPEG). Returns 0 and the picture, or the
// error number to show: 53 when there is no regular file there, 75 when it cannot be
// read, 481 when it is no picture of those kinds or larger than MaxPictureBytes.
int loadUserPanel(const QString& path, QImage& picture);
// The same for a picture already open for reading (75 when the device fails).
int readUserPanel(QIODevice& device, QImage& picture);

// The whole text of the picture error box for an error number.
QString errorText(int number);

} // namespace Backlight
