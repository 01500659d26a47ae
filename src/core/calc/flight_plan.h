#pragma once
// The flight as Calculate reads it from the worksheet: typed waypoints with their row numbers
// and their cell texts, the start clocks and the notation. Once read, nothing in it refers back
// to the cells; the leg calculation and the document writers work on it alone.

#include <optional>
#include <string>
#include <vector>

#include "prompt.h"
#include "worksheet/worksheet.h"

namespace korvane::calc {

struct Waypoint {
    int number = 0;       // its worksheet row, 1..100
    double lat = 0;       // decimal degrees, -90..90
    double lon = 0;       // decimal degrees, -180..180
    double speed = 0;     // m/s, 0.1..1000: of the leg that starts here (the last one's is unused)
    double altitude = 0;  // metres, any sign; 0 for an empty cell or one that is no number
    // Minutes added to the leg that ends here, any sign (the first waypoint's is unused); none
    // when the cell holds no number, which stops the leg calculation at that leg.
    std::optional<double> delay;
    // The cells as Calculate leaves them: latitude and longitude as read (decimal degrees),
    // delay and altitude "0" where the cell was empty.
    std::string latText, lonText, delayText, altitudeText;
    bool delayFilled = false, altitudeFilled = false;  // the cell was empty and is given "0"
    std::string comment;                               // the comment cell without blanks at its ends
};

// A start clock of row 1, read as "%d%c%d" and checked against 0..24 h and 0..60 min.
struct StartClock {
    int hours = 0, minutes = 0;
    bool valid = true;
    char separator = ':';
};
StartClock parseStartClock(const std::string& cellText);

struct FlightPlan {
    std::vector<Waypoint> waypoints;  // row 1 first, at most 100, without gaps
    StartClock localStart, utcStart;  // 00:00 when the cell was rejected
    std::string localStartText;       // the local start cell as typed ("00:00" when rejected)
    bool degMinNotation = false;      // the worksheet shows degrees-minutes outside Calculate

    int count() const { return static_cast<int>(waypoints.size()); }
};

struct PlanReading {
    // 1 read; 0 a latitude, longitude or speed is not a number (its message was shown);
    // -1 latitude outside -90..90, -2 longitude outside -180..180, -3 speed outside
    // 0.1..1000 m/s, in `row` with the value `badValue`.
    int status = 1;
    int row = 0;
    double badValue = 0;
    // Rows 1..count passed the latitude reading (the rows before the first empty latitude);
    // -1 when row 1 itself failed, so that the worksheet's earlier count stands.
    int count = -1;
    FlightPlan plan;  // whole only when status is 1
};

// Reads the waypoint rows: latitudes (which decide the count: the rows before the first empty
// latitude), then longitudes, speeds, and delays and altitudes row by row. Shows the messages
// for cells that are no number and the delay and altitude warnings; not the range errors.
PlanReading ReadWaypoints(const worksheet::Worksheet& ws, UserPrompt& prompt);

// The caption and text for a negative status of ReadWaypoints.
struct Message {
    std::string caption, text;
};
Message rangeErrorMessage(const PlanReading& reading);

// ReadWaypoints, then the message of a range error, then (when the rows passed) the two start
// clocks with their messages. The plan is ready for computeLegs when status is 1.
PlanReading readFlightPlan(const worksheet::Worksheet& ws, UserPrompt& prompt);

}  // namespace korvane::calc
