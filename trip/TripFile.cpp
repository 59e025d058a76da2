/*
 * Reads, checks and writes a trip's timetable as CSV. parse() cuts the bytes into lines, checks
 * encoding and control characters, and hands each line after the heading to stopOf(), which checks
 * it against the stop before it. A fault anywhere below is thrown by reject() and becomes a
 * refusal in parse(), so callers get either a whole timetable or one reason, never a partial list.
 * encode() writes the same format, and compare() sets the names against those of the fare data.
 */
#include "trip/TripFile.h"

#include "base/CsvLine.h"
#include "base/RegularFile.h"
#include "route/DataIo.h"

#include <QStringDecoder>

#include <charconv>
#include <cmath>

namespace TripFile {

const char* const Header = "order,name,latitude,longitude,arrival,departure";

namespace {

constexpr int FieldCount = 6;

// One refusal: thrown inside the reader only, caught at its top.
struct Reject
{
    QString reason;
};

// Never returns, so the checks below need no else branch. The reason carries no line number;
// parse() adds it when it catches.
[[noreturn]] void reject(const QString& reason)
{
    throw Reject{reason};
}

// The fields of one line: commas apart, blanks around an unquoted field dropped; a field
// in double quotes keeps everything inside them, "" standing for one quote.
QStringList fieldsOf(const QString& line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // One field per pass. After a comma the loop runs again even at the end of the line, so "a,"
    // gives two fields, the second empty, and a missing last value is not overlooked.
    while (true) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        QString field;
        if (i < n && line[i] == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= n)
                    reject(QStringLiteral("引用符 \" が閉じていません"));
                if (line[i] == QLatin1Char('"')) {
                    // The doubled quote must be tested before a quote is taken as the closing one:
                    // "a""b" reads as a"b.
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
                ++i;
            if (i < n && line[i] != QLatin1Char(','))
                reject(QStringLiteral("引用符の後にコンマ以外の文字があります"));
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != QLatin1Char(',')) {
                if (line[i] == QLatin1Char('"'))
                    reject(QStringLiteral("引用符で始まらない欄に引用符 \" があります"));
                ++i;
            }
            field = line.mid(start, i - start).trimmed();
        }
        fields << field;
        if (i >= n)
            return fields;
        ++i; // the comma
    }
}

// Decimal digits only, with a sign and a fraction where allowed: no blanks inside, no
// exponent, no "nan" or "inf", which a general number reader would take.
bool plainNumber(const QString& text, bool fraction)
{
    qsizetype i = 0;
    if (fraction && i < text.size() && text[i] == QLatin1Char('-'))
        ++i;
    const auto digits = [&text, &i] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i - start;
    };
    // Each call moves i past a run of digits and returns its length. A digit is required on both
    // sides of the point, so ".5" and "5." are refused.
    if (digits() == 0)
        return false;
    if (fraction && i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        if (digits() == 0)
            return false;
    }
    // Anything left over, such as a second point or a unit, leaves i short of the end.
    return i == text.size() && text.size() <= 20;
}

double degrees(const QString& text, const QString& what, double limit)
{
    if (!plainNumber(text, true))
        reject(QStringLiteral("%1「%2」が10進数ではありません").arg(what, text));
    const QByteArray latin = text.toLatin1();
    double value = 0;
    // from_chars ignores the locale, so the point is the decimal sign on every system. Requiring
    // end to be the end of the text means that no part of it is silently dropped.
    const auto [end, error] =
        std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (error != std::errc() || end != latin.constData() + latin.size() || !std::isfinite(value) ||
        std::abs(value) > limit)
        reject(QStringLiteral("%1 %2 が -%3～%3 の外にあります").arg(what, text).arg(limit));
    return value;
}

qint32 seconds(const QString& text, const QString& what)
{
    // Nine digits at most, 999999999, fit in a qint32, so toInt() below cannot overflow before the
    // value is compared with MaxSeconds.
    if (!plainNumber(text, false) || text.size() > 9)
        reject(QStringLiteral("%1「%2」が0以上の整数(秒)ではありません").arg(what, text));
    const qint32 value = text.toInt();
    if (value > MaxSeconds)
        reject(QStringLiteral("%1 %2 秒は長すぎます (最大 %3 秒)").arg(what, text).arg(MaxSeconds));
    return value;
}

// previous is the stop on the line before, or null for the first stop, and is only read during the
// call.
TripStop stopOf(const QString& line, int expectedOrder, const TripStop* previous)
{
    const QStringList fields = fieldsOf(line);
    if (fields.size() != FieldCount)
        reject(QStringLiteral("欄が %1 個あります (順番,名前,緯度,経度,到着,出発 の 6 個)")
                   .arg(fields.size()));
    TripStop stop;
    // Requiring the exact next number catches lines that are missing, doubled or out of order.
    // Leading zeros pass within three characters: "01" counts as 1.
    if (!plainNumber(fields[0], false) || fields[0].size() > 3 ||
        fields[0].toInt() != expectedOrder)
        reject(QStringLiteral("順番が「%1」です (%2 のはず)").arg(fields[0]).arg(expectedOrder));
    stop.order = expectedOrder;
    stop.name = fields[1];
    if (stop.name.isEmpty())
        reject(QStringLiteral("停留所名がありません"));
    // parse() lets tabs through because they may stand between fields, so one inside a quoted name
    // has to be caught here.
    if (stop.name.contains(QLatin1Char('\t')))
        reject(QStringLiteral("停留所名に制御文字があります"));
    if (stop.name.size() > MaxNameChars)
        reject(QStringLiteral("停留所名が %1 文字を超えています").arg(MaxNameChars));
    stop.latitude = degrees(fields[2], QStringLiteral("緯度"), 90);
    stop.longitude = degrees(fields[3], QStringLiteral("経度"), 180);
    stop.arrival = seconds(fields[4], QStringLiteral("到着"));
    stop.departure = seconds(fields[5], QStringLiteral("出発"));
    // This check and the two after it keep times from running backwards along the trip: arrival <=
    // departure <= next arrival, equal times allowed. As seconds() admits no negative value, the
    // first stop's arrival must be 0 as well.
    if (stop.departure < stop.arrival)
        reject(QStringLiteral("出発 %1 秒が到着 %2 秒より前です")
                   .arg(stop.departure)
                   .arg(stop.arrival));
    if (!previous && stop.departure != 0)
        reject(QStringLiteral("最初の停留所の出発は 0 秒です (%1 秒ではなく)").arg(stop.departure));
    if (previous && stop.arrival < previous->departure)
        reject(QStringLiteral("到着 %1 秒が前の停留所の出発 %2 秒より前です")
                   .arg(stop.arrival)
                   .arg(previous->departure));
    return stop;
}

} // namespace

QString message(const Refusal<QString>& refusal)
{
    // Lines count from 1, so a where of 0 means the refusal concerns the file as a whole and the
    // reason stands alone.
    return refusal.where > 0 ? QStringLiteral("%1行目: %2").arg(refusal.where).arg(refusal.reason)
                             : refusal.reason;
}

Read parse(QByteArrayView bytes)
{
    if (bytes.size() > MaxFileBytes) {
        return Refusal<QString>{
            QStringLiteral("%1 バイトを超える時刻表ファイルは読みません").arg(MaxFileBytes)};
    }
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    std::vector<TripStop> stops;
    // Declared outside the try block so that the catch can still name the line being read.
    int lineNumber = 0;
    try {
        qsizetype start = 0;
        while (start < body.size()) {
            // A last line without a line break runs to the end of the body; start then lands past
            // the end and the loop stops.
            qsizetype end = body.indexOf('\n', start);
            if (end < 0)
                end = body.size();
            QByteArrayView raw = body.sliced(start, end - start);
            start = end + 1;
            ++lineNumber;
            // Takes CR LF line ends too. Only one CR is removed; any other in the line is refused
            // below as a control character.
            if (raw.endsWith('\r'))
                raw.chop(1);
            if (raw.size() > MaxLineBytes)
                reject(QStringLiteral("行が %1 バイトを超えています").arg(MaxLineBytes));
            // A fresh decoder for each line ties an encoding error to the line it is in.
            // hasError() means something only after the decoding above it has run.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString line = utf8.decode(raw);
            if (utf8.hasError())
                reject(QStringLiteral("UTF-8 の文字ではないバイトがあります"));
            // A tab may stand between fields; no other control character belongs in the file.
            for (const QChar c : line) {
                if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F)
                    reject(QStringLiteral("制御文字があります"));
            }
            if (lineNumber == 1) {
                if (line.trimmed() != QLatin1String(Header))
                    reject(QStringLiteral("1行目は見出し %1 です").arg(QLatin1String(Header)));
                continue;
            }
            if (line.trimmed().isEmpty()) {
                // A last line break leaves nothing after it; an empty line inside is a fault.
                if (start >= body.size())
                    break;
                reject(QStringLiteral("空の行があります"));
            }
            if (int(stops.size()) >= MaxStops)
                reject(QStringLiteral("停留所が %1 を超えています").arg(MaxStops));
            // The pointer to the last stop stays valid although push_back may move the elements:
            // stopOf() has returned its stop before the vector grows.
            stops.push_back(
                stopOf(line, int(stops.size()) + 1, stops.empty() ? nullptr : &stops.back()));
        }
    } catch (const Reject& r) {
        return Refusal<QString>{r.reason, lineNumber};
    }
    // Still 0 only when the loop found no line at all, as in a file of nothing but a byte order
    // mark.
    if (lineNumber == 0)
        return Refusal<QString>{QStringLiteral("時刻表ファイルが空です")};
    if (stops.size() < 2)
        return Refusal<QString>{QStringLiteral("停留所が 2 つ以上必要です")};
    return stops;
}

Read readFile(const QString& path)
{
    // One byte more than allowed is asked for, so that an oversized file trips the size check in
    // parse() instead of being read as if it ended at the limit.
    const RegularFile::Read file = RegularFile::read(path, MaxFileBytes + 1);
    // The caller names the file.
    if (!file.ok())
        return Refusal<QString>{RegularFile::failureText(file.status, file.errorString)};
    return parse(file.bytes);
}

QString filePath(const QString& folder, const QString& routeNumber)
{
    // The route number goes straight before the fixed ending: route 12 has 12trip.csv.
    return DataIo::resolveFile(DataIo::withSeparator(folder) + routeNumber +
                               QStringLiteral("trip.csv"));
}

// Stops are numbered by their place in the list and stop.order is ignored, so a list that was
// edited or reordered still gets the unbroken 1, 2, 3 that stopOf() demands.
QByteArray encode(const std::vector<TripStop>& stops)
{
    QByteArray out = QByteArray(Header) + '\n';
    int order = 0;
    for (const TripStop& stop : stops) {
        // A line break or another control character would end or break the line.
        QString name = stop.name;
        for (QChar& c : name) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');
        }
        // Fixed notation matters here, as plainNumber() refuses an exponent.
        out += QString::number(++order).toUtf8() + ',' + CsvLine::quoted(name).toUtf8() + ',' +
               QByteArray::number(stop.latitude, 'f', 7) + ',' +
               QByteArray::number(stop.longitude, 'f', 7) + ',' + QByteArray::number(stop.arrival) +
               ',' + QByteArray::number(stop.departure) + '\n';
    }
    return out;
}

// Rows are compared by position, with no attempt to realign. One extra stop therefore shows up in
// every differing row after it: A, B, C against A, C reports row 2 as different and row 3 as
// absent from the fare data. An empty result means the lists agree.
QStringList compare(const std::vector<TripStop>& stops, const QStringList& fareNames)
{
    QStringList differences;
    const qsizetype rows = std::max<qsizetype>(qsizetype(stops.size()), fareNames.size());
    for (qsizetype i = 0; i < rows; ++i) {
        const int row = int(i) + 1;
        if (i >= qsizetype(stops.size()))
            differences
                << QStringLiteral("%1行目「%2」: 時刻表にありません").arg(row).arg(fareNames[i]);
        else if (i >= fareNames.size())
            differences << QStringLiteral("%1行目「%2」: 運賃データにありません")
                               .arg(row)
                               .arg(stops[i].name);
        else if (stops[i].name != fareNames[i])
            differences << QStringLiteral("%1行目: 時刻表は「%2」、運賃データは「%3」")
                               .arg(row)
                               .arg(stops[i].name, fareNames[i]);
    }
    return differences;
}

} // namespace TripFile
