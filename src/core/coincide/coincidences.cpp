/*
 * Compares a timed flight with a satellite's ground track, finding where the two paths cross and
 * where both are nearest at one instant. satelliteTrack prepares the times, vectors and passes,
 * and the two searches then work through that result pass by pass. A crossing is purely geometric,
 * so it carries separate aircraft and satellite times that may lie far apart. A closest approach
 * has one shared time, and a pass gives at most one.
 */
#include "coincide/coincidences.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "satellite/overpass_writer.h"
#include "utc.h"

namespace korvane::coincide {

using satellite::FovSeries;

namespace {

// NaN marks a record whose date and time gave no instant; both searches leave out the arcs that
// touch it.
bool known(double t) { return !std::isnan(t); }

// The altitude is dropped, so distances are between points on the ground.
Vec aircraftVec(const calc::FlightTimes& flight, double t)
{
    const calc::AircraftState s = calc::aircraftAt(flight, t);
    return toVec(s.lat, s.lon);
}

// The satellite between records j and j+1 at fraction f.
struct SatState {
    Vec track, edgeA, edgeB;
};
// Record j+1 must exist. The edges keep their default values when the satellite has no swath.
SatState satAt(const SatelliteTrack& sat, size_t j, double f)
{
    SatState s;
    s.track = slerp(sat.track[j], sat.track[j + 1], f);
    if (sat.hasSwath) {
        s.edgeA = slerp(sat.edgeA[j], sat.edgeA[j + 1], f);
        s.edgeB = slerp(sat.edgeB[j], sat.edgeB[j + 1], f);
    }
    return s;
}

void fillSwath(Coincidence& c, const SatelliteTrack& sat, const SatState& s)
{
    c.hasSwath = sat.hasSwath;
    if (!sat.hasSwath) return;
    c.halfWidthA = distanceKm(s.track, s.edgeA);
    c.halfWidthB = distanceKm(s.track, s.edgeB);
}

}  // namespace

// The cuts divide the records into one pass more than there are cuts, with both ends of a pass
// inclusive. For 25 records and a cut at 10, jumpSplit gives 0..9 and 10..24, so the arc from 9 to
// 10 belongs to no pass. Without jumpSplit the second pass is 9..24, which keeps that arc.
std::vector<Pass> documentPasses(const FovSeries& series, bool jumpSplit)
{
    std::vector<Pass> passes;
    if (series.count <= 0) return passes;
    const std::vector<int> cuts = satellite::overpassCuts(series, jumpSplit);
    for (size_t k = 0; k <= cuts.size(); ++k) {
        const int begin = k == 0 ? 0 : cuts[k - 1];
        const int end = k < cuts.size() ? cuts[k] : series.count;
        passes.push_back({static_cast<int>(k), k == 0 || jumpSplit ? begin : begin - 1, end - 1});
    }
    return passes;
}

SatelliteTrack satelliteTrack(const FovSeries& series, const std::string& key, bool jumpSplit, bool hasSwath)
{
    SatelliteTrack sat;
    sat.key = key;
    sat.hasSwath = hasSwath;
    const size_t n = static_cast<size_t>(std::max(series.count, 0));
    for (size_t i = 0; i < n; ++i) {
        const std::optional<double> t = utc::instantFromFov(series.dates[i].data(), series.times[i].data());
        // A record without a time is still added, because the passes index these vectors by the
        // record numbers of the series.
        sat.t.push_back(t ? *t : std::numeric_limits<double>::quiet_NaN());
        auto at = [&](int row) { return toVec(series.lat[row][i], series.lon[row][i]); };
        sat.track.push_back(at(FovSeries::track));
        if (hasSwath) {
            sat.edgeA.push_back(at(FovSeries::edgeA));
            sat.edgeB.push_back(at(FovSeries::edgeB));
        }
    }
    sat.passes = documentPasses(series, jumpSplit);
    return sat;
}

std::vector<Coincidence> crossings(const calc::FlightTimes& flight, const SatelliteTrack& sat)
{
    std::vector<Coincidence> out;
    const std::vector<calc::TimedWaypoint>& w = flight.waypoints;
    for (const Pass& pass : sat.passes) {
        // Duplicates are looked for only from here on, among the crossings of the same pass.
        const size_t before = out.size();
        for (int jj = pass.first; jj < pass.last; ++jj) {
            const size_t j = static_cast<size_t>(jj);
            if (!known(sat.t[j]) || !known(sat.t[j + 1])) continue;
            const Vec& s1 = sat.track[j];
            const Vec& s2 = sat.track[j + 1];
            for (size_t k = 0; k + 1 < w.size(); ++k) {
                const Vec a1 = toVec(w[k].lat, w[k].lon), a2 = toVec(w[k + 1].lat, w[k + 1].lon);
                const std::optional<Vec> x = arcCrossing(a1, a2, s1, s2);
                if (!x) continue;
                const double legAngle = angle(a1, a2), satAngle = angle(s1, s2);
                // The angle already covered gives the share of the arc, and a zero-length arc
                // counts as its start. The clamp removes rounding beyond the ends.
                const double fa = legAngle > 0 ? std::clamp(angle(a1, *x) / legAngle, 0.0, 1.0) : 0.0;
                const double fs = satAngle > 0 ? std::clamp(angle(s1, *x) / satAngle, 0.0, 1.0) : 0.0;
                Coincidence c;
                c.kind = Kind::Crossing;
                c.key = sat.key;
                c.track = pass.track;
                // The leg runs from departure to arrival, so a hold is not spread over it: leaving
                // at 1000 s and arriving at 1600 s, a crossing a quarter of the way along is at
                // 1150 s.
                c.aircraftTime = w[k].depart + (w[k + 1].arrive - w[k].depart) * fa;
                c.satelliteTime = sat.t[j] + (sat.t[j + 1] - sat.t[j]) * fs;
                c.aircraftLat = c.satelliteLat = latOf(*x);
                c.aircraftLon = c.satelliteLon = lonOf(*x);
                fillSwath(c, sat, satAt(sat, j, fs));
                // A crossing at a record or a waypoint is found on both arcs that meet there.
                const bool seen =
                    std::any_of(out.begin() + static_cast<long>(before), out.end(), [&](const Coincidence& o) {
                        // Both times have to agree, so an aircraft that passes the same place
                        // again later still gives a second crossing.
                        return std::fabs(o.aircraftTime - c.aircraftTime) < 0.5 &&
                               std::fabs(o.satelliteTime - c.satelliteTime) < 0.5;
                    });
                if (!seen) out.push_back(c);
            }
        }
    }
    return out;
}

std::vector<Coincidence> closestApproaches(const calc::FlightTimes& flight, const SatelliteTrack& sat, double maxKm)
{
    std::vector<Coincidence> out;
    if (flight.waypoints.empty()) return out;
    const double fs = flight.start(), fe = flight.end();
    for (const Pass& pass : sat.passes) {
        // The arcs of the pass that move forward in time, cut to the flight.
        struct Span {
            size_t j;
            double t0, t1;
        };
        std::vector<Span> spans;
        for (int jj = pass.first; jj < pass.last; ++jj) {
            const size_t j = static_cast<size_t>(jj);
            // distanceAt divides by the duration of the arc, so an arc whose time stands still or
            // runs backwards cannot be used.
            if (!known(sat.t[j]) || !known(sat.t[j + 1]) || !(sat.t[j + 1] > sat.t[j])) continue;
            const double t0 = std::max(sat.t[j], fs), t1 = std::min(sat.t[j + 1], fe);
            // Equality keeps an arc that touches the flight at a single instant.
            if (t0 <= t1) spans.push_back({j, t0, t1});
        }
        if (spans.empty()) continue;
        // The result is an angle, enough for comparing; it becomes kilometres only once the best
        // instant is known.
        auto distanceAt = [&](const Span& s, double t) {
            const double f = (t - sat.t[s.j]) / (sat.t[s.j + 1] - sat.t[s.j]);
            return angle(aircraftVec(flight, t), slerp(sat.track[s.j], sat.track[s.j + 1], f));
        };
        // Samples at the ends of every arc and at the aircraft's waypoint instants, then a
        // golden-section search around the best: the distance has one minimum near it.
        struct Sample {
            size_t span;
            double t, d;
        };
        Sample best{0, spans[0].t0, std::numeric_limits<double>::infinity()};
        for (size_t s = 0; s < spans.size(); ++s) {
            // The aircraft can change course or stop at a waypoint, which puts a kink in the
            // distance that the ends and the middle of an arc could miss.
            std::vector<double> ts = {spans[s].t0, spans[s].t1, (spans[s].t0 + spans[s].t1) / 2};
            for (const calc::TimedWaypoint& w : flight.waypoints)
                for (double t : {w.arrive, w.depart})
                    if (t > spans[s].t0 && t < spans[s].t1) ts.push_back(t);
            for (double t : ts) {
                const double d = distanceAt(spans[s], t);
                if (d < best.d) best = {s, t, d};
            }
        }
        // Search the neighbourhood: the best arc and its neighbours.
        const size_t lo = best.span > 0 ? best.span - 1 : 0;
        // The bounds are fixed before the search because best.span may change during it. A minimum
        // close to the end of an arc can lie just across in the next one.
        const size_t hi = std::min(best.span + 1, spans.size() - 1);
        for (size_t s = lo; s <= hi; ++s) {
            double a = spans[s].t0, b = spans[s].t1;
            // With this ratio, about 0.618, one inner point of the old interval is also an inner
            // point of the new one, so each round needs one new distance. From 0..100 the points
            // are 38.2 and 61.8; if the first is nearer, the interval becomes 0..61.8 with 38.2
            // reused and 23.6 added.
            const double g = (std::sqrt(5.0) - 1) / 2;
            double c = b - g * (b - a), d = a + g * (b - a);
            double dc = distanceAt(spans[s], c), dd = distanceAt(spans[s], d);
            // Stops at a millisecond, which a 60 s arc reaches in about 23 rounds; the count is a
            // backstop.
            for (int it = 0; it < 60 && b - a > 1e-3; ++it) {
                if (dc < dd) {
                    b = d;
                    // The old c has to move into d before c is computed again, or the reused point
                    // would be lost.
                    d = c;
                    dd = dc;
                    c = b - g * (b - a);
                    dc = distanceAt(spans[s], c);
                } else {
                    a = c;
                    c = d;
                    dc = dd;
                    d = a + g * (b - a);
                    dd = distanceAt(spans[s], d);
                }
            }
            const double t = (a + b) / 2, dt = distanceAt(spans[s], t);
            // The sampled best stays unless the search beats it, so ending in a shallower dip does
            // no harm.
            if (dt < best.d) best = {s, t, dt};
        }
        const Span& span = spans[best.span];
        const double f = (best.t - sat.t[span.j]) / (sat.t[span.j + 1] - sat.t[span.j]);
        const SatState s = satAt(sat, span.j, f);
        const calc::AircraftState a = calc::aircraftAt(flight, best.t);
        Coincidence c;
        c.kind = Kind::Closest;
        c.key = sat.key;
        c.track = pass.track;
        c.aircraftTime = c.satelliteTime = best.t;
        c.aircraftLat = a.lat;
        c.aircraftLon = a.lon;
        c.satelliteLat = latOf(s.track);
        c.satelliteLon = lonOf(s.track);
        c.distanceKm = earthRadiusKm * best.d;
        // The whole pass is dropped when even its best distance is over the limit; exactly maxKm
        // is kept.
        if (c.distanceKm > maxKm) continue;
        fillSwath(c, sat, s);
        if (sat.hasSwath) {
            // Inside when the aircraft is no farther from the ground track than the edge on its side.
            const Vec p = toVec(a.lat, a.lon);
            const Vec& g1 = sat.track[span.j];
            const Vec& g2 = sat.track[span.j + 1];
            // All three offsets are measured from the same arc, so their signs can be compared to
            // pick the side. With edges at 5 and -2, an aircraft at 3 is inside, while one at -3
            // is held against -2 and is outside.
            const double xp = crossTrack(p, g1, g2), xa = crossTrack(s.edgeA, g1, g2), xb = crossTrack(s.edgeB, g1, g2);
            const double edge = (xp >= 0) == (xa >= 0) ? xa : xb;
            c.inside = std::fabs(xp) <= std::fabs(edge);
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace korvane::coincide
