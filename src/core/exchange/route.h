#pragma once
// A flight as the exchange formats carry it: points in order, each with its position, an
// optional altitude, a comment and, for writers, an optional time.

#include <optional>
#include <string>
#include <vector>

namespace korvane::exchange {

struct RoutePoint {
    double lat = 0;             // decimal degrees, -90..90
    double lon = 0;             // decimal degrees, -180..180
    std::optional<double> ele;  // metres; none when the source gave none
    std::string comment;        // UTF-8, one line
    std::string time;           // ISO 8601 UTC ("2012-08-15T14:07:00Z"); "" none
};

// What a reader found: the points, or why there are none, and what it left out.
struct ImportResult {
    std::vector<RoutePoint> points;
    std::string source;              // what the points are: "route", "track", "waypoints", "path", "placemarks"
    std::string error;               // not empty: nothing could be imported, and why
    bool unreadable = false;         // with error: the file itself could not be read
    std::vector<std::string> notes;  // what was skipped or dropped, one sentence each
};

// The most points a worksheet takes.
constexpr size_t maxImportedPoints = 100;
// The most points a file may hold before reading stops; bounds the memory a file can take.
constexpr size_t maxPointsInFile = 1000000;

}  // namespace korvane::exchange
