/*
 * Simulates a drive and writes it out as text. drive() first lays the trip out as consecutive
 * stretches of standing and driving on one time axis, then samples that axis at a fixed interval.
 * The resulting points feed either nmea() or gpx(), which do no motion calculation of their own
 * beyond converting units and formats.
 */
#include "trip/TrackWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TrackWriter {

namespace {

constexpr double KnotsPerKmh = 1.0 / 1.852;

double bearingDegrees(const GeoPoint& a, const GeoPoint& b)
{
    const double toRad = std::numbers::pi / 180.0;
    const double lat1 = a.latitude * toRad;
    const double lat2 = b.latitude * toRad;
    const double dLon = (b.longitude - a.longitude) * toRad;
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x =
        std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    const double bearing = std::atan2(y, x) / toRad;
    // atan2 gives -180 to 180, while a course runs from 0 to 360: due west comes out as -90 and
    // becomes 270.
    return bearing < 0 ? bearing + 360 : bearing;
}

// One stretch of the drive: standing at a stop, or driving from one to the next.
struct Stretch
{
    double startSeconds;
    double seconds;
    GeoPoint from;
    GeoPoint to;
    double speedKmh; // 0 while standing
    double course;
};

// "ddmm.mmmmm,N" or "dddmm.mmmmm,E", as NMEA writes a coordinate.
QByteArray coordinate(double degrees, int degreeDigits, char positive, char negative)
{
    // The sign is read before abs() removes it; from here on only the letter carries it.
    const char hemisphere = degrees < 0 ? negative : positive;
    degrees = std::abs(degrees);
    int whole = int(degrees);
    double minutes = (degrees - whole) * 60;
    // Rounded to five decimals first, so 59.999996 minutes becomes the next degree.
    minutes = std::round(minutes * 1e5) / 1e5;
    if (minutes >= 60) {
        minutes -= 60;
        ++whole;
    }
    // Both parts have fixed widths, since the reader splits degrees from minutes by position.
    // Eight characters are two digits, the point and five decimals: 139.05 degrees is 139 and 3
    // minutes, written 13903.00000.
    return QByteArray::number(whole).rightJustified(degreeDigits, '0') +
           QByteArray::number(minutes, 'f', 5).rightJustified(8, '0') + ',' + hemisphere;
}

QByteArray sentence(const QByteArray& body)
{
    // The checksum is the XOR of the characters between "$" and "*", both left out, written as two
    // hexadecimal digits.
    quint8 sum = 0;
    for (const char c : body)
        sum ^= quint8(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray escapeXml(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

std::vector<Point> drive(const std::vector<TripStop>& stops, const Options& options)
{
    std::vector<Point> points;
    // Written as !(speed > 0) so that NaN is refused too; a plain speed <= 0 would let it through.
    if (stops.empty() || !(options.speedKmh > 0) || options.intervalSeconds <= 0)
        return points;
    std::vector<Stretch> stretches;
    double t = 0;
    const double metresPerSecond = options.speedKmh / 3.6;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const GeoPoint here{stops[i].latitude, stops[i].longitude};
        const double course =
            stretches.empty() ? 0 : stretches.back().course; // standing keeps the last course
        // The last stop gets its standing stretch as well, because the loop breaks only after
        // this; its dwell counts towards the length of the drive.
        stretches.push_back({t, double(std::max(0, options.dwellSeconds)), here, here, 0, course});
        t += std::max(0, options.dwellSeconds);
        if (i + 1 == stops.size())
            break;
        const GeoPoint there{stops[i + 1].latitude, stops[i + 1].longitude};
        const double seconds = Geo::distanceMetres(here, there) / metresPerSecond;
        stretches.push_back(
            {t, seconds, here, there, options.speedKmh, bearingDegrees(here, there)});
        t += seconds;
    }
    std::size_t s = 0;
    for (qint64 k = 0;; ++k) {
        // Multiplied out from k rather than summed up, so rounding errors do not build up over a
        // long drive.
        const double at = double(k) * options.intervalSeconds;
        // The small tolerance keeps the final sample when rounding has left t a hair below a whole
        // interval.
        if (at > t + 1e-9)
            break;
        // A moment on a boundary belongs to the later stretch: with a dwell of 10 s, second 10 is
        // the start of the drive, at fraction 0. Stretches of no length are stepped over, and the
        // last one is never left.
        while (s + 1 < stretches.size() && at >= stretches[s].startSeconds + stretches[s].seconds)
            ++s;
        const Stretch& stretch = stretches[s];
        // A last stretch of no length would divide by zero; it counts as finished.
        const double f = stretch.seconds > 0
                             ? std::clamp((at - stretch.startSeconds) / stretch.seconds, 0.0, 1.0)
                             : 1.0;
        points.push_back({Geo::between(stretch.from, stretch.to, f),
                          options.start.addMSecs(qint64(std::llround(at * 1000))), stretch.speedKmh,
                          stretch.course});
    }
    return points;
}

QByteArray nmea(const std::vector<Point>& points)
{
    QByteArray out;
    for (const Point& p : points) {
        const QDateTime utc = p.time.toUTC();
        // Nine characters keep hundredths and cut the thousandths: 09:00:01.250 becomes 090001.25.
        const QByteArray time =
            utc.time().toString(QStringLiteral("HHmmss.zzz")).left(9).toLatin1();
        const QByteArray date = utc.date().toString(QStringLiteral("ddMMyy")).toLatin1();
        const QByteArray lat = coordinate(p.place.latitude, 2, 'N', 'S');
        const QByteArray lon = coordinate(p.place.longitude, 3, 'E', 'W');
        // RMC carries speed in knots, so 30 km/h is written as 16.20.
        out += sentence("GPRMC," + time + ",A," + lat + ',' + lon + ',' +
                        QByteArray::number(p.speedKmh * KnotsPerKmh, 'f', 2) + ',' +
                        QByteArray::number(p.courseDegrees, 'f', 1) + ',' + date + ",,,A");
        // GGA has neither date nor speed; it repeats the time and place of the RMC before it. Fix
        // quality, satellite count and heights are fixed made-up values.
        out += sentence("GPGGA," + time + ',' + lat + ',' + lon + ",1,08,1.0,10.0,M,40.0,M,,");
    }
    return out;
}

QByteArray gpx(const std::vector<TripStop>& stops, const std::vector<Point>& points,
               const QString& name)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<gpx version=\"1.1\" creator=\"karimoa\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    const auto place = [](double lat, double lon) {
        return "lat=\"" + QByteArray::number(lat, 'f', 7) + "\" lon=\"" +
               QByteArray::number(lon, 'f', 7) + '"';
    };
    // The GPX schema wants way points before tracks, so this order must stay.
    for (const TripStop& stop : stops)
        out += "  <wpt " + place(stop.latitude, stop.longitude) + "><name>" + escapeXml(stop.name) +
               "</name></wpt>\n";
    out += "  <trk>\n    <name>" + escapeXml(name) + "</name>\n    <trkseg>\n";
    for (const Point& p : points)
        out += "      <trkpt " + place(p.place.latitude, p.place.longitude) + "><time>" +
               p.time.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "</time></trkpt>\n";
    out += "    </trkseg>\n  </trk>\n</gpx>\n";
    return out;
}

} // namespace TrackWriter
