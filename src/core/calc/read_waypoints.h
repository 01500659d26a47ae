#pragma once
// Reading and checking the waypoint rows before a calculation.

#include "prompt.h"
#include "worksheet/worksheet.h"

namespace korvane::calc {

// Reads the waypoint rows into nWP and wpLat/wpLon/wpSpeed/wpAlt: latitudes (which decide
// nWP: the rows before the first empty latitude), then longitudes, speeds, and delays and
// altitudes row by row. Empty delay and altitude cells become "0".
// Status: 1 read (delay and altitude warnings shown); 0 a latitude, longitude or speed is not
// a number (message shown); -1 latitude outside -90..90, -2 longitude outside -180..180,
// -3 speed outside 0.1..1000 m/s, with the row in `row` (the caller shows those messages).
int ReadWaypoints(worksheet::Worksheet& ws, int& row, UserPrompt& prompt);

// The caption and text for a negative status of ReadWaypoints.
struct Message {
    std::string caption, text;
};
Message rangeErrorMessage(const worksheet::Worksheet& ws, int status, int row);

}  // namespace korvane::calc
