#include "gtfs/GtfsRoute.h"

#include "gtfs/GtfsFares.h"

#include "base/Cp932.h"
#include "route/FareFile.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace GtfsRoute {

namespace {

using Row = GtfsFeed::Row;

// The unit's fare file holds 301 rows; one more is kept to tell a longer trip.
constexpr std::size_t MaxStops = FareFile::MaxRows;
constexpr int MaxRouteNumber = 99999; // five digits on the entry face

QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string str(const QString& s)
{
    return s.toStdString();
}

std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// direction_id as a trip's direction: 0, 1, or 0 for a trip that gives none.
int directionOf(std::string_view text)
{
    return text == "1" ? 1 : 0;
}

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The first character of a name that a fare file cannot carry unchanged.
QString badCharacter(const QString& name)
{
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        i += length;
        if (!FareFile::encodeName(character))
            return character;
    }
    return {};
}

// ja-Hrkt readings from translations.txt, in either of its forms: the GTFS one
// (table_name, field_name, language, translation, record_id or field_value) and the
// older GTFS-JP one (trans_id, the text itself; lang; translation).
class Readings
{
public:
    bool read(const GtfsFeed& feed, QString* error)
    {
        return feed.readTable(
            "translations.txt",
            {{"table_name", false},
             {"field_name", false},
             {"language", false},
             {"translation", false},
             {"record_id", false},
             {"field_value", false},
             {"trans_id", false},
             {"lang", false}},
            [this](const Row& row, QString*) {
                const std::string_view translation = row[3];
                if (translation.empty())
                    return true;
                if (!row[6].empty()) {
                    if (row[7] == "ja-Hrkt")
                        m_byText.emplace(std::string(row[6]), qs(translation));
                    return true;
                }
                if (row[2] != "ja-Hrkt")
                    return true;
                const std::string field = std::string(row[0]) + '\x1f' + std::string(row[1]);
                if (!row[4].empty())
                    m_byRecord.emplace(field + '\x1f' + std::string(row[4]), qs(translation));
                else if (!row[5].empty())
                    m_byValue.emplace(field + '\x1f' + std::string(row[5]), qs(translation));
                return true;
            },
            error);
    }

    // The reading of one field of one record, found by the record's id or by its text.
    QString find(const char* table, const char* field, const QString& recordId,
                 const QString& text) const
    {
        const std::string prefix = std::string(table) + '\x1f' + field + '\x1f';
        if (const auto it = m_byRecord.find(prefix + str(recordId)); it != m_byRecord.end())
            return it->second;
        const std::string value = str(text);
        if (const auto it = m_byValue.find(prefix + value); it != m_byValue.end())
            return it->second;
        if (const auto it = m_byText.find(value); it != m_byText.end())
            return it->second;
        return {};
    }

private:
    std::unordered_map<std::string, QString> m_byRecord;
    std::unordered_map<std::string, QString> m_byValue;
    std::unordered_map<std::string, QString> m_byText;
};

struct RouteRecord
{
    QString id;
    QString shortName;
    QString longName;
};

std::optional<RouteRecord> findRoute(const GtfsFeed& feed, const QString& wanted, QString* error)
{
    const std::string key = str(wanted);
    std::optional<RouteRecord> byId;
    std::vector<RouteRecord> byShortName;
    const bool ok = feed.readTable(
        "routes.txt", {{"route_id"}, {"route_short_name", false}, {"route_long_name", false}},
        [&](const Row& row, QString*) {
            if (row[0] == key)
                byId = RouteRecord{row.text(0), row.text(1), row.text(2)};
            else if (row[1] == key)
                byShortName.push_back(RouteRecord{row.text(0), row.text(1), row.text(2)});
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    if (byId)
        return byId;
    if (byShortName.size() == 1)
        return byShortName.front();
    if (byShortName.empty()) {
        *error = QStringLiteral("routes.txt has no route %1 (neither a route_id nor a "
                                "route_short_name; see hy3 gtfs FEED --list)")
                     .arg(quoted(wanted));
        return std::nullopt;
    }
    QStringList ids;
    for (const RouteRecord& r : byShortName)
        ids << r.id;
    *error = QStringLiteral("route_short_name %1 belongs to %2 routes (route_id %3): name one "
                            "by its route_id")
                 .arg(quoted(wanted))
                 .arg(byShortName.size())
                 .arg(ids.join(QStringLiteral(", ")));
    return std::nullopt;
}

struct Candidate
{
    QString headsign;
    std::size_t count = 0; // stop times seen, including any beyond those kept
    std::vector<std::pair<int, std::string>> stops; // stop_sequence, stop_id
};

} // namespace

std::optional<int> routeNumber(const QString& shortName, const QString& longName)
{
    // QChar::digitValue reads full-width digits as well as ASCII ones.
    const auto numberAt = [](const QString& s, qsizetype from) -> std::optional<int> {
        qint64 value = 0;
        qsizetype i = from;
        while (i < s.size() && s[i].digitValue() >= 0 && s[i].isDigit()) {
            value = value * 10 + s[i].digitValue();
            if (value > MaxRouteNumber)
                return std::nullopt;
            ++i;
        }
        if (i == from)
            return std::nullopt;
        return int(value);
    };
    for (qsizetype i = 0; i < shortName.size(); ++i) {
        if (shortName[i].isDigit())
            return numberAt(shortName, i);
    }
    qsizetype start = 0;
    while (start < longName.size() && longName[start].isSpace())
        ++start;
    return numberAt(longName, start);
}

QString spokenRouteName(const QString& shortName, const QString& longName)
{
    const QString name = shortName.trimmed();
    if (!name.isEmpty()) {
        const bool digits =
            std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
        return digits ? name + QStringLiteral("系統") : name;
    }
    QString spoken = longName.trimmed();
    // "3: 駅前・大学線 (駅前→大学)" is spoken as "駅前・大学線".
    static const QRegularExpression leadingNumber(
        QStringLiteral("^[0-9０-９]+\\s*[:：.．\\-－]?\\s*"));
    static const QRegularExpression trailingNote(QStringLiteral("\\s*[(（][^()（）]*[)）]$"));
    spoken.remove(leadingNumber);
    spoken.remove(trailingNote);
    return spoken.trimmed();
}

std::vector<AnnouncementRow> announcements(const QString& routeName, const QString& destination,
                                           const std::vector<QString>& spokenNames)
{
    std::vector<AnnouncementRow> lines;
    QString first = QStringLiteral("このバスは、");
    if (!routeName.isEmpty())
        first += routeName + QStringLiteral("、");
    first += destination + QStringLiteral("行きです。");
    lines.push_back({first, 0, 0});
    for (std::size_t k = 1; k < spokenNames.size(); ++k) {
        const bool last = k + 1 == spokenNames.size();
        const QString text = QStringLiteral("次は、") +
                             (last ? QStringLiteral("終点、") : QString()) + spokenNames[k] +
                             QStringLiteral("です。");
        lines.push_back({text, 1, 1});
    }
    return lines;
}

std::optional<std::vector<Summary>> list(const GtfsFeed& feed, QString* error)
{
    std::vector<Summary> routes;
    std::unordered_map<std::string, std::size_t> index;
    if (!feed.readTable(
            "routes.txt", {{"route_id"}, {"route_short_name", false}, {"route_long_name", false}},
            [&](const Row& row, QString*) {
                if (index.emplace(std::string(row[0]), routes.size()).second)
                    routes.push_back(Summary{row.text(0), row.text(1), row.text(2), {0, 0}});
                return true;
            },
            error))
        return std::nullopt;
    std::string key;
    if (!feed.readTable(
            "trips.txt", {{"route_id"}, {"direction_id", false}},
            [&](const Row& row, QString*) {
                key.assign(row[0]);
                const auto it = index.find(key);
                if (it != index.end())
                    ++routes[it->second].trips[directionOf(row[1])];
                return true;
            },
            error))
        return std::nullopt;
    return routes;
}

namespace {

// The trip that stands for the route, its stop times in stop_sequence order.
struct ChosenTrip
{
    QString id;
    QString headsign;
    std::vector<std::pair<int, std::string>> stops; // stop_sequence, stop_id
};

// Reads trips.txt and stop_times.txt: the route's trips in the direction asked for (or the
// one trip asked for), and of their stop times only those of the trip with the most.
std::optional<ChosenTrip> chooseTrip(const GtfsFeed& feed, const RouteRecord& route,
                                     const Request& request, Conversion& out, QString* error)
{
    const std::string routeId = str(route.id);
    const std::string wantedTrip = str(request.trip);
    std::unordered_map<std::string, Candidate> candidates;
    int tripsPerDirection[2] = {0, 0};
    QString tripRoute;
    bool ok = feed.readTable(
        "trips.txt", {{"route_id"}, {"trip_id"}, {"direction_id", false}, {"trip_headsign", false}},
        [&](const Row& row, QString*) {
            const int direction = directionOf(row[2]);
            const bool ofRoute = row[0] == routeId;
            if (ofRoute)
                ++tripsPerDirection[direction];
            if (!wantedTrip.empty()) {
                if (row[1] == wantedTrip) {
                    tripRoute = row.text(0);
                    if (ofRoute)
                        candidates.emplace(wantedTrip, Candidate{row.text(3), 0, {}});
                }
            } else if (ofRoute && direction == request.direction) {
                candidates.emplace(std::string(row[1]), Candidate{row.text(3), 0, {}});
            }
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    out.tablesRead << QStringLiteral("trips.txt");
    if (!wantedTrip.empty() && candidates.empty()) {
        *error = tripRoute.isNull()
                     ? QStringLiteral("trips.txt has no trip %1").arg(quoted(request.trip))
                     : QStringLiteral("trip %1 belongs to route %2, not to route %3")
                           .arg(quoted(request.trip), tripRoute, route.id);
        return std::nullopt;
    }
    if (candidates.empty()) {
        *error = QStringLiteral("route %1 has no trips in direction %2 (direction 0: %3 trips, "
                                "direction 1: %4)")
                     .arg(route.id)
                     .arg(request.direction)
                     .arg(tripsPerDirection[0])
                     .arg(tripsPerDirection[1]);
        return std::nullopt;
    }
    out.tripsConsidered = int(candidates.size());

    // Of each candidate no more stop times are kept than a fare file holds, plus one to
    // tell a trip that is too long; those of every other trip are passed over.
    std::string key;
    ok = feed.readTable(
        "stop_times.txt", {{"trip_id"}, {"stop_id"}, {"stop_sequence"}},
        [&](const Row& row, QString* rowError) {
            key.assign(row[0]);
            const auto it = candidates.find(key);
            if (it == candidates.end())
                return true;
            const std::optional<int> sequence = parseInt(row[2]);
            if (!sequence || *sequence < 0) {
                *rowError = QStringLiteral("stop_sequence %1 is not a whole number")
                                .arg(quoted(row.text(2)));
                return false;
            }
            Candidate& trip = it->second;
            ++trip.count;
            if (trip.stops.size() <= MaxStops)
                trip.stops.emplace_back(*sequence, std::string(row[1]));
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    out.tablesRead << QStringLiteral("stop_times.txt");

    // The trip with the most stops; among equals the smallest trip_id.
    std::pair<const std::string, Candidate>* best = nullptr;
    for (auto& entry : candidates) {
        if (!best || entry.second.count > best->second.count ||
            (entry.second.count == best->second.count && entry.first < best->first))
            best = &entry;
    }
    ChosenTrip trip{qs(best->first), best->second.headsign, std::move(best->second.stops)};
    const std::size_t count = best->second.count;
    if (count > MaxStops) {
        *error = QStringLiteral("trip %1 has %2 stops; a fare file holds at most %3")
                     .arg(trip.id)
                     .arg(count)
                     .arg(MaxStops);
        return std::nullopt;
    }
    if (count < 2) {
        *error = QStringLiteral("trip %1 has %2 stop times; a route needs at least 2 stops")
                     .arg(trip.id)
                     .arg(count);
        return std::nullopt;
    }
    std::stable_sort(trip.stops.begin(), trip.stops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 1; k < trip.stops.size(); ++k) {
        if (trip.stops[k].first == trip.stops[k - 1].first) {
            *error = QStringLiteral("trip %1 has stop_sequence %2 twice")
                         .arg(trip.id)
                         .arg(trip.stops[k].first);
            return std::nullopt;
        }
    }
    return trip;
}

// Reads stops.txt for the names and zones of the trip's stops; every name must fit a fare
// file.
std::optional<std::vector<Stop>> readStops(const GtfsFeed& feed, const ChosenTrip& trip,
                                           int* adjusted, QString* error)
{
    std::unordered_map<std::string, std::vector<std::size_t>> wanted; // a loop visits a stop twice
    for (std::size_t k = 0; k < trip.stops.size(); ++k)
        wanted[trip.stops[k].second].push_back(k);
    std::vector<Stop> stops(trip.stops.size());
    std::vector<bool> found(trip.stops.size(), false);
    std::string key;
    const bool ok = feed.readTable(
        "stops.txt", {{"stop_id"}, {"stop_name"}, {"zone_id", false}},
        [&](const Row& row, QString*) {
            key.assign(row[0]);
            const auto it = wanted.find(key);
            if (it == wanted.end())
                return true;
            const QString feedName = row.text(1);
            QString name = feedName;
            // A line break inside a quoted name would end a line of the broadcast file.
            name.replace(QLatin1String("\r\n"), QLatin1String(" "));
            name.replace(QLatin1Char('\n'), QLatin1Char(' '));
            name.replace(QLatin1Char('\r'), QLatin1Char(' '));
            // Feeds written on other systems hold the JIS forms 〜 and − where code page
            // 932 reads the same bytes as ～ and －: the name takes the form that the
            // fare file gives back.
            if (const std::optional<QByteArray> bytes = Cp932::encode(name)) {
                const QString stored = Cp932::decode(*bytes);
                if (stored != name) {
                    name = stored;
                    ++*adjusted;
                }
            }
            for (const std::size_t k : it->second) {
                stops[k] = Stop{row.text(0), name, feedName, std::string(row[2]), {}};
                found[k] = true;
            }
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (!found[k]) {
            *error = QStringLiteral("trip %1 stops at %2 (stop_sequence %3), which stops.txt "
                                    "does not list")
                         .arg(trip.id, qs(trip.stops[k].second))
                         .arg(trip.stops[k].first);
            return std::nullopt;
        }
        const Stop& stop = stops[k];
        if (!stop.name.isEmpty() && !FareFile::encodeName(stop.name)) {
            *error = QStringLiteral("stop %1 %2: \"%3\" has no Shift-JIS form, which the fare "
                                    "file needs")
                         .arg(stop.id, quoted(stop.name), badCharacter(stop.name));
            return std::nullopt;
        }
    }
    return stops;
}

// Reads fare_rules.txt and fare_attributes.txt for the fare between every two stops of the
// trip, in its direction.
std::optional<GtfsFares::Matrix> readFares(const GtfsFeed& feed, const QString& routeId,
                                           const std::vector<Stop>& stops, Conversion& out,
                                           QString* error)
{
    std::unordered_set<std::string> zones;
    for (const Stop& stop : stops)
        zones.insert(stop.zone);
    GtfsFares::Rules rules(str(routeId));
    bool ok = feed.readTable(
        "fare_rules.txt",
        {{"fare_id"},
         {"route_id", false},
         {"origin_id", false},
         {"destination_id", false},
         {"contains_id", false}},
        [&](const Row& row, QString*) {
            // Rules between zones this trip never visits cannot apply.
            const std::string origin(row[2]);
            const std::string destination(row[3]);
            if ((!origin.empty() && !zones.count(origin)) ||
                (!destination.empty() && !zones.count(destination)))
                return true;
            rules.add(std::string(row[0]), std::string(row[1]), origin, destination,
                      std::string(row[4]));
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    std::unordered_map<std::string, QString> badPrices;
    ok = feed.readTable(
        "fare_attributes.txt", {{"fare_id"}, {"price"}},
        [&](const Row& row, QString*) {
            if (const auto price = GtfsFares::parsePrice(row[1]))
                rules.setPrice(std::string(row[0]), *price);
            else
                badPrices.emplace(std::string(row[0]), row.text(1));
            return true;
        },
        error);
    if (!ok)
        return std::nullopt;
    out.tablesRead << QStringLiteral("fare_rules.txt") << QStringLiteral("fare_attributes.txt");

    const auto zone = [](const std::string& z) {
        return z.empty() ? QStringLiteral("(none)") : quoted(qs(z));
    };
    const int n = int(stops.size());
    GtfsFares::Matrix fares(n);
    out.minFare = std::numeric_limits<int>::max();
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const Stop& from = stops[std::size_t(i)];
            const Stop& to = stops[std::size_t(j)];
            const GtfsFares::Rules::Lookup lookup = rules.price(from.zone, to.zone);
            if (lookup.price) {
                fares.setFare(i, j, *lookup.price);
                out.minFare = std::min(out.minFare, *lookup.price);
                out.maxFare = std::max(out.maxFare, *lookup.price);
                continue;
            }
            if (lookup.fareId.empty()) {
                *error = QStringLiteral("no fare from zone %1 to zone %2 (from stop %3 %4 to "
                                        "stop %5 %6)")
                             .arg(zone(from.zone), zone(to.zone), from.id, quoted(from.name), to.id,
                                  quoted(to.name));
            } else {
                const auto bad = badPrices.find(lookup.fareId);
                *error = QStringLiteral("fare %1 from zone %2 to zone %3 (from stop %4 %5) has %6")
                             .arg(quoted(qs(lookup.fareId)), zone(from.zone), zone(to.zone),
                                  from.id, quoted(from.name),
                                  bad == badPrices.end()
                                      ? QStringLiteral("no price in fare_attributes.txt")
                                      : QStringLiteral("the price %1, not whole yen up to 32767")
                                            .arg(quoted(bad->second)));
            }
            return std::nullopt;
        }
    }
    return fares;
}

// The broadcast lines, spoken by the readings of translations.txt where it has them.
bool makeAnnouncements(const GtfsFeed& feed, const RouteRecord& route, const ChosenTrip& trip,
                       Conversion& out, QString* error)
{
    Readings readings;
    if (feed.hasTable("translations.txt")) {
        if (!readings.read(feed, error))
            return false;
        out.tablesRead << QStringLiteral("translations.txt");
    }
    std::vector<QString> spoken;
    for (Stop& stop : out.stops) {
        stop.reading = readings.find("stops", "stop_name", stop.id, stop.feedName);
        if (!stop.reading.isEmpty())
            ++out.readings;
        spoken.push_back(stop.reading.isEmpty() ? stop.name : stop.reading);
    }
    out.routeName = spokenRouteName(route.shortName, route.longName);
    const QString routeReading =
        route.shortName.isEmpty()
            ? readings.find("routes", "route_long_name", route.id, route.longName)
            : readings.find("routes", "route_short_name", route.id, route.shortName);

    // "大学行き" and "大学" both go to 大学.
    QString headsign = trip.headsign;
    if (headsign.endsWith(QStringLiteral("行き")))
        headsign.chop(2);
    else if (headsign.endsWith(QStringLiteral("行")))
        headsign.chop(1);
    out.destination = headsign.isEmpty() ? out.stops.back().name : headsign;
    QString spokenDestination = spoken.back();
    if (!headsign.isEmpty()) {
        // A headsign is mostly a stop's name, and read as that when it has no reading of
        // its own.
        QString reading = readings.find("trips", "trip_headsign", trip.id, trip.headsign);
        if (reading.isEmpty())
            reading = readings.find("stops", "stop_name", QString(), headsign);
        spokenDestination = reading.isEmpty() ? headsign : reading;
        if (spokenDestination.endsWith(QStringLiteral("ゆき")))
            spokenDestination.chop(2);
    }
    out.announcements = announcements(routeReading.isEmpty() ? out.routeName : routeReading,
                                      spokenDestination, spoken);
    return true;
}

} // namespace

std::optional<Conversion> convert(const GtfsFeed& feed, const Request& request, QString* error)
{
    Conversion out;
    const std::optional<RouteRecord> route = findRoute(feed, request.route, error);
    if (!route)
        return std::nullopt;
    out.routeId = route->id;
    out.tablesRead << QStringLiteral("routes.txt");

    const std::optional<ChosenTrip> trip = chooseTrip(feed, *route, request, out, error);
    if (!trip)
        return std::nullopt;
    out.tripId = trip->id;

    std::optional<std::vector<Stop>> stops = readStops(feed, *trip, &out.adjustedNames, error);
    if (!stops)
        return std::nullopt;
    out.stops = std::move(*stops);
    out.tablesRead << QStringLiteral("stops.txt");

    if (request.number) {
        out.number = *request.number;
    } else if (const auto number = routeNumber(route->shortName, route->longName)) {
        out.number = *number;
    } else {
        *error = QStringLiteral("route %1 has no number in its short name %2 or long name %3: "
                                "give one with --number N")
                     .arg(route->id, quoted(route->shortName), quoted(route->longName));
        return std::nullopt;
    }

    const std::optional<GtfsFares::Matrix> fares =
        readFares(feed, route->id, out.stops, out, error);
    if (!fares)
        return std::nullopt;
    const std::vector<int> tickets = GtfsFares::ticketNumbers(*fares);
    out.tickets = tickets.back();
    if (out.tickets > GtfsFares::MaxTickets) {
        *error = QStringLiteral("trip %1 needs %2 ticket numbers; the unit has %3 fare cells")
                     .arg(out.tripId)
                     .arg(out.tickets)
                     .arg(GtfsFares::MaxTickets);
        return std::nullopt;
    }
    std::vector<QString> names;
    for (const Stop& stop : out.stops)
        names.push_back(stop.name);
    out.rows = GtfsFares::fareRows(*fares, tickets, names);

    if (!makeAnnouncements(feed, *route, *trip, out, error))
        return std::nullopt;
    return out;
}

} // namespace GtfsRoute
