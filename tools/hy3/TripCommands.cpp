/*
 * Checks the trip file beside a fare file, and makes up a position track from a trip file. The
 * track command gathers its options and file names, reads the trip, has TrackWriter work out one
 * position a second, and saves these as NMEA and, if a third file is named, as GPX. Its failures
 * go through fail or save, which print the message, so that track itself only has to return 1.
 */
#include "TripCommands.h"

#include "base/FileSave.h"
#include "trip/TrackWriter.h"
#include "trip/TripFile.h"

#include <QFileInfo>

namespace TripCommands {

const char* const TrackHelp =
    R"(Usage: hy3 track TRIP.csv OUT.nmea [OUT.gpx] [--speed KMH] [--dwell SECONDS]

Makes up a drive along the trip of a trip file (written by hy3 gtfs beside the fare
file): the bus drives straight from stop to stop at KMH (default 30), stands SECONDS at
every stop (default 10), and its position once a second goes to OUT.nmea as NMEA
sentences ($GPRMC, $GPGGA) and, when named, to OUT.gpx as a GPX track. gpsd's test
feeder replays the NMEA file for the unit's GPS mode, e.g.
  gpsfake -c 0.5 -P 2947 OUT.nmea
(two sentences a position: -c 0.5 plays it in real time, smaller values faster).
)";

// A missing trip file is no fault and says nothing. One that cannot be read, or whose stops differ
// from stopNames, is told on out and gives false; the differences are listed one to a line.
bool checkBeside(const QString& fareFile, const QStringList& stopNames, QTextStream& out)
{
    const QFileInfo fare(fareFile);
    const QString path = TripFile::filePath(fare.absolutePath(), fare.completeBaseName());
    if (!QFileInfo::exists(path))
        return true;
    const QString name = QFileInfo(path).fileName();
    const TripFile::Read read = TripFile::readFile(path);
    if (!read.ok()) {
        out << "時刻表 " << name << ": " << TripFile::message(read.refusal()) << Qt::endl;
        return false;
    }
    const QStringList differences = TripFile::compare(read.value(), stopNames);
    if (differences.isEmpty()) {
        out << "時刻表 " << name << ": " << read.value().size()
            << " 停留所、運賃データと一行ずつ一致します" << Qt::endl;
        return true;
    }
    out << "時刻表 " << name << ": 運賃データと合いません" << Qt::endl;
    for (const QString& difference : differences)
        out << "  " << difference << Qt::endl;
    return false;
}

namespace {

int fail(QTextStream& err, const QString& message)
{
    err << "hy3: " << message << Qt::endl;
    return 1;
}

// Prints the failure itself, so a caller must not report it again.
bool save(const QString& path, const QByteArray& bytes, QTextStream& err)
{
    const FileSave::Result saved = FileSave::save(path, bytes);
    if (!saved.ok())
        fail(err, FileSave::failureText(path, saved));
    return saved.ok();
}

} // namespace

int track(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << TrackHelp;
        return 0;
    }
    QStringList files;
    TrackWriter::Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--speed") || arg == QLatin1String("--dwell")) {
            bool ok = false;
            // A missing value leaves ok false, so it gets the same message as a malformed one.
            const double value = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : 0;
            if (arg == QLatin1String("--speed")) {
                if (!ok || !(value >= 1 && value <= 200))
                    return fail(err, QStringLiteral("--speed は 1～200 (km/h) の数です"));
                options.speedKmh = value;
            } else {
                // The range test has to come before int(value): converting NaN or a number too
                // large for int is undefined. 10.0 passes, 10.5 does not.
                if (!ok || !(value >= 0 && value <= 3600) || value != int(value))
                    return fail(err, QStringLiteral("--dwell は 0～3600 (秒) の整数です"));
                options.dwellSeconds = int(value);
            }
            ++i;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return fail(err,
                        QStringLiteral("知らないオプション %1 です (hy3 track --help)").arg(arg));
        } else {
            files << arg;
        }
    }
    if (files.size() < 2 || files.size() > 3)
        return fail(
            err, QStringLiteral("hy3 track TRIP.csv OUT.nmea [OUT.gpx] です (hy3 track --help)"));
    const TripFile::Read read = TripFile::readFile(files[0]);
    if (!read.ok())
        return fail(err, QStringLiteral("%1: %2").arg(files[0], TripFile::message(read.refusal())));
    const std::vector<TrackWriter::Point> points = TrackWriter::drive(read.value(), options);
    // The NMEA file is saved first and stays when saving the GPX file then fails.
    if (!save(files[1], TrackWriter::nmea(points), err))
        return 1;
    if (files.size() == 3 &&
        !save(files[2],
              TrackWriter::gpx(read.value(), points, QFileInfo(files[0]).completeBaseName()), err))
        return 1;
    // One position stands for one second, so points.size() serves as both figures.
    out << files[1] << (files.size() == 3 ? QStringLiteral("、") + files[2] : QString()) << ": "
        << read.value().size() << " 停留所を時速 " << options.speedKmh << " km で " << points.size()
        << " 秒 (" << points.size() << " 位置)" << Qt::endl;
    return 0;
}

} // namespace TripCommands
