/*
 * Reads a feed's stop times and turns them into trip stops timed from the first departure. make()
 * works in passes over the same indexes: it checks the places, lets one given time stand for both,
 * measures the distance along the trip, fills in the stops without times, and then checks the
 * order while building the result. The order of the passes matters, because filling in needs the
 * distances and a time at both ends. The first problem found ends the work with a refusal.
 */
#include "gtfs/GtfsTrip.h"

#include "trip/Geo.h"

#include <algorithm>
#include <cmath>

namespace GtfsTrip {

std::optional<qint32> seconds(std::string_view text)
{
    // H:MM:SS or HH:MM:SS (or HHH for trips days long, which the trip file then refuses).
    const std::size_t first = text.find(':');
    // The length is tested before the second colon is looked at, so that index is inside the text.
    // "8:05:00" has its first colon at 1 and a length of 7; "8:5:00" is too short and gives
    // nothing.
    if (first == std::string_view::npos || first == 0 || first > 3 || text.size() != first + 6 ||
        text[first + 3] != ':')
        return std::nullopt;
    const auto number = [](std::string_view digits) -> std::optional<int> {
        // Gets at most three characters, so value cannot overflow. Signs, blanks and stray colons
        // are refused here.
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const auto h = number(text.substr(0, first));
    const auto m = number(text.substr(first + 1, 2));
    const auto s = number(text.substr(first + 4, 2));
    if (!h || !m || !s || *m > 59 || *s > 59)
        return std::nullopt;
    // "25:10:00" gives 90000 + 600 = 90600, ten past one on the following night.
    return *h * 3600 + *m * 60 + *s;
}

Result<std::vector<TripStop>, QString> make(const std::vector<StopTime>& stops)
{
    using Refused = Refusal<QString>;
    const int n = int(stops.size());
    if (n < 2)
        return Refused{QStringLiteral("停留所が 2 つ以上要ります")};
    std::vector<GeoPoint> places;
    for (int i = 0; i < n; ++i) {
        const StopTime& stop = stops[std::size_t(i)];
        // The finite test is needed besides the ranges: NaN compares false with everything and
        // would pass both of them.
        if (!stop.latitude || !stop.longitude || !std::isfinite(*stop.latitude) ||
            !std::isfinite(*stop.longitude) || std::abs(*stop.latitude) > 90 ||
            std::abs(*stop.longitude) > 180)
            return Refused{QStringLiteral("停留所「%1」の緯度・経度がありません").arg(stop.name),
                           i + 1};
        places.push_back({*stop.latitude, *stop.longitude});
    }
    // Each stop's two times; one given stands for both.
    std::vector<std::optional<qint32>> arrival(stops.size());
    std::vector<std::optional<qint32>> departure(stops.size());
    for (int i = 0; i < n; ++i) {
        const StopTime& stop = stops[std::size_t(i)];
        arrival[std::size_t(i)] = stop.arrival ? stop.arrival : stop.departure;
        departure[std::size_t(i)] = stop.departure ? stop.departure : stop.arrival;
    }
    // With a time at both ends, the search for a later timed stop below always finds one, and the
    // stop before always has a departure to start from.
    if (!departure.front() || !arrival.back())
        return Refused{QStringLiteral("最初か最後の停留所に時刻がありません")};
    // The distance along the trip to each stop, for the stops between timepoints.
    std::vector<double> along(stops.size(), 0.0);
    for (int i = 1; i < n; ++i)
        along[std::size_t(i)] =
            along[std::size_t(i - 1)] +
            Geo::distanceMetres(places[std::size_t(i - 1)], places[std::size_t(i)]);
    for (int i = 1; i < n - 1; ++i) {
        if (arrival[std::size_t(i)])
            continue;
        // The stop before has its times by now, given or filled in on an earlier turn, so a run of
        // untimed stops is worked off from left to right. With stops at 0, 300, 600 and 1000 m and
        // times 0 and 100 s at the ends, the second gets 30 s; the third gets 30 + 300/700 of the
        // remaining 70 s, which is 60.
        int before = i - 1;
        int after = i + 1;
        while (!arrival[std::size_t(after)])
            ++after;
        const double from = along[std::size_t(before)];
        const double span = along[std::size_t(after)] - from;
        // When the timed stops and those between them share one place there is no distance to
        // divide by, so the time is split by count: the first of two untimed stops gets a third of
        // it.
        const double f = span > 0 ? (along[std::size_t(i)] - from) / span
                                  : double(i - before) / double(after - before);
        const qint32 t = *departure[std::size_t(before)] +
                         qint32(std::lround(
                             f * (*arrival[std::size_t(after)] - *departure[std::size_t(before)])));
        arrival[std::size_t(i)] = t;
        departure[std::size_t(i)] = t;
    }
    const qint32 start = *departure.front();
    std::vector<TripStop> trip;
    for (int i = 0; i < n; ++i) {
        // The trip's clock starts at the first departure. An arrival at the first stop before that
        // would come out negative, so it is set to 0.
        const qint32 a = i == 0 ? 0 : *arrival[std::size_t(i)] - start;
        const qint32 d = *departure[std::size_t(i)] - start;
        // Equal times pass: feeds often give neighbouring stops the same minute. Going back is
        // refused both within a stop and from one stop to the next.
        if (d < a || (i > 0 && a < trip.back().departure))
            return Refused{
                QStringLiteral("停留所「%1」で時刻が逆に進みます").arg(stops[std::size_t(i)].name),
                i + 1};
        // Tested after the order check, so d is the latest time so far and no earlier stop can
        // exceed the limit unnoticed.
        if (d > TripFile::MaxSeconds)
            return Refused{
                QStringLiteral("便が %1 時間を超えます").arg(TripFile::MaxSeconds / 3600)};
        trip.push_back({i + 1, stops[std::size_t(i)].name, places[std::size_t(i)].latitude,
                        places[std::size_t(i)].longitude, a, d});
    }
    return trip;
}

} // namespace GtfsTrip
