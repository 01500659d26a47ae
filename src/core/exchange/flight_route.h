#pragma once
// The calculated flight as exchange points, for the GPX export.

#include <string>
#include <vector>

#include "calc/calculate.h"
#include "exchange/route.h"
#include "worksheet/worksheet.h"

namespace korvane::exchange {

// The waypoints of the plan: positions in decimal degrees, the altitude when it is not 0 (an
// empty altitude cell counts as 0), the comment, and times[i] as the time of waypoint i+1
// where given (ISO 8601 UTC).
std::vector<RoutePoint> routeFromPlan(const calc::FlightPlan& plan, const std::vector<std::string>& times = {});

// The time of each waypoint (when the aircraft leaves it) when the worksheet has a flight date
// and a UTC start clock; none otherwise.
std::vector<std::string> waypointTimes(const worksheet::Worksheet& ws, const calc::FlightPlan& plan,
                                       const calc::Legs& legs);

}  // namespace korvane::exchange
