#pragma once

#include "preview/TicketDrawCache.h"
#include "preview/TicketPlugin.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>

// Reads ticket plug-in files: only regular files, at most MaxBytes of them, and each file
// once: the result (plug-in or rejection) is kept until the file's modification time or
// size changes, or those of a picture it shows, so drawing the preview at every stop does
// not read the file again. The pictures of image statements are loaded from the plug-in's
// folder here; one that cannot be loaded refuses the plug-in at its line.
class TicketPluginFile
{
public:
    static constexpr qint64 MaxBytes = 64 * 1024;

    // Reads path, or returns what was read before when the file is unchanged.
    std::shared_ptr<const TicketPluginRead> read(const QString& path);

    // How many times a file was actually read and parsed (for tests).
    int parses() const { return m_parses; }

    // What drawing the plug-ins read here keeps from one stop to the next.
    TicketDrawCache& drawCache() { return m_drawCache; }

    // The store the program's plug-in calls share.
    static TicketPluginFile& shared();

private:
    struct Entry
    {
        QDateTime modified;
        qint64 size = -1;
        std::map<QString, std::pair<QDateTime, qint64>> pictures; // by file name
        std::shared_ptr<const TicketPluginRead> result;
    };
    static constexpr std::size_t MaxEntries = 8;
    std::map<QString, Entry> m_entries;
    int m_parses = 0;
    TicketDrawCache m_drawCache;
};
