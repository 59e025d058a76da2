#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// hy3's part of the trip file <route>trip.csv: the check of a fare file looks at the trip
// file beside it, and "hy3 track" makes a drive along a trip for trying the GPS mode.
namespace TripCommands {

// When a trip file lies beside fareFile (the route number's "trip.csv" in its folder),
// reads it and holds it against the fare file's stop names, row by row, and says so on
// out. Returns false when it is there and cannot be read or does not match; true when it
// matches or there is none (nothing is said then).
bool checkBeside(const QString& fareFile, const QStringList& stopNames, QTextStream& out);

// hy3 track TRIP.csv OUT.nmea [OUT.gpx] [--speed KMH] [--dwell SECONDS]
int track(const QStringList& args, QTextStream& out, QTextStream& err);

extern const char* const TrackHelp;

} // namespace TripCommands
