#pragma once
// The calculated flight as exchange points, for the GPX export.

#include <string>
#include <vector>

#include "exchange/route.h"
#include "worksheet/worksheet.h"

namespace korvane::exchange {

// Waypoints 1..nWP of a calculated worksheet: the positions Calculate read (decimal degrees,
// whatever the notation shown), the altitude when it is not 0 (an empty altitude cell reads
// as 0), the comment cell without blanks at its ends, and times[k-1] as the time of waypoint
// k where given (ISO 8601 UTC; none without a flight date).
std::vector<RoutePoint> routeFromWorksheet(const worksheet::Worksheet& ws, const std::vector<std::string>& times = {});

}  // namespace korvane::exchange
