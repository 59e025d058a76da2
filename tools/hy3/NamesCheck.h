#pragma once

#include <QStringList>
#include <QTextStream>

// hy3's part of the names file <route>names.csv: the check of a fare file reads the names
// file beside it, as the unit does at a route set.
namespace NamesCheck {

// When a names file lies beside fareFile (the route number's "names.csv" in its folder),
// reads it and says on out how many rows it gives, every row the unit would leave out and
// why, and every name that is no stop of the fare file. Returns false when it is there and
// has any of those; true when it is whole, or when there is none (nothing is said then).
bool checkBeside(const QString& fareFile, const QStringList& stopNames, QTextStream& out);

} // namespace NamesCheck
