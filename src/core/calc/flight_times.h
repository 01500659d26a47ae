#pragma once
// The flight in time: when the aircraft is at each waypoint and where it is in between, from
// the flight date, row 1's UTC start clock and the calculated cumulative times. A waypoint's
// time is date + UTC start + its cumulative time; a delay is held at the waypoint that ends its
// leg; between waypoints the aircraft flies the great circle at constant speed, its altitude
// linear between the waypoints' altitudes.

#include <optional>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "utc.h"
#include "worksheet/worksheet.h"

namespace korvane::calc {

struct TimedWaypoint {
    double lat = 0, lon = 0;  // decimal degrees
    double altM = 0;          // metres
    double arrive = 0;        // UTC, seconds since the epoch: the aircraft reaches the waypoint
    double depart = 0;        // UTC: it leaves after the delay; the waypoint's time
};

struct FlightTimes {
    std::vector<TimedWaypoint> waypoints;
    double start() const { return waypoints.empty() ? 0 : waypoints.front().depart; }
    double end() const { return waypoints.empty() ? 0 : waypoints.back().depart; }
};

// Row 1's UTC start clock when the cell starts with a number that is a valid clock
// (0..24 h, 0..60 min); nullopt for the untouched start text, an empty cell or 25:00.
std::optional<StartClock> utcStartClock(const worksheet::Worksheet& ws);

// What a command that needs the flight in time says when it cannot have it.
struct TimesProblem {
    std::string caption, text;
};
extern const char* const flightTimesCaption;
// The problem when there is no flight date or no UTC start clock, else nullopt.
std::optional<TimesProblem> flightTimesProblem(const worksheet::Worksheet& ws);

// The waypoints of a calculated flight in time: the plan and the legs Calculate computed from
// it (a leg loop that stopped gives the waypoints up to the last whole leg).
FlightTimes flightTimes(const FlightPlan& plan, const Legs& legs, const utc::Date& date, const StartClock& utcStart);

// For a worksheet that Calculate has just run on (result): the flight in time, or the
// problem (no flight date, no UTC start clock, input rejected).
struct TimedFlight {
    std::optional<FlightTimes> flight;
    TimesProblem problem;
};
TimedFlight timedFlight(const worksheet::Worksheet& ws, const CalcResult& result);
// The same for a plan and legs kept from the last Calculate (complete legs only).
TimedFlight timedFlight(const worksheet::Worksheet& ws, const FlightPlan& plan, const Legs& legs);

struct AircraftState {
    double lat = 0, lon = 0, altM = 0;
};
// Where the aircraft is at t (UTC seconds); before the start at waypoint 1, after the end at
// the last waypoint.
AircraftState aircraftAt(const FlightTimes& flight, double t);

struct TrackSample {
    double t;  // UTC seconds
    AircraftState at;
};
// A sample at every waypoint (arrival and departure when a delay is held there) and every
// stepSeconds between them (wider steps when that would give more than 200000 samples). No two
// samples fall in one whole second (as the times are written): one sample for an instant that
// several waypoints share (legs of no length), and a step that would fall in the second of the
// waypoint after it is left out.
std::vector<TrackSample> trackSamples(const FlightTimes& flight, double stepSeconds = 60);

// The point a fraction f (0..1) along the great circle from (lat1, lon1) to (lat2, lon2),
// degrees.
void greatCirclePoint(double lat1, double lon1, double lat2, double lon2, double f, double& lat, double& lon);

}  // namespace korvane::calc
