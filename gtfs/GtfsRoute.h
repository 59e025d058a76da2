#pragma once

#include "gtfs/GtfsFeed.h"
#include "speech/AnnouncementRow.h"

#include "route/RouteRow.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One route of a GTFS(-JP) feed made into the unit's data: the trip that stands for the
// route, its stops as fare file rows with ticket numbers and fares, and its broadcast
// lines.
namespace GtfsRoute {

struct Summary
{
    QString id;
    QString shortName;
    QString longName;
    int trips[2] = {0, 0}; // per direction_id; trips without one count as direction 0
};

// Every route of routes.txt in file order, with its trips counted from trips.txt.
std::optional<std::vector<Summary>> list(const GtfsFeed& feed, QString* error);

struct Request
{
    QString route;             // a route_id, else a route_short_name
    int direction = 0;         // direction_id of the trips to choose from
    QString trip;              // the trip to use; empty: the one with the most stops
    std::optional<int> number; // the route number of the files; none: from the route's names
};

struct Stop
{
    QString id;
    QString name;     // as the fare file holds it
    QString feedName; // as the feed writes it, by which its reading is found
    std::string zone;
    QString reading; // ja-Hrkt reading from translations.txt, or empty
};

struct Conversion
{
    int number = 0;
    QString routeId;
    QString routeName; // what the report and the first announcement call the route
    QString tripId;
    int tripsConsidered = 0; // trips of the route in the direction, or 1 with --trip
    QString destination;
    std::vector<Stop> stops;
    std::vector<RouteRow> rows;
    std::vector<AnnouncementRow> announcements;
    int tickets = 0;
    int minFare = 0;
    int maxFare = 0;
    int readings = 0;      // stop names spoken by their reading
    int adjustedNames = 0; // names whose 〜 or − became ～ or －, as code page 932 reads them
    QStringList tablesRead;
};

std::optional<Conversion> convert(const GtfsFeed& feed, const Request& request, QString* error);

// The route number in a route's names: the first number in the short name (half- or
// full-width digits), else the number a long name starts with ("3: 駅前・大学線").
std::optional<int> routeNumber(const QString& shortName, const QString& longName);

// How the first announcement names a route: its short name ("12" becomes "12系統"), else
// its long name without the leading number and a trailing bracketed note.
QString spokenRouteName(const QString& shortName, const QString& longName);

// The broadcast lines of a trip: the route and its destination (no data step), then
// "次は、…です。" for every further stop, the last one as the terminal, each with a step.
std::vector<AnnouncementRow> announcements(const QString& routeName, const QString& destination,
                                           const std::vector<QString>& spokenNames);

} // namespace GtfsRoute
