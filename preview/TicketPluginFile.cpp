/*
 * Turns the path of a ticket plug-in into a shared, read-only result and keeps it, so that an
 * unchanged file is not parsed twice. A kept entry counts only while the stamps of the plug-in and
 * of its pictures still match the disk; otherwise the bytes are read and parsed and the pictures
 * loaded into their items. Rejections by the parser or for a picture are kept as well, while those
 * found before parsing are worked out anew at each call.
 */
#include "preview/TicketPluginFile.h"

#include "base/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

std::shared_ptr<const TicketPluginRead> rejected(const QString& reason)
{
    return std::make_shared<const TicketPluginRead>(Refusal<QString>{reason});
}

// What a file is now, to tell later whether it changed.
struct Stamp
{
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QFileInfo& info)
{
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    return {info.lastModified(), info.exists() ? info.size() : -1};
}

// Reads the picture of an image statement: a PNG beside the plug-in, a regular file and
// not a link (to somewhere else), of bounded size in bytes and in pixels. An empty
// reason on success.
QString loadPicture(const QDir& folder, TicketPlugin::Image& image)
{
    using Limits = TicketPlugin::Limits;
    const QString path = folder.filePath(image.fileName);
    const QFileInfo info(path);
    // exists() follows links and is false when the target is gone; isSymLink() lets such a link
    // through to the next check, which reports it as a link.
    if (!info.exists() && !info.isSymLink())
        return QStringLiteral("画像「%1」がプラグインのフォルダーにありません").arg(image.fileName);
    if (info.isSymLink() || !info.isFile())
        return QStringLiteral("画像「%1」は普通のファイルではありません（リンクは読みません）")
            .arg(image.fileName);
    const RegularFile::Read read = RegularFile::read(path, Limits::ImageBytes);
    if (!read.ok())
        return QStringLiteral("画像「%1」を読めません（%2）").arg(image.fileName, read.errorString);
    if (read.truncated())
        return QStringLiteral("画像「%1」が %2 バイトを超えています")
            .arg(image.fileName)
            .arg(Limits::ImageBytes);
    if (!read.bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("画像「%1」は PNG ではありません").arg(image.fileName);
    QBuffer buffer;
    buffer.setData(read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Its size is read from its header before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid())
        return QStringLiteral("画像「%1」は PNG として読めません").arg(image.fileName);
    // A small file can declare a huge picture, so the sides are bounded first: 1000×1000 passes
    // and takes 4,000,000 bytes once converted below, 1001×10 is rejected.
    if (size.width() > Limits::ImageSide || size.height() > Limits::ImageSide)
        return QStringLiteral("画像「%1」は %2×%3 画素までです")
            .arg(image.fileName)
            .arg(Limits::ImageSide)
            .arg(Limits::ImageSide);
    QImage picture;
    if (!reader.read(&picture))
        return QStringLiteral("画像「%1」は PNG として読めません").arg(image.fileName);
    image.picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return {};
}

} // namespace

TicketPluginFile& TicketPluginFile::shared()
{
    static TicketPluginFile store;
    return store;
}

std::shared_ptr<const TicketPluginRead> TicketPluginFile::read(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return rejected(QStringLiteral("ファイルがありません"));
    if (!info.isFile())
        return rejected(QStringLiteral("普通のファイルではありません"));
    if (info.size() > MaxBytes)
        return rejected(QStringLiteral("ファイルが %1 バイトを超えています").arg(MaxBytes));

    const QString key = info.absoluteFilePath();
    const QDir folder = info.absoluteDir();
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        bool unchanged =
            found->second.modified == info.lastModified() && found->second.size == info.size();
        // A changed picture outdates the entry too. One that was missing has size -1 in its stamp,
        // so when it appears with, say, 2048 bytes, the plug-in is read again.
        for (const auto& [name, stamp] : found->second.pictures)
            unchanged = unchanged && stampOf(QFileInfo(folder.filePath(name))) ==
                                         Stamp{stamp.first, stamp.second};
        if (unchanged)
            return found->second.result;
    }

    // What was looked at may have been replaced or have grown since.
    const RegularFile::Read bytes = RegularFile::read(path, MaxBytes);
    if (bytes.status == RegularFile::Status::Missing)
        return rejected(QStringLiteral("ファイルがありません"));
    if (bytes.status == RegularFile::Status::NotRegular)
        return rejected(QStringLiteral("普通のファイルではありません"));
    if (!bytes.ok())
        return rejected(QStringLiteral("読めません（%1）").arg(bytes.errorString));
    if (bytes.truncated())
        return rejected(QStringLiteral("ファイルが %1 バイトを超えています").arg(MaxBytes));
    ++m_parses;
    TicketPluginRead parsed = parseTicketPlugin(bytes.bytes);
    // The stamp comes from info, obtained before the bytes were read, so that a change in between
    // shows as a difference at the next call.
    Entry entry{info.lastModified(), info.size(), {}, nullptr};
    if (parsed.ok()) {
        for (TicketPlugin::Item& item : parsed.value().items) {
            auto* image = std::get_if<TicketPlugin::Image>(&item);
            if (!image)
                continue;
            // Stamped before loading, and kept even when loading fails, so that a replaced picture
            // is noticed.
            const Stamp stamp = stampOf(QFileInfo(folder.filePath(image->fileName)));
            entry.pictures[image->fileName] = {stamp.modified, stamp.size};
            if (const QString why = loadPicture(folder, *image); !why.isEmpty()) {
                // The assignment destroys the plug-in that item and image refer to, so the loop
                // must end here; the line is copied into the Refusal before that.
                parsed = Refusal<QString>{why, image->line};
                break;
            }
        }
    }
    entry.result = std::make_shared<const TicketPluginRead>(std::move(parsed));

    // Only a new key makes the map grow. The entry dropped is the first in the map's order, not
    // the oldest; callers still holding its result keep it alive.
    if (m_entries.size() >= MaxEntries && m_entries.find(key) == m_entries.end())
        m_entries.erase(m_entries.begin());
    m_entries[key] = entry;
    return entry.result;
}
