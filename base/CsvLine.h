#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One line of the comma-separated files a person may edit beside a route (the fare table,
// the stop names, the trip): fields apart by commas, a field in double quotes may hold
// commas, and "" inside the quotes stands for one quote.
namespace CsvLine {

struct Fields
{
    QStringList fields; // as written, blanks outside quotes kept
    QList<bool> quoted; // whether each field was in quotes
    bool closed = true; // false: a quote is not closed; fields then ends before that field
};

// Splits a line. A quote opens a field where nothing but blanks came before it in that
// field (the blanks are dropped); what follows the closing quote, up to the comma, is kept
// as part of the field.
Fields split(const QString& line);

// A field as written: in double quotes, with its quotes doubled, when it holds a comma, a
// quote or blanks at either end; else as it is.
QString quoted(const QString& field);

} // namespace CsvLine
