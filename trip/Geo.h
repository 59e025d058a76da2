#pragma once

// Places on the earth in degrees (WGS 84) and the distances between them.
struct GeoPoint
{
    double latitude = 0;  // degrees north
    double longitude = 0; // degrees east

    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

namespace Geo {

// The mean radius of the earth, in metres.
constexpr double EarthRadiusMetres = 6371008.8;

// The great-circle distance between a and b in metres (haversine; within a few metres of
// the ellipsoid's over the few kilometres between bus stops).
double distanceMetres(const GeoPoint& a, const GeoPoint& b);

// The point a fraction f (0 to 1) of the way from a to b, along the straight line of the
// map: between neighbouring stops the difference from the great circle is far below a
// metre.
GeoPoint between(const GeoPoint& a, const GeoPoint& b, double f);

// The point metres away from a, bearing degrees clockwise from north.
GeoPoint offset(const GeoPoint& a, double bearingDegrees, double metres);

} // namespace Geo
