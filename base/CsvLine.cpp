/*
 * Splits a line into fields in one pass over its characters, and quotes a field so that split()
 * gives it back unchanged.
 */
#include "base/CsvLine.h"

namespace CsvLine {

Fields split(const QString& line)
{
    Fields out;
    QString field;
    bool quoted = false;   // this field opened with a quote
    bool inQuotes = false; // and its quote is not closed yet
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += c;
                // Steps over the second quote of the pair, which would otherwise close the field.
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u',') {
            out.fields << field;
            out.quoted << quoted;
            field.clear();
            // Lets the next field open with a quote; while it is true, later quotes are plain
            // text: "a"b"c gives ab"c.
            quoted = false;
        } else if (c == u'"' && !quoted && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            inQuotes = true;
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        out.closed = false;
        return out;
    }
    // No comma ends the last field, so an empty line gives one empty field.
    out.fields << field;
    out.quoted << quoted;
    return out;
}

QString quoted(const QString& field)
{
    if (!field.contains(u',') && !field.contains(u'"') && field.trimmed() == field)
        return field;
    QString q = field;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

} // namespace CsvLine
