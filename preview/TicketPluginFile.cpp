#include "preview/TicketPluginFile.h"

#include "base/RegularFile.h"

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

    // What was looked at may have been replaced or have grown since.
    const RegularFile::Read file = RegularFile::read(path, MaxBytes);
    if (file.status == RegularFile::Status::Missing)
        return rejected(QStringLiteral("no such file"));
    if (file.status == RegularFile::Status::NotRegular)
        return rejected(QStringLiteral("not a regular file"));
    if (!file.ok())
        return rejected(file.errorString);
    if (file.truncated())
        return rejected(QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes));
    ++m_parses;
    auto result = std::make_shared<const TicketPluginRead>(parseTicketPlugin(file.bytes));

    if (m_entries.size() >= MaxEntries && m_entries.find(key) == m_entries.end())
        m_entries.erase(m_entries.begin());
    m_entries[key] = Entry{modified, info.size(), result};
    return result;
}
