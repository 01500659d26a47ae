#include "calc/flight_times.h"

#include <algorithm>
#include <cmath>

#include "text.h"

namespace korvane::calc {

using namespace worksheet;

namespace {

constexpr double degToRad = 3.14159265358979323846 / 180.0;

// How far along leg k (waypoint k to k+1, 0-based) the aircraft is at t, with the hold.
AircraftState onLeg(const TimedWaypoint& a, const TimedWaypoint& b, double t)
{
    const double fly = b.arrive - a.depart;
    const double f = fly > 0 ? std::clamp((t - a.depart) / fly, 0.0, 1.0) : (t >= b.arrive ? 1.0 : 0.0);
    AircraftState s;
    greatCirclePoint(a.lat, a.lon, b.lat, b.lon, f, s.lat, s.lon);
    s.altM = a.altM + (b.altM - a.altM) * f;
    return s;
}

constexpr double maxSamples = 200000;

AircraftState at(const TimedWaypoint& w) { return {w.lat, w.lon, w.altM}; }

}  // namespace

const char* const flightTimesCaption = "Flight Time Error ...";

namespace {

// Calculate only warns about a negative delay and uses it; in time the aircraft would leave a
// waypoint before it got there, so no instant along the flight would be right.
std::optional<TimesProblem> negativeDelayProblem(const FlightPlan& plan)
{
    for (size_t i = 1; i < plan.waypoints.size(); ++i) {
        const Waypoint& w = plan.waypoints[i];
        if (w.delay && *w.delay < 0)
            return TimesProblem{flightTimesCaption, "The delay at WP " + std::to_string(w.number) +
                                                        " is negative, value entered = " + w.delayText +
                                                        "\n\nThe flight would leave that waypoint before reaching "
                                                        "it. Correct the delay and Calculate again."};
    }
    return std::nullopt;
}

}  // namespace

std::optional<StartClock> utcStartClock(const Worksheet& ws)
{
    const std::string_view cell = text::trimBlanksAndControls(ws.cell(colUTC, 1));
    size_t i = 0;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
    if (i >= cell.size() || cell[i] < '0' || cell[i] > '9') return std::nullopt;
    const StartClock clock = parseStartClock(std::string(cell));
    if (!clock.valid) return std::nullopt;
    return clock;
}

std::optional<TimesProblem> flightTimesProblem(const Worksheet& ws)
{
    if (!ws.flightDate)
        return TimesProblem{flightTimesCaption,
                            "No flight date is set.\n\nSet the UTC date of the flight (YYYY-MM-DD) first."};
    if (!utcStartClock(ws))
        return TimesProblem{flightTimesCaption,
                            "The UTC start time (hh:mm) on line 1 is missing or invalid, value entered = " +
                                ws.cell(colUTC, 1) + "\n\nType the UTC take-off time into row 1 of the UTC column."};
    return std::nullopt;
}

FlightTimes flightTimes(const FlightPlan& plan, const Legs& legs, const utc::Date& date, const StartClock& utcStart)
{
    FlightTimes flight;
    const size_t n = std::min(plan.waypoints.size(), legs.legs.size() + 1);
    const double start = utc::midnight(date) + utcStart.hours * 3600.0 + utcStart.minutes * 60.0;
    for (size_t i = 0; i < n; ++i) {
        const Waypoint& p = plan.waypoints[i];
        TimedWaypoint w;
        w.lat = p.lat;
        w.lon = p.lon;
        w.altM = p.altitude;
        if (i == 0) {
            w.arrive = w.depart = start;
        } else {
            // The leg's flying time brings the aircraft here; the rest of its time is the delay,
            // taken from the departure so that a waypoint without one is a single instant.
            const Leg& leg = legs.legs[i - 1];
            w.depart = start + leg.cumSeconds;
            w.arrive = w.depart - p.delay.value_or(0) * 60;
        }
        flight.waypoints.push_back(w);
    }
    return flight;
}

TimedFlight timedFlight(const Worksheet& ws, const FlightPlan& plan, const Legs& legs)
{
    TimedFlight timed;
    if (std::optional<TimesProblem> problem = flightTimesProblem(ws)) {
        timed.problem = *problem;
    } else if (!legs.complete() || legs.rows.size() != plan.waypoints.size()) {
        timed.problem = {flightTimesCaption, "The worksheet was not calculated: its input was rejected."};
    } else if (std::optional<TimesProblem> backwards = negativeDelayProblem(plan)) {
        timed.problem = *backwards;
    } else {
        timed.flight = flightTimes(plan, legs, *ws.flightDate, *utcStartClock(ws));
    }
    return timed;
}

TimedFlight timedFlight(const Worksheet& ws, const CalcResult& result)
{
    if (!result.validated) {
        TimedFlight timed;
        timed.problem = {flightTimesCaption, "The worksheet was not calculated: its input was rejected."};
        if (std::optional<TimesProblem> problem = flightTimesProblem(ws)) timed.problem = *problem;
        return timed;
    }
    return timedFlight(ws, result.plan, result.legs);
}

AircraftState aircraftAt(const FlightTimes& flight, double t)
{
    const std::vector<TimedWaypoint>& w = flight.waypoints;
    if (w.empty()) return {};
    if (t <= w.front().depart) return at(w.front());
    for (size_t k = 0; k + 1 < w.size(); ++k) {
        if (t < w[k + 1].arrive) return onLeg(w[k], w[k + 1], t);
        if (t <= w[k + 1].depart) return at(w[k + 1]);
    }
    return at(w.back());
}

std::vector<TrackSample> trackSamples(const FlightTimes& flight, double step)
{
    std::vector<TrackSample> out;
    const std::vector<TimedWaypoint>& w = flight.waypoints;
    if (!(step > 0)) step = 60;
    // A flight of years (a delay of millions of minutes) gets fewer, wider steps, not millions.
    if (!w.empty() && (w.back().depart - w.front().depart) / step > maxSamples)
        step = (w.back().depart - w.front().depart) / maxSamples;
    // The times are written to the whole second, and two samples of one second would give the
    // track two positions at one instant: a sample goes in only when its second comes after the
    // last one's, and the steps of a leg or a hold end before the second of the waypoint that
    // ends it, so that the waypoint's own position is the one kept. (A waypoint reached in no
    // time, a leg of no length, is where the aircraft already is.)
    const auto second = [](double t) { return std::llround(t); };
    auto add = [&](double t, const AircraftState& s) {
        if (out.empty() || second(out.back().t) < second(t)) out.push_back({t, s});
    };
    for (size_t k = 0; k < w.size(); ++k) {
        if (k > 0) {
            // The leg from waypoint k-1: every step after its departure, then the arrival.
            for (double t = w[k - 1].depart + step; second(t) < second(w[k].arrive); t += step)
                add(t, onLeg(w[k - 1], w[k], t));
            add(w[k].arrive, at(w[k]));
        }
        if (k == 0 || w[k].depart > w[k].arrive) {
            for (double t = w[k].arrive + step; k > 0 && second(t) < second(w[k].depart); t += step) add(t, at(w[k]));
            add(w[k].depart, at(w[k]));
        }
    }
    return out;
}

void greatCirclePoint(double lat1, double lon1, double lat2, double lon2, double f, double& lat, double& lon)
{
    const double p1 = lat1 * degToRad, l1 = lon1 * degToRad, p2 = lat2 * degToRad, l2 = lon2 * degToRad;
    const double a[3] = {std::cos(p1) * std::cos(l1), std::cos(p1) * std::sin(l1), std::sin(p1)};
    const double b[3] = {std::cos(p2) * std::cos(l2), std::cos(p2) * std::sin(l2), std::sin(p2)};
    const double cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2], cz = a[0] * b[1] - a[1] * b[0];
    const double omega = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    if (f <= 0 || omega < 1e-15) {
        lat = lat1;
        lon = lon1;
        return;
    }
    if (f >= 1) {
        lat = lat2;
        lon = lon2;
        return;
    }
    const double s = std::sin(omega);
    if (s < 1e-12) {  // antipodes: no one great circle; go straight through the degrees
        lat = lat1 + (lat2 - lat1) * f;
        lon = lon1 + (lon2 - lon1) * f;
        return;
    }
    const double wa = std::sin((1 - f) * omega) / s, wb = std::sin(f * omega) / s;
    const double x = wa * a[0] + wb * b[0], y = wa * a[1] + wb * b[1], z = wa * a[2] + wb * b[2];
    lat = std::atan2(z, std::sqrt(x * x + y * y)) / degToRad;
    lon = std::atan2(y, x) / degToRad;
}

}  // namespace korvane::calc
