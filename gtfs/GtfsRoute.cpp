/*
 * Turns a feed's names into a route number, announcement lines and stop names that the unit's
 * files can hold. The functions share no state. A stop name goes through unitText, which blanks
 * control characters and then takes the code page 932 forms, and after that through StopNameCells.
 * A character that cannot be encoded is left in the text and reported, so the decision about such
 * a name stays with the caller. announcements() joins the names it is given as they stand.
 */
#include "gtfs/GtfsRoute.h"

#include "base/Cp932.h"
#include "route/FareFile.h"
#include "route/StopNameCells.h"

#include <QRegularExpression>

#include <algorithm>

namespace GtfsRoute {

namespace {

constexpr int MaxRouteNumber = 99999; // five digits on the entry face

bool isControl(char16_t u)
{
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F);
}

} // namespace

std::optional<int> routeNumber(const QString& shortName, const QString& longName)
{
    // QChar::digitValue reads full-width digits as well as ASCII ones.
    const auto numberAt = [](const QString& s, qsizetype from) -> std::optional<int> {
        qint64 value = 0;
        qsizetype i = from;
        // digitValue() alone would also take characters such as ², which have a digit value but
        // are not decimal digits; isDigit() keeps those out.
        while (i < s.size() && s[i].digitValue() >= 0 && s[i].isDigit()) {
            value = value * 10 + s[i].digitValue();
            // Tested after every digit, so a long run of digits stops here before value could
            // overflow. Leading zeros do no harm: "000012" gives 12, while "100000" gives nothing.
            if (value > MaxRouteNumber)
                return std::nullopt;
            ++i;
        }
        if (i == from)
            return std::nullopt;
        return int(value);
    };
    for (qsizetype i = 0; i < shortName.size(); ++i) {
        // The first digit settles the matter: "急行12" gives 12, and a number that is too large
        // gives nothing instead of falling back to the long name.
        if (shortName[i].isDigit())
            return numberAt(shortName, i);
    }
    qsizetype start = 0;
    while (start < longName.size() && longName[start].isSpace())
        ++start;
    // A long name counts only when the number comes first after blanks; "大学線 2" gives nothing, as
    // the 2 may be part of the name.
    return numberAt(longName, start);
}

QString spokenRouteName(const QString& shortName, const QString& longName)
{
    const QString name = shortName.trimmed();
    if (!name.isEmpty()) {
        const bool digits =
            std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
        // all_of is true for an empty text too, hence the isEmpty() test before it. "急行12" is not
        // all digits and is spoken as it stands.
        return digits ? name + QStringLiteral("系統") : name;
    }
    QString spoken = longName.trimmed();
    // "3: 駅前・大学線 (駅前→大学)" is spoken as "駅前・大学線".
    static const QRegularExpression leadingNumber(
        QStringLiteral("^[0-9０-９]+\\s*[:：.．\\-－]?\\s*"));
    static const QRegularExpression trailingNote(QStringLiteral("\\s*[(（][^()（）]*[)）]$"));
    spoken.remove(leadingNumber);
    // The pattern is tied to the end of the text, so it relies on the trimming above: a blank
    // after the closing bracket would keep the note in the name.
    spoken.remove(trailingNote);
    return spoken.trimmed();
}

std::vector<AnnouncementRow> announcements(const QString& routeName, const QString& destination,
                                           const std::vector<QString>& spokenNames)
{
    std::vector<AnnouncementRow> lines;
    QString first = QStringLiteral("このバスは、");
    if (!routeName.isEmpty())
        first += routeName + QStringLiteral("、");
    first += destination + QStringLiteral("行きです。");
    lines.push_back({first, 0, 0});
    // Starts at 1 because the first name is where the trip begins. Names A, B, C give the opening
    // line, "次は、Bです。" and "次は、終点、Cです。"; a single name gives the opening line alone.
    for (std::size_t k = 1; k < spokenNames.size(); ++k) {
        const bool last = k + 1 == spokenNames.size();
        const QString text = QStringLiteral("次は、") +
                             (last ? QStringLiteral("終点、") : QString()) + spokenNames[k] +
                             QStringLiteral("です。");
        lines.push_back({text, 1, 1});
    }
    return lines;
}

UnitText unitText(const QString& feedText)
{
    UnitText out{feedText};
    QString& text = out.text;
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c.unicode()); })) {
        // The pair goes first, so that a Windows line break becomes one blank; the loop below
        // would make two of it.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        for (QChar& c : text) {
            if (isControl(c.unicode()))
                c = QLatin1Char(' ');
        }
        out.cleaned = true;
    }
    // Feeds written on other systems hold the JIS forms 〜 and − where code page 932 reads
    // the same bytes as ～ and －: the text takes the form that the unit's files give back.
    if (const std::optional<QString> stored = Cp932::readBack(text)) {
        if (*stored != text) {
            text = *stored;
            out.adjusted = true;
        }
        out.encodable = true;
    }
    return out;
}

StopName stopName(const QString& feedName)
{
    const UnitText text = unitText(feedName);
    StopName out{StopNameCells::madeWhole(text.text), text.cleaned, text.adjusted, false, {}};
    out.madeWhole = out.name != text.text;
    if (!text.encodable)
        out.withoutShiftJis = characterWithoutShiftJis(out.name);
    return out;
}

QString characterWithoutShiftJis(const QString& text)
{
    if (FareFile::encodeName(text))
        return {};
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested and returned as one character, since half of it could never
        // be encoded. A surrogate without its partner is taken alone.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        if (!FareFile::encodeName(character))
            return character;
    }
    return {};
}

} // namespace GtfsRoute
