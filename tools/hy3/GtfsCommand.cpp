#include "GtfsCommand.h"

#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRoute.h"

#include "route/FareFile.h"
#include "speech/BroadcastFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <optional>

namespace GtfsCommand {

const char* const Help =
    R"(Usage: hy3 gtfs FEED OUT_FOLDER --route ROUTE [--direction 0|1] [--trip TRIP_ID] [--number N]
       hy3 gtfs FEED --list

Makes one route of a GTFS-JP feed (its ZIP file, or a folder of its .txt tables) into a
fare file N.hy3 and a broadcast file Ntp.csv in OUT_FOLDER.

  --route ROUTE    a route_id, or a route_short_name that only one route has
  --direction D    direction_id of the trips to choose from (default 0)
  --trip TRIP_ID   use this trip; otherwise the route's trip in the direction with the
                   most stops (among equals the smallest trip_id)
  --number N       route number of the files (0 to 99999); by default the number in the
                   route's short name, else the number its long name starts with
  --list           list the routes: route_id, short and long name, trips per direction

The trip's stops are the rows, in stop_sequence order. Ticket numbers follow the fares: a
stop shares the previous stop's number when its fares to every later stop are the same,
else it takes the next one (at most 24). At each stop, cell t shows the fare from the
first stop of ticket t, taken from fare_rules.txt and fare_attributes.txt. The broadcast
file announces the route and its destination, then "次は、…です。" for every further stop,
spoken by the ja-Hrkt readings of translations.txt where the feed gives them.
Nothing is written when anything is missing or does not fit; the error says what.
)";

namespace {

int fail(QTextStream& err, const QString& message)
{
    err << "hy3: " << message << Qt::endl;
    return 1;
}

int listRoutes(const GtfsFeed& feed, QTextStream& out, QTextStream& err)
{
    QString error;
    const auto routes = GtfsRoute::list(feed, &error);
    if (!routes)
        return fail(err, error);
    out << "route_id\tshort_name\tlong_name\tdirection 0\tdirection 1\n";
    for (const GtfsRoute::Summary& r : *routes)
        out << r.id << '\t' << r.shortName << '\t' << r.longName << '\t' << r.trips[0] << '\t'
            << r.trips[1] << '\n';
    out << routes->size() << " routes\n";
    out.flush();
    return 0;
}

// A target that is absent or a plain file; a link or anything else is never replaced.
bool writable(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        *error = QStringLiteral("%1: not a regular file; nothing written").arg(path);
        return false;
    }
    return true;
}

// Writes both files or, as far as the file system allows, neither: each goes to a
// temporary file first, and both are complete before either is renamed into place.
bool writeBoth(const QString& folder, int number, const QByteArray& fareFile,
               const QByteArray& broadcastFile, QStringList* written, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1: cannot make the folder").arg(folder);
        return false;
    }
    const QString farePath = QDir(folder).filePath(QStringLiteral("%1.hy3").arg(number));
    const QString broadcastPath = QDir(folder).filePath(QStringLiteral("%1tp.csv").arg(number));
    if (!writable(farePath, error) || !writable(broadcastPath, error))
        return false;
    QSaveFile fare(farePath);
    QSaveFile broadcast(broadcastPath);
    for (auto [file, bytes] :
         {std::pair{&fare, &fareFile}, std::pair{&broadcast, &broadcastFile}}) {
        if (!file->open(QIODevice::WriteOnly) || file->write(*bytes) != bytes->size()) {
            *error = QStringLiteral("%1: %2").arg(file->fileName(), file->errorString());
            return false;
        }
    }
    for (QSaveFile* file : {&fare, &broadcast}) {
        if (!file->commit()) {
            *error = QStringLiteral("%1: %2").arg(file->fileName(), file->errorString());
            return false;
        }
        *written << file->fileName();
    }
    return true;
}

std::optional<int> number(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << Help;
        return 0;
    }
    const QString usage = QStringLiteral(" (see hy3 gtfs --help)");
    QStringList positional;
    GtfsRoute::Request request;
    bool listOnly = false;
    bool haveRoute = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == QLatin1String("--list")) {
            listOnly = true;
        } else if (arg == QLatin1String("--route") || arg == QLatin1String("--trip") ||
                   arg == QLatin1String("--direction") || arg == QLatin1String("--number")) {
            const std::optional<QString> v = value();
            if (!v)
                return fail(err, arg + QStringLiteral(" needs a value") + usage);
            if (arg == QLatin1String("--route")) {
                request.route = *v;
                haveRoute = true;
            } else if (arg == QLatin1String("--trip")) {
                request.trip = *v;
            } else if (arg == QLatin1String("--direction")) {
                const auto d = number(*v, 0, 1);
                if (!d)
                    return fail(err, QStringLiteral("--direction is 0 or 1, not \"%1\"").arg(*v));
                request.direction = *d;
            } else {
                const auto n = number(*v, 0, 99999);
                if (!n)
                    return fail(err, QStringLiteral("--number is 0 to 99999, not \"%1\"").arg(*v));
                request.number = *n;
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            return fail(err, QStringLiteral("unknown option \"%1\"").arg(arg) + usage);
        } else {
            positional << arg;
        }
    }
    if (listOnly ? positional.size() != 1 : positional.size() != 2 || !haveRoute)
        return fail(err, QStringLiteral("gtfs takes FEED OUT_FOLDER --route ROUTE, or FEED "
                                        "--list") +
                             usage);

    QString error;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(positional[0], &error);
    if (!feed)
        return fail(err, error);
    if (listOnly)
        return listRoutes(*feed, out, err);

    const std::optional<GtfsRoute::Conversion> route = GtfsRoute::convert(*feed, request, &error);
    if (!route)
        return fail(err, error);
    const FareFile::Encoded fareFile = FareFile::encode(route->rows);
    if (!fareFile.ok())
        return fail(err, fareFile.error);
    const std::optional<QByteArray> broadcastFile =
        BroadcastFile::encode(route->announcements, &error);
    if (!broadcastFile)
        return fail(err, error);
    QStringList written;
    if (!writeBoth(positional[1], route->number, fareFile.bytes, *broadcastFile, &written, &error))
        return fail(err, error);

    out << "route " << route->routeId << " \"" << route->routeName << "\", trip " << route->tripId
        << " (" << (request.trip.isEmpty() ? "the most stops of " : "chosen of ")
        << route->tripsConsidered << (route->tripsConsidered == 1 ? " trip" : " trips") << ") to "
        << route->destination << '\n';
    out << route->stops.size() << " stops, " << route->tickets
        << (route->tickets == 1 ? " ticket number, fares " : " ticket numbers, fares ")
        << route->minFare << " to " << route->maxFare << " yen\n";
    out << "readings for " << route->readings << " of " << route->stops.size() << " stop names\n";
    if (route->adjustedNames > 0)
        out << route->adjustedNames
            << " stop names written with the code page 932 forms of their characters "
               "(〜 as ～, − as －)\n";
    out << "read " << route->tablesRead.join(QStringLiteral(", ")) << " from "
        << (feed->isZip() ? "the ZIP file " : "the folder ") << feed->path() << " ("
        << feed->bytesRead() << " bytes of tables)\n";
    out << "wrote " << written.join(QStringLiteral(" and ")) << " as route " << route->number
        << '\n';
    out.flush();
    return 0;
}

} // namespace GtfsCommand
