#pragma once

#include <QStringList>
#include <QTextStream>

// hy3 gtfs: makes a route of a GTFS(-JP) feed into a fare file and a broadcast file, or
// lists the feed's routes.
namespace GtfsCommand {

extern const char* const Help;

// Runs the command on its arguments (those after "gtfs"); the exit code.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace GtfsCommand
