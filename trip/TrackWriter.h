#pragma once

#include "trip/Geo.h"
#include "trip/TripFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// A made-up drive along a trip, for trying the GPS mode without a bus: the bus drives in a
// straight line from stop to stop at a steady speed, stands at each stop for a while, and
// its position is written once a second as NMEA sentences (which a GPS receiver sends,
// and gpsd's own test feeder replays) or as a GPX track (which maps show).
namespace TrackWriter {

struct Options
{
    double speedKmh = 30;
    int dwellSeconds = 10; // at every stop but the last
    int intervalSeconds = 1;
    QDateTime start = QDateTime(QDate(2024, 4, 1), QTime(9, 0), Qt::UTC);
};

struct Point
{
    GeoPoint place;
    QDateTime time;      // UTC
    double speedKmh = 0; // over the ground
    double courseDegrees = 0;
};

// The drive's positions, one every interval from the first stop to the last. Empty for a
// speed or interval that is not above zero.
std::vector<Point> drive(const std::vector<TripStop>& stops, const Options& options);

// $GPRMC and $GPGGA sentences, one pair per position, CR LF line ends.
QByteArray nmea(const std::vector<Point>& points);

// A GPX 1.1 document with the stops as way points and the drive as one track.
QByteArray gpx(const std::vector<TripStop>& stops, const std::vector<Point>& points,
               const QString& name);

} // namespace TrackWriter
