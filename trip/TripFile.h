#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// One stop of a trip as the bus runs it: where the stop is and when the bus is there.
struct TripStop
{
    int order = 0;        // 1 for the first stop; the fare file's row of the stop
    QString name;         // as the fare file writes it
    double latitude = 0;  // degrees north, WGS 84
    double longitude = 0; // degrees east
    qint32 arrival = 0;   // seconds after the trip's first departure
    qint32 departure = 0; // the same; never before the arrival

    friend bool operator==(const TripStop&, const TripStop&) = default;
};

// The trip file <route>trip.csv, which lies beside the route's fare file: one stop a line,
// in the order of the fare file's rows, UTF-8 text with the header
//   order,name,latitude,longitude,arrival,departure
// The name is quoted ("..", with "" for a quote inside) when it holds a comma, a quote or
// blanks at either end. Coordinates are decimal degrees; times are whole seconds after the
// trip's first departure, so the first stop departs at 0 and every time lies at or after
// the one before it.
namespace TripFile {

// Far beyond any real trip: a fare file holds at most 301 stops, and a trip longer than
// two days is not a bus trip.
constexpr qint64 MaxFileBytes = 256 * 1024;
constexpr int MaxStops = 301;
constexpr int MaxLineBytes = 1024;
constexpr int MaxNameChars = 100;
constexpr qint32 MaxSeconds = 48 * 3600;

extern const char* const Header;

// What reading a trip file gave: its stops, or why not (the reason's own words) and
// where (the line, from 1; 0 for the file as a whole).
using Read = Result<std::vector<TripStop>, QString>;

// "3行目: ..." or the reason alone for the file as a whole.
QString message(const Refusal<QString>& refusal);

// Reads a trip from its bytes. Never throws; every refusal names its line.
Read parse(QByteArrayView bytes);

// Reads the file at path: only a regular file, at most MaxFileBytes of it.
Read readFile(const QString& path);

// folder + route number + "trip.csv", or a case-insensitive match of that name in the
// folder; an empty folder means the working folder.
QString filePath(const QString& folder, const QString& routeNumber);

// The file's bytes, LF line ends, coordinates with seven decimals (about a centimetre).
QByteArray encode(const std::vector<TripStop>& stops);

// Each difference between a trip and the stop names of a fare file, row by row, as a
// line for a person: a row whose names differ, or the rows one of them lacks. Empty when
// they match.
QStringList compare(const std::vector<TripStop>& stops, const QStringList& fareNames);

} // namespace TripFile
