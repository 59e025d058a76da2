/*
 * Turns announcements into the bytes of the broadcast file: each text is cleaned, then encoded,
 * and the first one without an exact form ends the work with no bytes returned.
 */
#include "gtfs/BroadcastFile.h"

#include "route/FareFile.h"

namespace BroadcastFile {

QString cleanText(const QString& text)
{
    QString clean = text;
    // The pair goes first so that CR LF becomes one blank; the two replacements below would make
    // two of it.
    clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.remove(QLatin1Char('"'));
    return clean.trimmed();
}

std::optional<QByteArray> encode(const std::vector<Line>& lines, QString* error)
{
    QByteArray out;
    int number = 0;
    for (const Line& line : lines) {
        ++number;
        const QString text = cleanText(line.text);
        // Stop names take the same exact test: a text must come back as it was written.
        const std::optional<QByteArray> bytes = FareFile::encodeName(text);
        if (!bytes) {
            *error = QStringLiteral("announcement %1 \"%2\" has no Shift-JIS form")
                         .arg(number)
                         .arg(text);
            return std::nullopt;
        }
        // The quotes need no escaping inside, because cleanText() has already removed those in the
        // text.
        if (text.contains(QLatin1Char(',')))
            out += '"' + *bytes + '"';
        else
            out += *bytes;
        out += ',' + QByteArray::number(line.dataFlag) + ',' + QByteArray::number(line.soundFlag) +
               "\r\n";
    }
    return out;
}

} // namespace BroadcastFile
