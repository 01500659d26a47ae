/*
 * Does spherical geometry on vectors from the Earth's centre: toVec turns degrees into a unit
 * vector, latOf and lonOf turn it back, and the rest works through cross and dot products, which
 * need no special case at the 180 degree meridian. Nothing keeps state between calls.
 */
#include "coincide/sphere.h"

#include <cmath>

namespace korvane::coincide {

namespace {
constexpr double degToRad = 3.14159265358979323846 / 180.0;
}

Vec toVec(double lat, double lon)
{
    const double p = lat * degToRad, l = lon * degToRad;
    return {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
}

double latOf(const Vec& v) { return std::atan2(v.z, std::hypot(v.x, v.y)) / degToRad; }
double lonOf(const Vec& v) { return std::atan2(v.y, v.x) / degToRad; }

Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec normalized(const Vec& v)
{
    const double n = std::sqrt(dot(v, v));
    return n > 0 ? Vec{v.x / n, v.y / n, v.z / n} : v;
}

double angle(const Vec& a, const Vec& b)
{
    const Vec c = cross(a, b);
    // Stays accurate at tiny angles, where the arc cosine of a dot product near 1 loses its
    // digits.
    return std::atan2(std::sqrt(dot(c, c)), dot(a, b));
}

double distanceKm(const Vec& a, const Vec& b) { return earthRadiusKm * angle(a, b); }

Vec slerp(const Vec& a, const Vec& b, double f)
{
    if (f <= 0) return a;
    if (f >= 1) return b;
    const double omega = angle(a, b);
    const double s = std::sin(omega);
    if (s < 1e-12) {  // the same point or antipodes: a straight mix, normalised
        return normalized({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f});
    }
    // For points 90 degrees apart and f = 0.5 both weights are sin 45 / sin 90 = 0.707.
    const double wa = std::sin((1 - f) * omega) / s, wb = std::sin(f * omega) / s;
    return normalized({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z});
}

std::optional<Vec> arcCrossing(const Vec& a1, const Vec& a2, const Vec& b1, const Vec& b2)
{
    constexpr double tiny = 1e-12;
    const Vec na = cross(a1, a2), nb = cross(b1, b2);
    if (dot(na, na) < tiny * tiny || dot(nb, nb) < tiny * tiny) return std::nullopt;
    // The planes of the two great circles meet in this line, which pierces the sphere at two
    // opposite points; both are tried below.
    const Vec line = cross(na, nb);
    if (dot(line, line) < tiny * tiny) return std::nullopt;
    // A point lies on the minor arc p1-p2 (normal n) when it is between p1 and p2 as seen
    // along n; the small slack lets a crossing at an end point count.
    auto onArc = [&](const Vec& x, const Vec& p1, const Vec& p2, const Vec& n) {
        constexpr double slack = -1e-13;
        // The last test keeps out the far side of the globe: for an arc under about 3e-7 radians
        // even the point opposite to it falls within the slack.
        return dot(cross(p1, x), n) >= slack && dot(cross(x, p2), n) >= slack && dot(x, p1) + dot(x, p2) > 0;
    };
    for (const Vec& x : {normalized(line), normalized(Vec{-line.x, -line.y, -line.z})})
        if (onArc(x, a1, a2, na) && onArc(x, b1, b2, nb)) return x;
    return std::nullopt;
}

double crossTrack(const Vec& p, const Vec& a, const Vec& b)
{
    const Vec n = normalized(cross(a, b));
    const double s = dot(p, n);
    // Rounding can push the sine just past 1, where asin would give NaN.
    return std::asin(s > 1 ? 1 : (s < -1 ? -1 : s));
}

}  // namespace korvane::coincide
