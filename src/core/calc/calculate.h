#pragma once
// The Calculate command: leg distances and times, cumulative values, clocks and units.

#include <array>
#include <string>

#include "prompt.h"
#include "worksheet/worksheet.h"

namespace korvane::calc {

// What the altitude profile draws: one item per waypoint.
struct ProfileTimeline {
    std::string localTimeLabels;  // comma-joined: the local start cell, then LocalT per waypoint
    std::string legTimeLabels;    // "00:00", then LegT per waypoint 2..nWP
    std::string cumTimeLabels;    // "00:00", then CumLegT per waypoint 2..nWP
    std::array<double, 100> cumSeconds{};  // s; entry k = cumulative time at waypoint k+1
    std::array<double, 100> altKft{};      // thousands of feet; entry i = waypoint i+1
    int pointCount = 0;                    // set by the plot command, not by Calculate
};

struct CalcResult {
    int readStatus = 0;      // the result of ReadWaypoints
    bool validated = false;  // the input passed and every result was written: enable the
                             // commands that need results
};

// Runs Calculate over the worksheet. Messages go to prompt. A delay cell that is not a number
// raises text::ConversionError from the leg that reads it (the rows before keep their new
// results); the caller shows it with the standard exception box.
CalcResult Calculate(worksheet::Worksheet& ws, ProfileTimeline& timeline, UserPrompt& prompt);

// Start clock of a row-1 cell, read as "%d%c%d" and checked against 0..24 h and 0..60 min.
struct StartClock {
    int hours = 0, minutes = 0;
    bool valid = true;
    char separator = ':';
};
StartClock parseStartClock(const std::string& cellText);

// "hh:mm", "0 hh:mm" once the column's day switch is on, "d hh:mm" from 24 hours on (which
// turns the switch on). h and m are the hours and started minutes of t.
struct TimeText {
    std::string text;
    long long hours = 0, minutes = 0;
};
TimeText timeText(double seconds, bool& daySwitch);
std::string clockText(long long hours, long long minutes, bool& daySwitch);

// Great-circle distance in km (Earth radius 6367.0 km), haversine; angles in degrees.
double legDistanceKm(double lat1, double lon1, double lat2, double lon2);

}  // namespace korvane::calc
