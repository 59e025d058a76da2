/*
 * Turns a user's picture file into a 32-bit image, or into an error number that errorText words
 * for display. The path version reads the bytes under a size limit and hands them through a memory
 * buffer to the device version, so both judge a picture by the same checks. The picture argument
 * is assigned only on success; after a failure the caller still holds its earlier image.
 */
#include "windows/Backlight.h"

#include "base/RegularFile.h"

#include <QBuffer>
#include <QImageReader>

namespace Backlight {

int loadUserPanel(const QString& path, QImage& picture)
{
    const RegularFile::Read file = RegularFile::read(path, MaxPictureBytes);
    switch (file.status) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::Missing:
    case RegularFile::Status::NotRegular:
        return 53;
    case RegularFile::Status::OpenFailed:
    case RegularFile::Status::ReadFailed:
        return 75;
    }
    // Not read whole, it is no picture this panel can show.
    if (file.truncated())
        return 481;
    // The bytes go in before the buffer is opened, because QBuffer refuses setData while it is
    // open.
    QBuffer buffer;
    buffer.setData(file.bytes);
    buffer.open(QIODevice::ReadOnly);
    return readUserPanel(buffer, picture);
}

int readUserPanel(QIODevice& device, QImage& picture)
{
    QImageReader reader(&device);
    // Asked before decoding, so a kind Qt could decode but the panel does not take, such as PNG,
    // ends in 481 too.
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "gif" && format != "jpeg")
        return 481;
    QImage read;
    if (!reader.read(&read)) {
        return reader.error() == QImageReader::DeviceError ? 75 : 481;
    }
    picture = read.convertToFormat(QImage::Format_RGB32);
    return 0;
}

QString errorText(int number)
{
    QString added;
    switch (number) {
    case 7:
    case 28:
    case 51:
        added = QStringLiteral("　内部的なエラーです。ヌボラへ報告してください。エラー場所：frmCtl."
                               "Option4_Click()");
        break;
    case 53:
    case 75:
    case 76:
        added = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case 57:
    case 68:
        added = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case 481:
        added = QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    default:
        break;
    }
    return QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(number) + added;
}

} // namespace Backlight
