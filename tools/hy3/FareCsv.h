#pragma once

#include "route/RouteRow.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Fare data as comma-separated text: a header line "name,ticket,v1,...,v150", then one
// line per stop. Short lines are padded with 0; an empty field is 0.
namespace FareCsv {

struct Parsed
{
    std::vector<RouteRow> rows;
    std::vector<int> lines; // the line of the text each row comes from, from 1
    QString error;          // names the line and column; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads UTF-8 (with or without a byte-order mark) or, when the bytes are not valid
// UTF-8, code page 932.
Parsed parse(const QByteArray& bytes);

// Writes UTF-8 text with all 150 value columns. Fails, naming the row, for a name that
// holds a line break (it could not be read back).
QByteArray write(const std::vector<RouteRow>& rows, QString* error);

} // namespace FareCsv
