// The coincidence search and the flight in time against a brute-force reference written here
// with other formulas (bearings, haversine, the destination-point formula): both paths are
// sampled finely, crossings are the sign changes of the aircraft's cross-track distance from
// each satellite arc, and the closest approach is the least distance over a fine time grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "calc/flight_times.h"
#include "coincide/coincidences.h"
#include "utc.h"

namespace korvane::coincide {
namespace {

using satellite::FovSeries;

constexpr double radiusKm = 6367.0;
constexpr double d2r = M_PI / 180;

// --- the reference: spherical trigonometry in latitude and longitude ---

struct LatLon {
    double lat, lon;  // degrees
};

double centralAngle(LatLon a, LatLon b)
{
    const double s1 = std::sin((b.lat - a.lat) * d2r / 2), s2 = std::sin((b.lon - a.lon) * d2r / 2);
    const double h = s1 * s1 + std::cos(a.lat * d2r) * std::cos(b.lat * d2r) * s2 * s2;
    return 2 * std::asin(std::sqrt(std::min(1.0, h)));
}

double bearing(LatLon a, LatLon b)
{
    const double p1 = a.lat * d2r, p2 = b.lat * d2r, dl = (b.lon - a.lon) * d2r;
    return std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
}

// The point an angle delta from a on the initial bearing theta.
LatLon destination(LatLon a, double theta, double delta)
{
    const double p1 = a.lat * d2r, l1 = a.lon * d2r;
    const double p2 = std::asin(std::clamp(
        std::sin(p1) * std::cos(delta) + std::cos(p1) * std::sin(delta) * std::cos(theta), -1.0, 1.0));
    const double l2 =
        l1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(p1), std::cos(delta) - std::sin(p1) * std::sin(p2));
    return {p2 / d2r, std::remainder(l2 / d2r, 360.0)};
}

LatLon along(LatLon a, LatLon b, double f)
{
    if (f <= 0) return a;
    if (f >= 1) return b;
    return destination(a, bearing(a, b), f * centralAngle(a, b));
}

// Cross-track angle of p from the great circle a -> b (positive right of it), and the
// along-track angle of its foot from a (negative behind a).
void trackOffsets(LatLon p, LatLon a, LatLon b, double& xt, double& at)
{
    const double d13 = centralAngle(a, p);
    const double dTheta = bearing(a, p) - bearing(a, b);
    xt = std::asin(std::clamp(std::sin(d13) * std::sin(dTheta), -1.0, 1.0));
    const double c = std::clamp(std::cos(d13) / std::cos(xt), -1.0, 1.0);
    at = std::acos(c) * (std::cos(dTheta) < 0 ? -1 : 1);
}

// --- the cases ---

struct PlanPoint {
    double lat, lon;
    double speed;  // m/s of the leg from here
    double delay;  // minutes held here
};

struct SatRecord {
    double t;  // seconds after the flight date's midnight
    float lat, lon;
};

// The flight as the reference sees it: the times from the distances, speeds and delays.
struct RefWaypoint {
    LatLon at;
    double arrive, depart;
};

std::vector<RefWaypoint> referenceFlight(const std::vector<PlanPoint>& plan, double start)
{
    std::vector<RefWaypoint> w;
    for (size_t i = 0; i < plan.size(); ++i) {
        RefWaypoint r{{plan[i].lat, plan[i].lon}, start, start};
        if (i > 0) {
            const double km = radiusKm * centralAngle(w.back().at, r.at);
            r.arrive = w.back().depart + km * 1000 / plan[i - 1].speed;
            r.depart = r.arrive + plan[i].delay * 60;
        }
        w.push_back(r);
    }
    return w;
}

LatLon referenceAircraft(const std::vector<RefWaypoint>& w, double t)
{
    if (t <= w.front().depart) return w.front().at;
    for (size_t k = 0; k + 1 < w.size(); ++k) {
        if (t < w[k + 1].arrive) return along(w[k].at, w[k + 1].at, (t - w[k].depart) / (w[k + 1].arrive - w[k].depart));
        if (t <= w[k + 1].depart) return w[k + 1].at;
    }
    return w.back().at;
}

calc::FlightTimes programFlight(const std::vector<PlanPoint>& plan, const utc::Date& date, calc::StartClock clock)
{
    calc::FlightPlan p;
    for (size_t i = 0; i < plan.size(); ++i) {
        calc::Waypoint w;
        w.number = static_cast<int>(i) + 1;
        w.lat = plan[i].lat;
        w.lon = plan[i].lon;
        w.speed = plan[i].speed;
        w.delay = plan[i].delay;
        p.waypoints.push_back(w);
    }
    const calc::Legs legs = calc::computeLegs(p);
    EXPECT_TRUE(legs.complete());
    return calc::flightTimes(p, legs, date, clock);
}

FovSeries seriesOf(const std::vector<SatRecord>& records, double midnight)
{
    FovSeries s;
    s.resize(static_cast<int>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string iso = utc::isoInstantText(midnight + records[i].t);  // 2012-08-15T14:07:00Z
        const std::string date = iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
        std::snprintf(s.dates[i].data(), 9, "%s", date.c_str());
        std::snprintf(s.times[i].data(), 9, "%s", iso.substr(11, 8).c_str());
        for (int row = 0; row < 3; ++row) {
            s.lat[row][i] = records[i].lat;
            s.lon[row][i] = records[i].lon;
        }
    }
    return s;
}

// A satellite along a great circle: from `from` on bearing theta (degrees) at 7 km/s, a record
// every step seconds from t0.
std::vector<SatRecord> orbit(LatLon from, double theta, double t0, double step, int count, double kmPerSecond = 7)
{
    std::vector<SatRecord> r;
    for (int i = 0; i < count; ++i) {
        const LatLon p = destination(from, theta * d2r, kmPerSecond * step * i / radiusKm);
        r.push_back({t0 + step * i, static_cast<float>(p.lat), static_cast<float>(p.lon)});
    }
    return r;
}

struct Case {
    std::string name;
    std::vector<PlanPoint> plan;
    calc::StartClock start;  // UTC
    std::vector<SatRecord> records;
    bool jumpSplit = true;
};

struct RefCrossing {
    LatLon at;
    double aircraftTime, satelliteTime;
};

LatLon recordAt(const SatelliteTrack& sat, size_t j) { return {latOf(sat.track[j]), lonOf(sat.track[j])}; }

std::vector<RefCrossing> referenceCrossings(const std::vector<RefWaypoint>& w, const SatelliteTrack& sat)
{
    std::vector<RefCrossing> out;
    constexpr int steps = 4000;
    constexpr double zero = 1e-12;
    for (const Pass& pass : sat.passes) {
        const size_t before = out.size();
        for (int jj = pass.first; jj < pass.last; ++jj) {
            const size_t j = static_cast<size_t>(jj);
            const LatLon s1 = recordAt(sat, j), s2 = recordAt(sat, j + 1);
            const double arc = centralAngle(s1, s2);
            if (arc < 1e-12) continue;
            for (size_t k = 0; k + 1 < w.size(); ++k) {
                const double leg = centralAngle(w[k].at, w[k + 1].at);
                if (leg < 1e-12) continue;
                // No point of the arc comes near the leg: it is farther from the leg's middle
                // than half the leg and the arc's length together.
                if (centralAngle(s1, along(w[k].at, w[k + 1].at, 0.5)) > leg / 2 + arc + 1e-6) continue;
                auto point = [&](double u) { return along(w[k].at, w[k + 1].at, u); };
                auto note = [&](double u) {
                    const LatLon p = point(u);
                    double xt, at;
                    trackOffsets(p, s1, s2, xt, at);
                    const double g = at / arc;
                    if (g < -1e-9 || g > 1 + 1e-9 || std::fabs(xt) > 1e-9) return;
                    RefCrossing c{p, w[k].depart + (w[k + 1].arrive - w[k].depart) * u,
                                  sat.t[j] + (sat.t[j + 1] - sat.t[j]) * std::clamp(g, 0.0, 1.0)};
                    const bool seen =
                        std::any_of(out.begin() + static_cast<long>(before), out.end(), [&](const RefCrossing& o) {
                            return std::fabs(o.aircraftTime - c.aircraftTime) < 0.5 &&
                                   std::fabs(o.satelliteTime - c.satelliteTime) < 0.5;
                        });
                    if (!seen) out.push_back(c);
                };
                double xPrev = 0, aPrev = 0;
                for (int i = 0; i <= steps; ++i) {
                    const double u = static_cast<double>(i) / steps;
                    double xt, at;
                    trackOffsets(point(u), s1, s2, xt, at);
                    if (std::fabs(xt) < zero) {
                        note(u);
                    } else if (i > 0 && std::fabs(xPrev) >= zero && (xPrev < 0) != (xt < 0) &&
                               std::fabs(at - aPrev) < 1) {
                        // Between the samples: refine the root by bisection.
                        double lo = static_cast<double>(i - 1) / steps, hi = u;
                        for (int it = 0; it < 60; ++it) {
                            const double mid = (lo + hi) / 2;
                            double xm, am;
                            trackOffsets(point(mid), s1, s2, xm, am);
                            if ((xm < 0) == (xPrev < 0))
                                lo = mid;
                            else
                                hi = mid;
                        }
                        note((lo + hi) / 2);
                    }
                    xPrev = xt;
                    aPrev = at;
                }
            }
        }
    }
    return out;
}

struct RefClosest {
    int track;
    double t, km;
};

std::vector<RefClosest> referenceClosest(const std::vector<RefWaypoint>& w, const SatelliteTrack& sat)
{
    std::vector<RefClosest> out;
    const double fs = w.front().depart, fe = w.back().depart;
    for (const Pass& pass : sat.passes) {
        RefClosest best{pass.track, 0, INFINITY};
        for (int jj = pass.first; jj < pass.last; ++jj) {
            const size_t j = static_cast<size_t>(jj);
            if (!(sat.t[j + 1] > sat.t[j])) continue;  // only arcs that go forward in time
            const double t0 = std::max(sat.t[j], fs), t1 = std::min(sat.t[j + 1], fe);
            if (t0 > t1) continue;
            const LatLon s1 = recordAt(sat, j), s2 = recordAt(sat, j + 1);
            auto km = [&](double t) {
                const LatLon s = along(s1, s2, (t - sat.t[j]) / (sat.t[j + 1] - sat.t[j]));
                return radiusKm * centralAngle(referenceAircraft(w, t), s);
            };
            const int n = std::max(1, static_cast<int>((t1 - t0) / 0.1));
            double bestT = t0, bestKm = km(t0);
            for (int i = 1; i <= n; ++i) {
                const double t = t0 + (t1 - t0) * i / n;
                const double d = km(t);
                if (d < bestKm) {
                    bestKm = d;
                    bestT = t;
                }
            }
            // Refine between the neighbouring samples.
            double lo = std::max(t0, bestT - (t1 - t0) / n), hi = std::min(t1, bestT + (t1 - t0) / n);
            for (int it = 0; it < 100; ++it) {
                const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
                if (km(a) < km(b))
                    hi = b;
                else
                    lo = a;
            }
            const double refined = km((lo + hi) / 2);
            if (refined < bestKm) {
                bestKm = refined;
                bestT = (lo + hi) / 2;
            }
            if (bestKm < best.km) best = {pass.track, bestT, bestKm};
        }
        if (std::isfinite(best.km)) out.push_back(best);
    }
    return out;
}

const utc::Date flightDate{2012, 8, 15};

std::vector<Case> cases()
{
    std::vector<Case> c;
    const calc::StartClock noon{12, 0};
    // A flight from 179.5 E to 179.5 W under a track that runs north along the antimeridian.
    c.push_back({"antimeridian flight", {{10, 179.5, 200, 0}, {10, -179.5, 200, 0}}, noon,
                 orbit({5, 180}, 0, 12 * 3600 + 200, 10, 20)});
    // A track eastward across the antimeridian over a flight north along 179.9 E.
    c.push_back({"track across the antimeridian", {{-1, 179.9, 150, 0}, {1, 179.9, 150, 0}}, noon,
                 orbit({0.2, 178}, 90, 12 * 3600 + 600, 10, 10)});
    // Over the pole: both paths pass through it.
    c.push_back({"both over the pole", {{88, 0, 250, 0}, {88, 180, 250, 0}}, noon,
                 orbit({85, 90}, 0, 12 * 3600 + 500, 15, 10)});
    c.push_back({"near the pole", {{89, 0, 250, 0}, {89, 90, 250, 0}, {88.5, -135, 250, 0}}, noon,
                 orbit({86, 45}, 0, 12 * 3600 + 300, 15, 10)});
    // The track ends on the leg (its last record lies on the flight), and starts on the next.
    c.push_back({"track ends on the leg", {{0, -1, 100, 0}, {0, 1, 100, 0}}, noon,
                 {{43200 + 800, -1, 0.25f}, {43200 + 810, -0.5f, 0.25f}, {43200 + 820, 0, 0.25f}}});
    // The flight ends on the track.
    c.push_back({"flight ends on the track", {{-1, 0, 100, 0}, {0, 0, 100, 0}}, noon,
                 {{43200 + 1000, 0, -1}, {43200 + 1010, 0, -0.5f}, {43200 + 1020, 0, 0.5f}}});
    // One waypoint: no leg to cross; the closest approach is at the one instant.
    c.push_back({"one waypoint", {{0, 0, 100, 0}}, noon, orbit({-1, 0.5}, 10, 43200 - 100, 10, 30)});
    // A zero-length leg and a hold at the point the track passes.
    c.push_back({"zero-length leg with a hold",
                 {{0, -1, 100, 0}, {0, 0, 100, 0}, {0, 0, 100, 5}, {0, 1, 100, 0}},
                 noon,
                 orbit({-2, 0.001f}, 0, 43200 + 1112 + 100, 10, 50)});
    // A long hold while the satellite passes.
    c.push_back({"pass during a hold", {{0, -1, 100, 0}, {0.5, 0, 100, 60}, {1, 1, 100, 0}}, noon,
                 orbit({-3, 0.7}, 5, 43200 + 1500, 10, 100)});
    // Records out of time order and with equal stamps.
    {
        std::vector<SatRecord> r = orbit({-2, 0.3f}, 0, 43200 + 900, 10, 60);
        r[20].t = r[19].t;       // an equal stamp
        r[30].t = r[29].t - 30;  // one back in time
        std::swap(r[40], r[41]);
        c.push_back({"records out of order", {{0, -1, 100, 0}, {0, 1, 100, 0}}, noon, r});
    }
    // Sparse records: one every two minutes (840 km), over a zig-zag flight.
    c.push_back({"sparse records", {{0, -2, 150, 0}, {1, -1, 150, 0}, {0, 0, 150, 0}, {1, 1, 150, 0}}, noon,
                 orbit({-10, -1.5}, 8, 43200 + 600, 120, 6)});
    // A start clock before midnight: the flight and the pass on the next day.
    c.push_back({"flight over midnight", {{0, -1, 100, 0}, {0, 1, 100, 0}}, {23, 50},
                 orbit({-2, 0.1f}, 0, 86400 + 60, 10, 60)});
    // A start clock of 24:30 is the next day's 00:30.
    c.push_back({"start clock past midnight", {{0, -1, 100, 0}, {0, 1, 100, 0}}, {24, 30},
                 orbit({-2, 0.1f}, 0, 86400 + 1800 + 900, 10, 60)});
    // The document's cutting at turning points (no jump splitting): up and back down.
    {
        std::vector<SatRecord> r = orbit({-2, 0.2f}, 0, 43200 + 900, 10, 20);
        std::vector<SatRecord> back = orbit({r.back().lat, r.back().lon}, 175, r.back().t + 10, 10, 20);
        r.insert(r.end(), back.begin() + 1, back.end());
        c.push_back({"turning point", {{0, -1, 100, 0}, {0, 1, 100, 0}}, noon, r, false});
    }
    // Random flights and tracks.
    std::mt19937 rng(20120815);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
        const double lat0 = -80 + 160 * unit(rng), lon0 = -180 + 360 * unit(rng);
        std::vector<PlanPoint> plan;
        LatLon p{lat0, lon0};
        const int legs = 1 + static_cast<int>(unit(rng) * 4);
        for (int k = 0; k <= legs; ++k) {
            plan.push_back({p.lat, p.lon, 80 + 200 * unit(rng), k > 0 && unit(rng) < 0.3 ? 20 * unit(rng) : 0});
            p = destination(p, 2 * M_PI * unit(rng), (50 + 400 * unit(rng)) / radiusKm);
        }
        const LatLon from = destination({lat0, lon0}, 2 * M_PI * unit(rng), 1500 / radiusKm);
        const double theta = bearing(from, {lat0, lon0}) / d2r + 30 * (unit(rng) - 0.5);
        const double step = unit(rng) < 0.5 ? 1 + 9 * unit(rng) : 60;
        const double t0 = 43200 + 3600 * (unit(rng) - 0.5);
        c.push_back({"random " + std::to_string(i), plan, noon,
                     orbit(from, theta, std::round(t0), std::round(step), static_cast<int>(900 / std::round(step)))});
    }
    return c;
}

TEST(CoincidenceCrossCheck, FlightTimesCrossingsAndClosestApproachesAgreeWithBruteForce)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const double midnight = utc::midnight(flightDate);
        const double start = midnight + c.start.hours * 3600.0 + c.start.minutes * 60.0;
        const calc::FlightTimes flight = programFlight(c.plan, flightDate, c.start);
        const std::vector<RefWaypoint> ref = referenceFlight(c.plan, start);
        ASSERT_EQ(flight.waypoints.size(), ref.size());
        for (size_t i = 0; i < ref.size(); ++i) {
            EXPECT_NEAR(flight.waypoints[i].arrive, ref[i].arrive, 1e-3) << "waypoint " << i + 1;
            EXPECT_NEAR(flight.waypoints[i].depart, ref[i].depart, 1e-3) << "waypoint " << i + 1;
        }
        // The aircraft's position over the whole flight.
        for (double t = start - 60; t <= ref.back().depart + 60; t += 7.3) {
            const calc::AircraftState a = calc::aircraftAt(flight, t);
            EXPECT_LT(radiusKm * centralAngle({a.lat, a.lon}, referenceAircraft(ref, t)), 1e-3) << "at " << t - start;
        }

        const SatelliteTrack sat = satelliteTrack(seriesOf(c.records, midnight), "T", c.jumpSplit, false);
        for (size_t i = 0; i < c.records.size(); ++i) ASSERT_EQ(sat.t[i], midnight + c.records[i].t);

        const std::vector<RefCrossing> want = referenceCrossings(ref, sat);
        const std::vector<Coincidence> got = crossings(flight, sat);
        EXPECT_EQ(got.size(), want.size());
        for (const RefCrossing& w : want) {
            const auto match = std::find_if(got.begin(), got.end(), [&](const Coincidence& g) {
                return radiusKm * centralAngle({g.satelliteLat, g.satelliteLon}, w.at) < 0.01 &&
                       std::fabs(g.aircraftTime - w.aircraftTime) < 0.05 &&
                       std::fabs(g.satelliteTime - w.satelliteTime) < 0.05;
            });
            EXPECT_NE(match, got.end()) << "crossing at " << w.at.lat << ", " << w.at.lon << " aircraft "
                                        << w.aircraftTime - start << " s, satellite " << w.satelliteTime - start
                                        << " s not found";
        }

        const std::vector<RefClosest> nearest = referenceClosest(ref, sat);
        const std::vector<Coincidence> closest = closestApproaches(flight, sat, 1e9);
        ASSERT_EQ(closest.size(), nearest.size());
        for (size_t i = 0; i < nearest.size(); ++i) {
            EXPECT_EQ(closest[i].track, nearest[i].track);
            EXPECT_NEAR(closest[i].distanceKm, nearest[i].km, 0.01) << "pass " << nearest[i].track;
            // A flat minimum leaves the instant less sharp than the distance.
            const double kmAtProgramTime =
                radiusKm * centralAngle({closest[i].aircraftLat, closest[i].aircraftLon},
                                        {closest[i].satelliteLat, closest[i].satelliteLon});
            EXPECT_NEAR(kmAtProgramTime, closest[i].distanceKm, 0.01);
            EXPECT_LT(radiusKm * centralAngle({closest[i].aircraftLat, closest[i].aircraftLon},
                                              referenceAircraft(ref, closest[i].aircraftTime)),
                      1e-3);
        }
    }
}

}  // namespace
}  // namespace korvane::coincide
