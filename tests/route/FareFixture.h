#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// Small builders for fare file bytes. Every integer is little-endian 16-bit.
namespace FareFixture {

inline QByteArray le16(int v)
{
    const auto u = static_cast<quint16>(v);
    return QByteArray(1, char(u & 0xFF)) + QByteArray(1, char(u >> 8));
}

// One record: u16 L, L name bytes, s16 ticket, 150 x s16 values (value(i) for column i).
inline QByteArray record(const QByteArray& name, int ticket, const std::function<int(int)>& value)
{
    QByteArray r = le16(int(name.size())) + name + le16(ticket);
    for (int i = 1; i <= 150; ++i)
        r += le16(value(i));
    return r;
}

// A file of count rows: row e is named "E<e>", ticket e, value column i = 10 * e + i.
inline QByteArray rows(int count, int recordsWritten = -1)
{
    if (recordsWritten < 0)
        recordsWritten = count;
    QByteArray bytes = le16(count);
    for (int e = 1; e <= recordsWritten; ++e)
        bytes += record("E" + QByteArray::number(e), e, [e](int i) { return 10 * e + i; });
    return bytes;
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace FareFixture
