#pragma once
// Points on the unit sphere as vectors, in double precision: distances, arcs and their
// crossings, cross-track distances. Latitudes and longitudes in decimal degrees; distances on
// the program's 6367 km sphere, as the leg calculation has them.

#include <optional>

namespace korvane::coincide {

inline constexpr double earthRadiusKm = 6367.0;

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec toVec(double lat, double lon);
double latOf(const Vec& v);  // degrees
double lonOf(const Vec& v);  // degrees, -180..180
Vec cross(const Vec& a, const Vec& b);
double dot(const Vec& a, const Vec& b);
Vec normalized(const Vec& v);  // a zero vector stays zero

// Central angle between two unit vectors, radians 0..pi.
double angle(const Vec& a, const Vec& b);
double distanceKm(const Vec& a, const Vec& b);
// The point a fraction f (0..1) along the minor arc from a to b.
Vec slerp(const Vec& a, const Vec& b, double f);

// Where the minor arcs a1-a2 and b1-b2 cross, when they do; arcs on one great circle and
// arcs of zero length have no crossing.
std::optional<Vec> arcCrossing(const Vec& a1, const Vec& a2, const Vec& b1, const Vec& b2);

// Signed central angle (radians) of p from the great circle through a and b: positive on the
// left of the direction a -> b.
double crossTrack(const Vec& p, const Vec& a, const Vec& b);

}  // namespace korvane::coincide
