#pragma once

#include "base/Result.h"
#include "trip/TripFile.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// The trip file of a converted route (trip/TripFile.h) from the feed's stop times: where
// each stop is (stops.txt) and when the trip is there (stop_times.txt).
namespace GtfsTrip {

// A stop time "H:MM:SS" as seconds after the start of the service day; hours may pass 24
// (a trip after midnight), a single-digit hour is fine. Nothing for an empty text or one
// of another form.
std::optional<qint32> seconds(std::string_view text);

struct StopTime
{
    QString name; // as the fare file holds it
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<qint32> arrival; // seconds after the start of the service day
    std::optional<qint32> departure;
};

// The trip's stops with times after its first departure. A stop given only one of its
// two times is there for that moment; one given neither (not a timepoint) lies between
// the stops around it that have times, in proportion to the distance. Nothing, with why,
// when a stop has no place, the first or the last stop has no time, or the times go back.
Result<std::vector<TripStop>, QString> make(const std::vector<StopTime>& stops);

} // namespace GtfsTrip
