/*
 * Converts between the bytes of a fare file and route rows, in both directions. A reader passes
 * the result of readCount to readRecords, which starts behind the two count bytes and walks the
 * records in order, since each name's length decides where the next record begins. encode writes
 * the same layout. Both directions give up at the first bad record and hand over no partial rows
 * or bytes.
 */
#include "route/FareFile.h"

#include "base/Cp932.h"

#include <QtEndian>

#include <algorithm>

namespace FareFile {

QString pastEndText()
{
    return QStringLiteral("ファイルの終わりを越えて読み込もうとしました。");
}

QString indexOutOfRangeText()
{
    return QStringLiteral("インデックスが有効範囲にありません。");
}

namespace {

qint16 s16(const char* p)
{
    return qFromLittleEndian<qint16>(p);
}

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

// Names are mostly double-byte, but a plain ASCII name needs no converter at all.
QString decodeName(const char* p, int length)
{
    if (length == 0)
        return {};
    const bool ascii =
        std::all_of(p, p + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(p, length);
    // fromRawData does not copy the bytes, so the file's buffer must stay alive until the decoding
    // is done.
    return Cp932::decode(QByteArray::fromRawData(p, length));
}

QString recordPastEnd(int record, int count)
{
    return pastEndText() + QStringLiteral("（%1 件中 %2 件目のレコード）").arg(count).arg(record);
}

} // namespace

std::optional<qint16> readCount(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    return s16(bytes.constData());
}

Records readRecords(const QByteArray& bytes, int count)
{
    if (count > MaxRows)
        return Refusal<QString>{indexOutOfRangeText()};
    // Must come before the reserve below, where a negative count cast to size_t would ask for an
    // enormous amount of memory.
    if (count < 0)
        return Refusal<QString>{QStringLiteral("レコード数が負の値です（%1）。").arg(count)};
    std::vector<RouteRow> out;
    const qsizetype size = bytes.size();
    const qsizetype available = std::max<qsizetype>(0, size - 2);
    // Never trust the count further than the bytes present can carry.
    out.reserve(static_cast<std::size_t>(std::min<qsizetype>(count, available / FixedRecordBytes)));

    const char* const data = bytes.constData();
    qsizetype pos = 2;
    for (int record = 1; record <= count; ++record) {
        if (size - pos < 2)
            return Refusal<QString>{recordPastEnd(record, count), record};
        const int length = u16(data + pos);
        pos += 2;
        // One check covers the rest of the record, so the reads below need none of their own. With
        // an empty name, 302 bytes must be left: 2 for the ticket number and 300 for the values.
        if (size - pos < qsizetype(length) + 2 + 2 * RouteRow::ValueCount)
            return Refusal<QString>{recordPastEnd(record, count), record};
        RouteRow row;
        row.StopName = decodeName(data + pos, length);
        pos += length;
        row.TicketNo = s16(data + pos);
        pos += 2;
        for (qint16& v : row.Values) {
            v = s16(data + pos);
            pos += 2;
        }
        out.push_back(std::move(row));
    }
    return out;
}

std::optional<QByteArray> encodeName(const QString& name)
{
    return Cp932::encodeExact(name);
}

Encoded encode(const std::vector<RouteRow>& rows)
{
    Encoded out;
    if (rows.size() > std::size_t(MaxRows)) {
        out.error =
            QStringLiteral("行が多すぎます（%1 行、最大 %2 行）。").arg(rows.size()).arg(MaxRows);
        return out;
    }
    // Only a size hint, with 40 bytes allowed for each name; append grows the array when names are
    // longer.
    out.bytes.reserve(2 + qsizetype(rows.size()) * (FixedRecordBytes + 40));
    const auto put16 = [&out](quint16 v) {
        // Low byte first, whatever the machine's byte order: 300 (0x012C) is written as 2C 01. A
        // value of -1 arrives here as 0xFFFF and reads back as -1.
        const char le[2] = {char(v & 0xFF), char(v >> 8)};
        out.bytes.append(le, 2);
    };
    put16(static_cast<quint16>(rows.size()));
    int number = 0;
    for (const RouteRow& row : rows) {
        ++number;
        const std::optional<QByteArray> name = encodeName(row.StopName);
        if (!name) {
            // The count and the earlier rows are already written, so they are dropped to keep a
            // failed result from carrying half a file.
            out.bytes.clear();
            out.error =
                QStringLiteral("%1 行目: 停留所名「%2」にはシフトJISで表せない文字があります。")
                    .arg(number)
                    .arg(row.StopName);
            return out;
        }
        if (name->size() > MaxNameBytes) {
            out.bytes.clear();
            out.error = QStringLiteral("%1 行目: 停留所名が長すぎます（%2 バイト）。")
                            .arg(number)
                            .arg(name->size());
            return out;
        }
        put16(static_cast<quint16>(name->size()));
        out.bytes.append(*name);
        put16(static_cast<quint16>(row.TicketNo));
        for (const qint16 v : row.Values)
            put16(static_cast<quint16>(v));
    }
    return out;
}

} // namespace FareFile
