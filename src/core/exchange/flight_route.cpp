#include "exchange/flight_route.h"

#include "text.h"

namespace korvane::exchange {

using namespace worksheet;

std::vector<RoutePoint> routeFromWorksheet(const Worksheet& ws, const std::vector<std::string>& times)
{
    std::vector<RoutePoint> points;
    const int n = ws.nWP < 0 ? 0 : (ws.nWP > waypointRows ? waypointRows : ws.nWP);
    for (int i = 0; i < n; ++i) {
        RoutePoint p;
        p.lat = ws.wpLat[static_cast<size_t>(i)];
        p.lon = ws.wpLon[static_cast<size_t>(i)];
        if (ws.wpAlt[static_cast<size_t>(i)] != 0) p.ele = ws.wpAlt[static_cast<size_t>(i)];
        p.comment = std::string(text::trimBlanksAndControls(ws.cell(colComments, i + 1)));
        if (static_cast<size_t>(i) < times.size()) p.time = times[static_cast<size_t>(i)];
        points.push_back(std::move(p));
    }
    return points;
}

}  // namespace korvane::exchange
