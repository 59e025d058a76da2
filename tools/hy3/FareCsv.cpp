/*
 * Converts between fare rows and comma-separated text. Reading decodes the bytes, walks the text
 * line by line, checks the heading, then turns each further line into a RouteRow; the helpers put
 * a message into the caller's error string and return nullopt, and parse stops at the first such
 * failure. Writing goes the other way and puts out the full set of value columns. Both directions
 * share the column order name, ticket, v1 and on.
 */
#include "FareCsv.h"

#include "base/Cp932.h"
#include "base/CsvLine.h"
#include "route/FareFile.h"

#include <QStringList>

#include <limits>
#include <optional>

namespace FareCsv {

namespace {

// Name and ticket come before the values: with 150 values a line has at most 152 fields.
constexpr int FieldCount = 2 + RouteRow::ValueCount;

// Columns count from 1, so the values start at column 3: column 3 gives v1 and column 152 gives
// v150.
QString columnName(int column)
{
    if (column == 1)
        return QStringLiteral("name");
    if (column == 2)
        return QStringLiteral("ticket");
    return QStringLiteral("v%1").arg(column - 2);
}

QString where(int line, int column)
{
    return QStringLiteral("%1 行目 %2 列（%3）").arg(line).arg(column).arg(columnName(column));
}

// Text as UTF-8 when it is valid UTF-8, else as code page 932.
std::optional<QString> decodeText(const QByteArray& bytes, QString* error)
{
    const Cp932::Decoded decoded = Cp932::decodeUtf8OrCp932(bytes);
    if (!decoded.ok()) {
        *error = QStringLiteral("%1 行目: UTF-8 でもシフトJIS でもありません").arg(decoded.line());
        return std::nullopt;
    }
    return decoded.text;
}

// Splits one line into fields; "..." quotes a field, "" inside it is one quote.
std::optional<QStringList> splitLine(const QString& line, int lineNo, QString* error)
{
    CsvLine::Fields split = CsvLine::split(line);
    if (!split.closed) {
        *error = QStringLiteral("%1 行目 %2 列: 引用符（\"）が閉じていません")
                     .arg(lineNo)
                     .arg(split.fields.size() + 1);
        return std::nullopt;
    }
    return std::move(split.fields);
}

// A blank field is 0, not an error. Parsing goes through 64 bits so that 40000 gets the message
// about the qint16 range; a number too long even for 64 bits makes toLongLong fail and is reported
// as no integer.
std::optional<qint16> number(const QString& field, int line, int column, QString* error)
{
    const QString text = field.trimmed();
    if (text.isEmpty())
        return qint16(0);
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok) {
        *error = where(line, column) + QStringLiteral(":「%1」は整数ではありません").arg(text);
        return std::nullopt;
    }
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        *error = where(line, column) + QStringLiteral(": %1 は -32768～32767 の外です").arg(value);
        return std::nullopt;
    }
    return qint16(value);
}

// Why a name cannot go into a fare file as it is: the first character that has no
// Shift-JIS form, or that would read back as another character.
QString nameError(const QString& name)
{
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is taken as one character, since neither half can be encoded or shown
        // alone.
        const qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        i += length;
        const std::optional<QString> readBack = Cp932::readBack(character);
        // No form at all: leave the loop for the general message at the end, which is also the
        // answer when every character reads back unchanged.
        if (!readBack)
            break;
        const QString& back = *readBack;
        if (back != character)
            return QStringLiteral(":「%1」の「%2」（U+%3）はシフトJIS から「%4」に読み戻されます。"
                                  "「%4」と書いてください")
                .arg(name, character,
                     QString::number(character.toUcs4().value(0), 16)
                         .toUpper()
                         .rightJustified(4, u'0'),
                     back);
    }
    return QStringLiteral(":「%1」にはシフトJIS で表せない文字があります").arg(name);
}

} // namespace

Parsed parse(const QByteArray& bytes)
{
    Parsed out;
    const std::optional<QString> text = decodeText(bytes, &out.error);
    if (!text)
        return out;

    // The text is split at line ends before quotes are looked at, so a quoted field cannot run
    // over a line break.
    QStringList lines = text->split(QLatin1Char('\n'));
    bool header = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int lineNo = int(n) + 1;
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines are skipped yet still counted, so lineNo stays the line of the text.
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<QStringList> fields = splitLine(line, lineNo, &out.error);
        if (!fields) {
            out.rows.clear();
            return out;
        }
        if (fields->size() > FieldCount) {
            out.rows.clear();
            out.error = QStringLiteral("%1 行目 %2 列: 列が %3 を超えています")
                            .arg(lineNo)
                            .arg(FieldCount + 1)
                            .arg(FieldCount);
            return out;
        }
        if (header) {
            header = false;
            // Only the columns present are compared, so a heading cut short, such as
            // name,ticket,v1, passes and does not limit the width of later lines.
            for (qsizetype c = 0; c < fields->size(); ++c) {
                const QString name = fields->at(c).trimmed();
                if (name.compare(columnName(int(c) + 1), Qt::CaseInsensitive) != 0) {
                    out.error = where(lineNo, int(c) + 1) +
                                QStringLiteral(": 見出しの行は name,ticket,v1,... です"
                                               "（「%1」ではなく）")
                                    .arg(name);
                    return out;
                }
            }
            continue;
        }
        // Tested before the row is added: 301 stops pass and the next non-blank line fails.
        if (out.rows.size() == std::size_t(301)) {
            out.rows.clear();
            out.error = QStringLiteral("%1 行目: 停留所が 301 を超えています").arg(lineNo);
            return out;
        }
        RouteRow row;
        row.StopName = fields->at(0);
        if (!FareFile::encodeName(row.StopName)) {
            out.rows.clear();
            out.error = where(lineNo, 1) + nameError(row.StopName);
            return out;
        }
        for (qsizetype c = 1; c < fields->size(); ++c) {
            const std::optional<qint16> v = number(fields->at(c), lineNo, int(c) + 1, &out.error);
            if (!v) {
                out.rows.clear();
                return out;
            }
            // c counts from 0: field 1 is the ticket and field 2 goes to Values[0], which is v1.
            // The FieldCount test above keeps the index inside Values.
            if (c == 1)
                row.TicketNo = *v;
            else
                row.Values[std::size_t(c - 2)] = *v;
        }
        // Pushed together, so lines[i] belongs to rows[i].
        out.rows.push_back(std::move(row));
        out.lines.push_back(lineNo);
    }
    // Still set when the text had nothing but blank lines.
    if (header)
        out.error = QStringLiteral("1 行目: 見出しの行 name,ticket,v1,... がありません");
    return out;
}

QByteArray write(const std::vector<RouteRow>& rows, QString* error)
{
    error->clear();
    QString text = QStringLiteral("name,ticket");
    for (int i = 1; i <= RouteRow::ValueCount; ++i)
        text += QStringLiteral(",v%1").arg(i);
    text += QLatin1Char('\n');
    int number = 0;
    for (const RouteRow& row : rows) {
        ++number;
        if (row.StopName.contains(QLatin1Char('\n')) || row.StopName.contains(QLatin1Char('\r'))) {
            *error = QStringLiteral("%1 行目: 停留所名に改行があります").arg(number);
            return {};
        }
        text += CsvLine::quoted(row.StopName) + QLatin1Char(',') + QString::number(row.TicketNo);
        for (const qint16 v : row.Values)
            text += QLatin1Char(',') + QString::number(v);
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace FareCsv
