/*
 * Reduces a line to a limited number of points by repeatedly splitting the span whose farthest
 * point lies farthest from its chord. thinLine projects the points to a flat plane, ranks spans in
 * a priority queue and returns indices; thinToWorksheet uses these to rebuild an import result.
 * Distances stay squared, since only their order matters.
 */
#include "exchange/thin.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <string>

namespace korvane::exchange {

namespace {

constexpr double pi = 3.14159265358979323846;

struct Flat {
    double x, y;
};

// Longitude difference folded into -180..180, so a line across the date line stays short.
double lonDelta(double a, double b)
{
    // From -179 to 179 the raw difference is 358, which folds to -2. One fold is enough for
    // longitudes within -180..180.
    double d = a - b;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Squared distance of p from the segment a-b.
double segmentDistance2(Flat p, Flat a, Flat b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // When both ends coincide, as in a closed loop, t stays 0 and the distance is measured to that
    // one point.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

struct Span {
    size_t first, last;  // kept end points
    size_t farthest;     // the point between them farthest from their segment
    double distance2;
    bool operator<(const Span& o) const
    {
        if (distance2 != o.distance2) return distance2 < o.distance2;
        // The queue serves its greatest element, so the smaller index has to compare as greater.
        return farthest > o.farthest;  // ties: the earlier point first
    }
};

}  // namespace

std::vector<size_t> thinLine(const std::vector<RoutePoint>& line, size_t maxPoints)
{
    const size_t n = line.size();
    std::vector<size_t> kept;
    if (n <= maxPoints || n <= 2) {
        for (size_t i = 0; i < n; ++i) kept.push_back(i);
        return kept;
    }
    // Both ends are kept regardless, so a limit of 0 or 1 gives two points.
    if (maxPoints < 2) maxPoints = 2;

    double meanLat = 0;
    for (const RoutePoint& p : line) meanLat += p.lat;
    meanLat /= static_cast<double>(n);
    const double scale = std::cos(meanLat * pi / 180);
    std::vector<Flat> flat(n);
    // x adds up folded steps instead of using each longitude directly, so a track crossing the
    // date line runs on past 180 without a jump.
    double x = line[0].lon * scale;
    flat[0] = {x, line[0].lat};
    for (size_t i = 1; i < n; ++i) {
        x += lonDelta(line[i].lon, line[i - 1].lon) * scale;
        flat[i] = {x, line[i].lat};
    }

    auto span = [&](size_t first, size_t last) {
        // Starting at -1 lets an inner point at distance 0 be chosen; on a straight line farthest
        // would otherwise stay at first, which is already kept.
        Span s{first, last, first, -1};
        for (size_t i = first + 1; i < last; ++i) {
            const double d = segmentDistance2(flat[i], flat[first], flat[last]);
            if (d > s.distance2) {
                s.distance2 = d;
                s.farthest = i;
            }
        }
        return s;
    };

    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    size_t count = 2;
    std::priority_queue<Span> spans;
    spans.push(span(0, n - 1));
    while (count < maxPoints && !spans.empty()) {
        const Span s = spans.top();
        spans.pop();
        // Neighbouring points have nothing between them; counting such a span would use up the
        // limit without keeping a new point.
        if (s.last - s.first < 2) continue;
        keep[s.farthest] = true;
        ++count;
        spans.push(span(s.first, s.farthest));
        spans.push(span(s.farthest, s.last));
    }
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) kept.push_back(i);
    return kept;
}

void thinToWorksheet(ImportResult& result)
{
    const size_t before = result.points.size();
    if (before <= maxImportedPoints) return;
    std::vector<RoutePoint> thinned;
    // thinLine finishes before the first move, and its indices are distinct, so no point is read
    // after being moved from.
    for (size_t i : thinLine(result.points, maxImportedPoints)) thinned.push_back(std::move(result.points[i]));
    result.points = std::move(thinned);
    result.notes.push_back("The " + result.source + " has " + std::to_string(before) + " points; " +
                           std::to_string(before - result.points.size()) + " were dropped to keep the " +
                           std::to_string(result.points.size()) + " that matter most for its shape.");
}

}  // namespace korvane::exchange
