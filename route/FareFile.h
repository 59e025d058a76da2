#pragma once

#include "base/Result.h"
#include "route/RouteRow.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The binary fare file <route>.hy3: a signed 16-bit record count N, then N records of
//   u16 L, L bytes of stop name in code page 932, s16 ticket number, 150 x s16 values,
// all little-endian, without padding. Bytes after the N-th record are never read.
namespace FareFile {

constexpr int MaxRows = 301;
constexpr int FixedRecordBytes = 2 + 2 + 2 * RouteRow::ValueCount; // 304, plus the name
constexpr int MaxNameBytes = 0xFFFF;
// The most of a file that a reader ever looks at: the count and 301 records with the
// longest names. Anything after it is beyond the last record that can be stored.
constexpr qint64 MaxUsefulBytes = 2 + qint64(MaxRows) * (FixedRecordBytes + MaxNameBytes);

// Descriptions of the read errors, worded as the platform words them.
QString pastEndText();         // the file ends too early
QString indexOutOfRangeText(); // more rows than the table holds

// The count at the start of the file; std::nullopt when the file holds fewer than 2 bytes.
std::optional<qint16> readCount(const QByteArray& bytes);

// The rows of a fare file, or why not (the platform's words, with the record the file
// ends inside) and where (that record, from 1; 0 for the count).
using Records = Result<std::vector<RouteRow>, QString>;

// Reads count records that follow the count field. A count above MaxRows fails with the
// index error; a negative count fails too. Memory is reserved only for as many records
// as the bytes present can hold.
Records readRecords(const QByteArray& bytes, int count);

// A stop name's bytes in code page 932; std::nullopt when a character has no form there
// or would read back as another character (〜 U+301C is stored as 81 60, which reads
// back as ～ U+FF5E), so that a name is never changed on its way into a file.
std::optional<QByteArray> encodeName(const QString& name);

struct Encoded
{
    QByteArray bytes;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

// Encodes rows as a fare file. Fails (never alters a name) when there are more than
// MaxRows rows, a name has no exact code page 932 form (encodeName), or its bytes exceed
// MaxNameBytes.
Encoded encode(const std::vector<RouteRow>& rows);

} // namespace FareFile
