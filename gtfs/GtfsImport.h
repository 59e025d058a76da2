#pragma once

#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRoute.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A GTFS(-JP) feed made into the unit's data, one route or every route and direction in
// one reading. Memory stays bounded whatever the feed's size: trips are kept as compact
// records, a first pass over stop_times.txt only counts each trip's stops to choose the
// trip that stands for its route and direction, and a second pass reads the stops of the
// chosen trips alone (in rounds, should they be very many). Every converted direction is
// handed over as it is done and then dropped.
namespace GtfsImport {

// What a conversion keeps at most; a feed beyond them is refused, naming the bound.
constexpr int MaxRoutes = 20000;
constexpr int MaxTrips = 1000000;                   // trips of the routes converted
constexpr qint64 MaxTripIdBytes = qint64(64) << 20; // their trip_ids together

struct Route
{
    QString id;
    QString shortName;
    QString longName;
    int trips[2] = {0, 0}; // per direction_id; trips without one count as direction 0
};

// Who published the feed, from feed_info.txt and agency.txt, for the attribution file.
struct FeedInfo
{
    QString publisher;
    QString publisherUrl;
    QString version;
    QString startDate; // as the feed writes it, YYYYMMDD
    QString endDate;
    QString licence;      // where feed_info.txt states one
    QStringList agencies; // "name (url)"
};

// One direction of one route: what it became, or why it could not become anything.
struct Item
{
    int route = 0; // index into Outcome::routes
    int direction = 0;
    int trips = 0;     // of the route in the direction
    int number = -1;   // the file number
    QString numbering; // why the number is not simply the route's own; empty when it is
    QString tripId;
    int stops = 0;
    QString firstStop;
    QString lastStop;
    int tickets = 0;
    int minFare = 0;
    int maxFare = 0;
    int wholeNames = 0; // names written full-width so that the display splits none
    QString reason;     // why it was not converted; empty when it was
    bool ok() const { return reason.isEmpty(); }
};

struct Request
{
    // One route: its route_id, else a route_short_name only it has. Empty: every route.
    QString route;
    // With route: the direction to convert; none: the one that has trips, 0 when both do.
    std::optional<int> direction;
    // With route: this trip rather than the one with the most stops.
    QString trip;
    // With route: the file number; none: the number in the route's names. Every route
    // (route empty) is numbered by the feed-wide rule of FileNumbers.
    std::optional<int> number;
    // Without route: only these (route_id, direction); empty: all of them.
    std::vector<std::pair<QString, int>> only;
    // How far the reading is, 0 to 1; called on the reading thread.
    std::function<void(double)> progress;
};

struct Outcome
{
    std::vector<Route> routes; // every route of routes.txt, in its order
    // Per route in routes.txt's order, each direction that has trips (one item for a route
    // that has none); with a route asked for, that route's one direction only.
    std::vector<Item> items;
    FeedInfo feed;
    QStringList tablesRead;
    QString error; // the feed as a whole could not be read, or the reading was cancelled
    bool cancelled = false;
    bool ok() const { return error.isEmpty(); }
};

// Called on the reading thread with every direction converted, in the order of
// Outcome::items, while its conversion (rows, texts, file bytes) is at hand.
using OnConverted = std::function<void(const Item&, const GtfsRoute::Conversion&)>;

Outcome run(GtfsFeed& feed, const Request& request, const OnConverted& onConverted = {});

// A route's name as the tables and the dialog show it: "short long", either alone.
QString routeTitle(const Route& route);

} // namespace GtfsImport
