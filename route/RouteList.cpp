#include "route/RouteList.h"

#include "base/Cp932.h"
#include "base/RegularFile.h"
#include "route/DataIo.h"
#include "route/FareFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <map>

namespace RouteList {

namespace {

// The route number a file name stands for, or -1: the name the route set builds for it
// ("12.hy3"), in any case.
qint32 routeNumberOf(const QString& fileName)
{
    if (!fileName.endsWith(QLatin1String(".hy3"), Qt::CaseInsensitive))
        return -1;
    const QString digits = fileName.chopped(4);
    if (digits.isEmpty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == u'0'))
        return -1;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return digits.toInt();
}

// Reads exactly n bytes, or nothing.
bool readExactly(QFile& file, char* into, qint64 n)
{
    return file.read(into, n) == n;
}

} // namespace

Entry readEntry(const QString& path, qint32 number)
{
    Entry entry;
    entry.number = number;
    entry.path = path;
    const auto fail = [&entry](const QString& why) {
        entry.problem = why;
        return entry;
    };

    // Only a regular file: a pipe or a device would block the read or never end. Of the
    // file only the count, the record lengths and two names are read.
    const RegularFile::Opened opened = RegularFile::open(path);
    if (opened.status() == RegularFile::Status::Missing ||
        opened.status() == RegularFile::Status::NotRegular)
        return fail(QStringLiteral("ファイルではありません。"));
    QFile file; // goes before the descriptor it reads, which the handle closes
    if (!opened.ok() ||
        !file.open(opened.descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return fail(QStringLiteral("ファイルにアクセスできません。"));
    const qint64 size = opened.size();

    char field[2];
    if (!readExactly(file, field, 2))
        return fail(FareFile::pastEndText());
    const qint16 count = qFromLittleEndian<qint16>(field);
    entry.stopCount = count;
    if (count == 0)
        return fail(DataIo::CountZeroText);
    if (count < 0 || count > FareFile::MaxRows)
        return fail(FareFile::indexOutOfRangeText());

    constexpr qint64 rest = 2 + 2 * RouteRow::ValueCount; // ticket number and values
    qint64 at = 2;
    for (int record = 1; record <= count; ++record) {
        if (!readExactly(file, field, 2))
            return fail(FareFile::pastEndText());
        const quint16 length = qFromLittleEndian<quint16>(field);
        at += 2;
        if (size - at < qint64(length) + rest)
            return fail(FareFile::pastEndText());
        if (record == 1 || record == count) {
            QByteArray name(length, Qt::Uninitialized);
            if (!readExactly(file, name.data(), length))
                return fail(FareFile::pastEndText());
            const QString decoded = Cp932::decode(name);
            if (record == 1)
                entry.firstStop = decoded;
            if (record == count)
                entry.lastStop = decoded;
        }
        at += length + rest;
        if (record < count && !file.seek(at))
            return fail(FareFile::pastEndText());
    }
    return entry;
}

std::vector<Entry> read(const QString& folder)
{
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    // Route number -> name; the exact lower-case name wins, as the route set finds it first.
    std::map<qint32, QString> names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const qint32 number = routeNumberOf(name);
        if (number < 0)
            continue;
        const auto [at, added] = names.emplace(number, name);
        if (!added && name.endsWith(QLatin1String(".hy3")))
            at->second = name;
    }
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (const auto& [number, name] : names)
        entries.push_back(readEntry(dir.filePath(name), number));
    return entries;
}

} // namespace RouteList
