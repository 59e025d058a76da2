#pragma once

#include <QString>

#include <vector>

// The routes of a fare folder, as a list to choose one from: every fare file there that
// a route set can find, by route number, with its first and last stop and its number of
// stops. Of each file only what the list shows is read: the count, the first and the last
// stop name, and the two length bytes of every record between them, which are skipped.
namespace RouteList {

struct Entry
{
    qint32 number = 0; // the route number, which is the file's name
    QString path;      // the file as found (12.hy3 or 12.HY3)
    qint16 stopCount = 0;
    QString firstStop;
    QString lastStop;
    QString problem; // why the file gives no stops; empty when it does
};

// The fare files of folder (an empty folder is the working folder), by route number. A
// file is listed when its name is a route number the keypad can enter (up to five digits,
// no leading zero) followed by ".hy3" in any case; where both 12.hy3 and 12.HY3 lie there,
// the one the route set reads (the exact name) is listed.
std::vector<Entry> read(const QString& folder);

// One fare file's entry.
Entry readEntry(const QString& path, qint32 number);

} // namespace RouteList
