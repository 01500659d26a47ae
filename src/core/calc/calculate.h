#pragma once
// The Calculate command: leg distances and times, cumulative values, clocks and units.
// Calculate = readFlightPlan (flight_plan.h), then computeLegs, then writeResults.

#include <array>
#include <exception>
#include <string>
#include <vector>

#include "calc/flight_plan.h"
#include "prompt.h"
#include "worksheet/worksheet.h"

namespace korvane::calc {

// What the altitude profile draws: one item per waypoint.
struct ProfileTimeline {
    std::string localTimeLabels;           // comma-joined: the local start cell, then LocalT per waypoint
    std::string legTimeLabels;             // "00:00", then LegT per waypoint 2..n
    std::string cumTimeLabels;             // "00:00", then CumLegT per waypoint 2..n
    std::array<double, 100> cumSeconds{};  // s; entry k = cumulative time at waypoint k+1
    std::array<double, 100> altKft{};      // thousands of feet; entry i = waypoint i+1
    int pointCount = 0;                    // points to draw: the waypoints of the calculation
};

// One leg, from waypoint k to waypoint k+1; its results belong to worksheet row k+1.
struct Leg {
    double distanceKm = 0;     // great circle, km
    double seconds = 0;        // delay at waypoint k+1 plus the flying time, s (negative delays allowed)
    double cumDistanceKm = 0;  // km, from waypoint 1
    double cumSeconds = 0;     // s, from waypoint 1
};

// The texts Calculate writes into one waypoint row. An empty text leaves its cell as it is:
// every text Calculate computes is non-empty.
struct RowResults {
    std::string cumLegT, utc, localT, legT;            // "hh:mm", "0 hh:mm" or "d hh:mm"; row 1 has no clocks
    std::string distKm, cumDistKm, distNm, cumDistNm;  // "%.2f"; "0" in row 1
    std::string speedKt;                               // "%.0f" knots
    std::string altitudeKft;                           // "%.3f" thousands of feet
    std::string delay, altitude;                       // "0" where the input cell was empty
};

struct Legs {
    std::vector<Leg> legs;         // leg k at index k-1; fewer than count-1 when stopped
    std::vector<RowResults> rows;  // worksheet row i+1 at index i, one per waypoint
    // Day switches of CumLegT, UTC, LocalT and LegT: a value of 24 hours or more was written.
    bool cumDay = false, utcDay = false, localDay = false, legDay = false;
    ProfileTimeline timeline;
    // Set when a delay cell that is no number (text::ConversionError) or a time too large to
    // show (text::RangeError) stopped the leg loop. The rows before that leg are whole, the
    // leg's own row has the cells computed before the stop, and nothing else was computed.
    std::exception_ptr stopped;

    bool complete() const { return !stopped; }
};

// Every leg of the plan with its distance, time, clocks and units, and the profile timeline.
// Pure: reads nothing but the plan, shows nothing.
Legs computeLegs(const FlightPlan& plan);

// Fills the worksheet's result cells (columns 6 to 15, the "0" fills of empty delay and
// altitude cells) and, when the legs are complete, the headers of columns 6 to 9.
void writeResults(worksheet::Worksheet& ws, const Legs& legs);

struct CalcResult {
    int readStatus = 0;      // the status of ReadWaypoints
    bool validated = false;  // the input passed and every result was written: the results are
                             // current, and the commands that need them can be enabled
    FlightPlan plan;         // what was read (whole when validated)
    Legs legs;               // what was computed (empty unless validated)
};

// Runs Calculate over the worksheet: the notation is turned into decimal degrees for the run
// and back when it was in degrees-minutes, every result cell of an earlier run is emptied, the
// rows are read and checked, the legs computed and written. Messages go to prompt. Only a run
// that passed (validated) makes the results current. A delay cell that is not a number raises
// text::ConversionError after the rows before it were written; the caller shows it with the
// standard exception box, and the results are not current.
CalcResult Calculate(worksheet::Worksheet& ws, UserPrompt& prompt);

// "hh:mm", "0 hh:mm" once the column's day switch is on, "d hh:mm" from 24 hours on (which
// turns the switch on). h and m are the hours and started minutes of t.
struct TimeText {
    std::string text;
    long long hours = 0, minutes = 0;
};
TimeText timeText(double seconds, bool& daySwitch);
std::string clockText(long long hours, long long minutes, bool& daySwitch);

// Great-circle distance in km on a sphere of earth::flightRadiusKm, haversine; latitudes
// -90..90 and longitudes in decimal degrees (any difference of longitudes).
double legDistanceKm(double lat1, double lon1, double lat2, double lon2);

}  // namespace korvane::calc
