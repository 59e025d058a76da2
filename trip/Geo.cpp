/*
 * Spherical geometry on points in degrees: each function that needs trigonometry converts to
 * radians first, and the results come back in metres or degrees.
 */
#include "trip/Geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Geo {

namespace {

constexpr double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

double distanceMetres(const GeoPoint& a, const GeoPoint& b)
{
    const double dLat = radians(b.latitude - a.latitude);
    const double dLon = radians(b.longitude - a.longitude);
    const double s = std::sin(dLat / 2);
    const double t = std::sin(dLon / 2);
    const double h = s * s + std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) * t * t;
    // Rounding can lift the root just above 1 for points on opposite sides of the earth, where
    // asin would give NaN.
    return 2 * EarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

GeoPoint between(const GeoPoint& a, const GeoPoint& b, double f)
{
    return {a.latitude + (b.latitude - a.latitude) * f,
            a.longitude + (b.longitude - a.longitude) * f};
}

GeoPoint offset(const GeoPoint& a, double bearingDegrees, double metres)
{
    // The distance as an angle at the earth's centre, in radians.
    const double d = metres / EarthRadiusMetres;
    const double bearing = radians(bearingDegrees);
    const double lat = radians(a.latitude);
    const double lat2 =
        std::asin(std::sin(lat) * std::cos(d) + std::cos(lat) * std::sin(d) * std::cos(bearing));
    // Uses lat2, so the new latitude must be worked out first.
    const double lon2 =
        radians(a.longitude) + std::atan2(std::sin(bearing) * std::sin(d) * std::cos(lat),
                                          std::cos(d) - std::sin(lat) * std::sin(lat2));
    return {lat2 * 180.0 / std::numbers::pi, lon2 * 180.0 / std::numbers::pi};
}

} // namespace Geo
