/*
 * Turns the calculated flight into points for export. waypointTimes gives the texts that
 * routeFromPlan can take as its second argument, matched to the waypoints by index.
 */
#include "exchange/flight_route.h"

#include "calc/flight_times.h"
#include "utc.h"

namespace korvane::exchange {

std::vector<RoutePoint> routeFromPlan(const calc::FlightPlan& plan, const std::vector<std::string>& times)
{
    std::vector<RoutePoint> points;
    for (size_t i = 0; i < plan.waypoints.size(); ++i) {
        const calc::Waypoint& w = plan.waypoints[i];
        RoutePoint p;
        p.lat = w.lat;
        p.lon = w.lon;
        if (w.altitude != 0) p.ele = w.altitude;
        p.comment = w.comment;
        // The list may be empty or shorter than the plan; waypoints past its end go without a
        // time.
        if (i < times.size()) p.time = times[i];
        points.push_back(std::move(p));
    }
    return points;
}

std::vector<std::string> waypointTimes(const worksheet::Worksheet& ws, const calc::FlightPlan& plan,
                                       const calc::Legs& legs)
{
    std::vector<std::string> times;
    const std::optional<calc::StartClock> start = calc::utcStartClock(ws);
    // Without both a date and a start clock no instant can be fixed, so the list stays empty.
    if (!ws.flightDate || !start) return times;
    for (const calc::TimedWaypoint& w : calc::flightTimes(plan, legs, *ws.flightDate, *start).waypoints)
        times.push_back(utc::isoInstantText(w.depart));
    return times;
}

}  // namespace korvane::exchange
