#pragma once

#include "route/FareFile.h"

#include <QFile>
#include <QString>

#include <vector>

// The route the window benchmarks step through: eight stops, every other one with a name
// long enough to scroll behind the prefix.
inline void writeBenchRoute(const QString& path)
{
    std::vector<RouteRow> rows;
    for (int r = 1; r <= 8; ++r) {
        RouteRow row;
        row.StopName = r % 2 ? QStringLiteral("市民病院前") + QString::number(r)
                             : QStringLiteral("県立図書館・美術館・文化会館入口");
        row.TicketNo = static_cast<qint16>(r);
        for (int c = 1; c <= RouteRow::ValueCount; ++c)
            row.Value(c) = static_cast<qint16>(150 + 10 * r + c);
        rows.push_back(row);
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(FareFile::encode(rows).bytes);
}
