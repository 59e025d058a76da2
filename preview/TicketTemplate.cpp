/*
 * Splits template text into an ordered list of pieces and later fills that list in with one stop's
 * data. parse() separates literal runs from placeholders and rejects a faulty template as a whole,
 * so expand() has no error path and simply joins the pieces in order. Date and time parts are cut
 * from the texts in the preview data; a part that cannot be read comes out empty and the rest is
 * still filled in. The name table and the Field enumeration share one order, on which parse(),
 * fieldName() and the index arithmetic in expand() depend.
 */
#include "preview/TicketTemplate.h"

#include <QStringList>

#include <array>

namespace {

// A name's position is the numeric value of its Field, because parse() and fieldName() cast
// between the two. Adding or moving a name needs the same change in the enumeration.
constexpr std::array<const char*, 13> FieldNames = {"ticket", "order",  "route", "stop", "company",
                                                    "date",   "year",   "month", "day",  "time",
                                                    "hour",   "minute", "second"};

// Year, month and day of a date text in either form the options give:
// mm-dd-yyyy (the system date) or yyyy/mm/dd (the fixed date). Empty parts otherwise.
std::array<QString, 3> dateParts(const QString& text)
{
    // Going through an int drops leading zeros, so "03" becomes "3" and only a width such as
    // {month:2} brings the zero back. A negative or non-numeric part becomes empty.
    const auto number = [](const QString& s) {
        bool ok = false;
        const int n = s.toInt(&ok);
        return ok && n >= 0 ? QString::number(n) : QString();
    };
    QStringList parts = text.split(QLatin1Char('-'));
    // The dash form carries the year last, so the parts are reordered: "04-09-2024" gives "2024",
    // "4", "9".
    if (parts.size() == 3)
        return {number(parts[2]), number(parts[0]), number(parts[1])};
    parts = text.split(QLatin1Char('/'));
    if (parts.size() == 3)
        return {number(parts[0]), number(parts[1]), number(parts[2])};
    return {};
}

// Needs exactly two colons, otherwise all three parts stay empty. "08:05:00" gives "8", "5", "0";
// one unreadable part stays empty without affecting the other two.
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
    // An empty number is a part that could not be read; padding it would show it as zeros.
    if (width <= 0 || number.isEmpty())
        return number;
    const bool negative = number.startsWith(QLatin1Char('-'));
    QString digits = negative ? number.mid(1) : number;
    // The width is a minimum and the sign is not counted: 7 at width 3 becomes 007, -7 becomes
    // -007, and 12345 stays whole.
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
        return false;
    // A new text field must be listed above, or parse() would accept a width for it.
    default:
        return true;
    }
}

std::optional<TicketTemplate> TicketTemplate::parse(const QString& text, QString* error)
{
    TicketTemplate result;
    QString literal;
    // Stores the literal run collected so far as one piece. An empty run is skipped, so adjacent
    // placeholders get no blank piece between them.
    const auto flush = [&] {
        if (!literal.isEmpty())
            result.m_pieces.push_back(Piece{literal, std::nullopt, 0});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            *error = QStringLiteral("a lone \"}\" (write \"}}\" for a brace)");
            return std::nullopt;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        // Doubled braces are tested before a placeholder is looked for, so "{{ticket}}" yields the
        // literal text {ticket}.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // The first closing brace ends the placeholder, so "{ticket}}}" is the ticket number
        // followed by one literal brace.
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) {
            *error = QStringLiteral("a placeholder without its closing \"}\"");
            return std::nullopt;
        }
        const QString inside = text.mid(i + 1, close - i - 1);
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? inside : inside.left(colon);
        std::optional<Field> field;
        // The match is exact, including case and blanks: {Ticket} is an unknown placeholder.
        for (std::size_t f = 0; f < FieldNames.size(); ++f) {
            if (name == QLatin1String(FieldNames[f]))
                field = static_cast<Field>(f);
        }
        if (!field) {
            *error = QStringLiteral("unknown placeholder {%1}").arg(name);
            return std::nullopt;
        }
        int width = 0;
        if (colon >= 0) {
            if (!isNumeric(*field)) {
                *error = QStringLiteral("{%1} is a text and takes no width").arg(name);
                return std::nullopt;
            }
            bool ok = false;
            width = inside.mid(colon + 1).toInt(&ok);
            // An empty width, as in {ticket:}, fails the conversion and is refused here too.
            if (!ok || width < 1 || width > 10) {
                *error = QStringLiteral("the width of {%1} must be 1 to 10").arg(name);
                return std::nullopt;
            }
        }
        // The text before the placeholder has to be stored first, since expand() relies on the
        // order of the pieces.
        flush();
        result.m_pieces.push_back(Piece{QString(), field, width});
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    // Text after the last placeholder is still pending here.
    flush();
    return result;
}

// Only the very same field counts: a template with {year} does not use Date. Literal pieces hold
// no field and so never match.
bool TicketTemplate::uses(Field field) const
{
    for (const Piece& piece : m_pieces) {
        if (piece.field == field)
            return true;
    }
    return false;
}

QString TicketTemplate::expand(const FarePanel::TicketPreviewData& data,
                               const QString& company) const
{
    QString out;
    // Filled at the first part that needs them and kept for the rest of the call, so
    // {year}{month}{day} splits the date text once.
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
            value = data.stopName;
            break;
        case Field::Company:
            value = company;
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
            // Works only while Year, Month and Day stay consecutive in the enumeration: Month
            // minus Year is 1, the second element of dateParts(). Hour, Minute and Second below
            // depend on the same.
            value = (*date)[static_cast<int>(*piece.field) - static_cast<int>(Field::Year)];
            break;
        case Field::Hour:
        case Field::Minute:
        case Field::Second:
            if (!time)
                time = timeParts(data.timeText);
            value = (*time)[static_cast<int>(*piece.field) - static_cast<int>(Field::Hour)];
            break;
        }
        // Text fields pass through unchanged because parse() leaves their width at 0.
        out += padded(value, piece.width);
    }
    return out;
}
