/*
 * Turns a template text into a list of literal and placeholder pieces once, then fills that list
 * in for each stop. parse resolves the escapes, field names and widths and refuses a bad template,
 * so expand has no error path and leaves a value it cannot work out empty. Date and time fields
 * are cut out of the texts in the stop's data by the helpers at the top, which also work out
 * weekday and era. longestExpansion walks the same pieces without any data, so a new field needs a
 * case there as well as in expand.
 */
#include "preview/TicketTemplate.h"

#include <QDate>
#include <QStringList>

#include <array>

namespace {

// Indexed by the value of Field, in both directions: fieldName looks a name up by it, and parse
// casts the matching index back to a Field. Reordering one list without the other would silently
// swap placeholders.
constexpr std::array<const char*, 16> FieldNames = {
    "ticket", "order", "route", "stop",   "company", "date",    "year", "month",
    "day",    "time",  "hour",  "minute", "second",  "weekday", "era",  "era-year"};

// The eras of the Japanese calendar since the calendar became the Gregorian one, each from
// its first day.
struct Era
{
    QDate first;
    const char16_t* name;
};
// Newest first, because eraOf takes the first entry that does not start after the date.
const std::array<Era, 5> Eras = {{{QDate(2019, 5, 1), u"令和"},
                                  {QDate(1989, 1, 8), u"平成"},
                                  {QDate(1926, 12, 25), u"昭和"},
                                  {QDate(1912, 7, 30), u"大正"},
                                  {QDate(1873, 1, 1), u"明治"}}};

// Year, month and day of a date text in either form the options give:
// mm-dd-yyyy (the system date) or yyyy/mm/dd (the fixed date). Empty parts otherwise.
std::array<QString, 3> dateParts(const QString& text)
{
    // Going through a number drops leading zeros, so "05" becomes "5" and the zeros shown depend
    // only on the placeholder's width. A part that is no number becomes empty and leaves the other
    // two usable.
    const auto number = [](const QString& s) {
        bool ok = false;
        const int n = s.toInt(&ok);
        return ok && n >= 0 ? QString::number(n) : QString();
    };
    QStringList parts = text.split(QLatin1Char('-'));
    // Both forms end up as year, month, day: "05-01-2019" and "2019/05/01" each give 2019, 5, 1.
    if (parts.size() == 3)
        return {number(parts[2]), number(parts[0]), number(parts[1])};
    parts = text.split(QLatin1Char('/'));
    if (parts.size() == 3)
        return {number(parts[0]), number(parts[1]), number(parts[2])};
    return {};
}

// The date of a date text in either form; invalid when it is no real date.
QDate dateOf(const std::array<QString, 3>& parts)
{
    // An empty part would read as 0 below; the default QDate returned here is invalid, as is the
    // one built from an impossible day such as 2/30.
    if (parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty())
        return {};
    return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

// Null for an invalid date or one before the oldest entry. 2019-04-30 fails the first entry and
// matches the second, which starts in 1989.
const Era* eraOf(const QDate& date)
{
    for (const Era& era : Eras) {
        if (date.isValid() && date >= era.first)
            return &era;
    }
    return nullptr;
}

std::array<QString, 3> timeParts(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return {};
    std::array<QString, 3> out;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (ok && n >= 0)
            out[i] = QString::number(n);
    }
    return out;
}

// Zero-pads a decimal number to width digits after its sign.
QString padded(const QString& number, int width)
{
    // An empty value stays empty, so {year:4} with an unreadable date prints nothing instead of
    // 0000.
    if (width <= 0 || number.isEmpty())
        return number;
    const bool negative = number.startsWith(QLatin1Char('-'));
    QString digits = negative ? number.mid(1) : number;
    // Longer numbers are never cut, and the sign is not counted: -5 at width 3 becomes -005.
    if (digits.size() < width)
        digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString TicketTemplate::fieldName(Field field)
{
    return QString::fromLatin1(FieldNames[static_cast<std::size_t>(field)]);
}

bool TicketTemplate::isNumeric(Field field)
{
    switch (field) {
    case Field::Stop:
    case Field::Company:
    case Field::Date:
    case Field::Time:
    case Field::Weekday:
    case Field::Era:
        return false;
    // A field added to the enum counts as numeric, and so accepts a width, unless it is listed
    // above.
    default:
        return true;
    }
}

std::optional<TicketTemplate> TicketTemplate::parse(const QString& text, QString* error)
{
    TicketTemplate result;
    QString literal;
    // Stores the literal text gathered so far as one piece. It has to run before each placeholder
    // is added and once after the loop, or text would end up out of order or lost.
    const auto flush = [&] {
        if (!literal.isEmpty())
            result.m_pieces.push_back(Piece{literal, std::nullopt, 0});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('}')) {
            // Doubled braces stand for one brace of text: {{ticket}} comes out as {ticket} and is
            // not filled in.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            *error = QStringLiteral("閉じる「}」だけがあります（括弧そのものは「}}」と書きます）");
            return std::nullopt;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // The first closing brace ends the placeholder, so doubling has no meaning inside one.
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) {
            *error = QStringLiteral("差し込みの「{」を閉じる「}」がありません");
            return std::nullopt;
        }
        const QString inside = text.mid(i + 1, close - i - 1);
        // For {route:3} the name is "route" and the width text "3". Without a colon the whole
        // inside is the name, and {} is refused as an unknown one.
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? inside : inside.left(colon);
        std::optional<Field> field;
        for (std::size_t f = 0; f < FieldNames.size(); ++f) {
            if (name == QLatin1String(FieldNames[f]))
                field = static_cast<Field>(f);
        }
        if (!field) {
            *error = QStringLiteral("知らない差し込み {%1} です").arg(name);
            return std::nullopt;
        }
        int width = 0;
        if (colon >= 0) {
            if (!isNumeric(*field)) {
                *error = QStringLiteral("{%1} は文字なので桁数を付けられません").arg(name);
                return std::nullopt;
            }
            bool ok = false;
            width = inside.mid(colon + 1).toInt(&ok);
            // A colon with nothing after it fails here too, since an empty text does not convert.
            if (!ok || width < 1 || width > 10) {
                *error = QStringLiteral("{%1} の桁数は 1 から 10 です").arg(name);
                return std::nullopt;
            }
        }
        flush();
        result.m_pieces.push_back(Piece{QString(), field, width});
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    flush();
    return result;
}

bool TicketTemplate::uses(Field field) const
{
    for (const Piece& piece : m_pieces) {
        // A literal piece has no field and so compares unequal to every Field.
        if (piece.field == field)
            return true;
    }
    return false;
}

QString TicketTemplate::expand(const FarePanel::TicketPreviewData& data,
                               const QString& company) const
{
    QString out;
    // Split at the first piece that needs them and reused by later ones, so a template without
    // such fields never parses the texts.
    std::optional<std::array<QString, 3>> date;
    std::optional<std::array<QString, 3>> time;
    for (const Piece& piece : m_pieces) {
        if (!piece.field) {
            out += piece.literal;
            continue;
        }
        QString value;
        switch (*piece.field) {
        case Field::Ticket:
            value = QString::number(data.ticketNo);
            break;
        case Field::Order:
            value = QString::number(data.nIndex);
            break;
        case Field::Route:
            value = QString::number(data.routeNumber);
            break;
        case Field::Stop:
            value = data.stopName.left(MaxNameChars);
            break;
        case Field::Company:
            value = company.left(MaxNameChars);
            break;
        case Field::Date:
            value = data.dateText;
            break;
        case Field::Time:
            value = data.timeText;
            break;
        case Field::Year:
        case Field::Month:
        case Field::Day:
            if (!date)
                date = dateParts(data.dateText);
            // Relies on Year, Month and Day being neighbours in Field, in the order dateParts
            // returns: Month gives index 1.
            value = (*date)[static_cast<int>(*piece.field) - static_cast<int>(Field::Year)];
            break;
        case Field::Hour:
        case Field::Minute:
        case Field::Second:
            if (!time)
                time = timeParts(data.timeText);
            // The same holds for Hour, Minute and Second and the order of timeParts.
            value = (*time)[static_cast<int>(*piece.field) - static_cast<int>(Field::Hour)];
            break;
        case Field::Weekday:
        case Field::Era:
        case Field::EraYear: {
            if (!date)
                date = dateParts(data.dateText);
            const QDate day = dateOf(*date);
            const Era* era = eraOf(day);
            // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one. The era year
            // counts calendar years from the era's first: 2019-04-30 gives 2019 - 1989 + 1 = 31,
            // and the next day gives 1.
            if (*piece.field == Field::Weekday && day.isValid())
                value = QString(QStringLiteral("月火水木金土日").at(day.dayOfWeek() - 1));
            else if (*piece.field == Field::Era && era)
                value = QString::fromUtf16(era->name);
            else if (*piece.field == Field::EraYear && era)
                value = QString::number(day.year() - era->first.year() + 1);
            break;
        }
        }
        out += padded(value, piece.width);
    }
    return out;
}

int TicketTemplate::longestExpansion(int nameChars) const
{
    int chars = 0;
    for (const Piece& piece : m_pieces) {
        if (!piece.field) {
            chars += int(piece.literal.size());
            continue;
        }
        int longest = 0;
        switch (*piece.field) {
        case Field::Ticket:
            longest = 6; // -32768
            break;
        case Field::Order:
            longest = 5;
            break;
        case Field::Route:
            longest = 10; // a whole number of 32 bits
            break;
        case Field::Stop:
        case Field::Company:
            // Capped like the cut in expand, so a larger nameChars does not raise the count.
            longest = qMin(nameChars, int(MaxNameChars));
            break;
        case Field::Date:
            longest = 10;
            break;
        case Field::Time:
            longest = 8;
            break;
        case Field::Year:
        case Field::EraYear:
            longest = 4;
            break;
        case Field::Era:
        case Field::Month:
        case Field::Day:
        case Field::Hour:
        case Field::Minute:
        case Field::Second:
            longest = 2;
            break;
        case Field::Weekday:
            longest = 1;
            break;
        }
        // A width smaller than the longest value does not shorten it, as padding never cuts:
        // {order:3} counts 5.
        chars += qMax(longest, piece.width);
    }
    return chars;
}
