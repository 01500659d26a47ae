#pragma once
// The flight as a GPX 1.1 file: the waypoints as wpt elements and the same points as the one
// route (rte, one rtept each), each with lat, lon, ele (metres) when given, time when known,
// name "WP n" and cmt the comment.

#include <string>
#include <vector>

#include "exchange/route.h"
#include "prompt.h"
#include "sink.h"

namespace korvane::exchange {

// Writes the document (lines end in "\n"; wrap the sink in a CrlfSink for the file).
void writeGpx(ByteSink& out, const std::vector<RoutePoint>& points);

// Writes the file through a safe file; false after the "Can't create destination file." box.
bool saveGpx(const std::string& path, const std::vector<RoutePoint>& points, UserPrompt& prompt);

// The ".gpx" rule of Export GPX: appended unless the name ends in ".gpx" in any case.
std::string withGpxExtension(const std::string& path);

}  // namespace korvane::exchange
