/*
 * Reads a plug-in file and keeps the parsed result under its absolute path. A request passes the
 * checks on the path first, then the kept entries, and last the file itself and parseTicketPlugin.
 * Results of parsing are kept, rejections included; a file that is missing, too large or cannot be
 * opened is not recorded, so the next call tries again.
 */
#include "preview/TicketPluginFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

std::shared_ptr<const TicketPluginRead> rejected(const QString& reason)
{
    auto read = std::make_shared<TicketPluginRead>();
    read->reason = reason;
    return read;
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
        return rejected(QStringLiteral("no such file"));
    if (!info.isFile())
        return rejected(QStringLiteral("not a regular file"));
    if (info.size() > MaxBytes)
        return rejected(QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes));

    const QString key = info.absoluteFilePath();
    const QDateTime modified = info.lastModified();
    if (const auto found = m_entries.find(key); found != m_entries.end() &&
                                                found->second.modified == modified &&
                                                found->second.size == info.size())
        return found->second.result;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rejected(file.errorString());
    // One byte more than allowed tells a file that grew since it was looked at.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes)
        return rejected(QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes));
    ++m_parses;
    auto result = std::make_shared<const TicketPluginRead>(parseTicketPlugin(bytes));

    // A known path replaces its own entry. A new one, when eight are held, pushes out the first in
    // path order, not the oldest. Callers keep their result through the shared_ptr.
    if (m_entries.size() >= MaxEntries && m_entries.find(key) == m_entries.end())
        m_entries.erase(m_entries.begin());
    m_entries[key] = Entry{modified, info.size(), result};
    return result;
}
