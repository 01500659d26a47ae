#pragma once
// Reading a GPX file (1.0 or 1.1) into points for the worksheet: the first route, else the
// first track (its segments joined, thinned to at most 100 points), else the waypoints.
// Latitude, longitude, altitude (ele, metres) and a comment from name, cmt and desc.

#include <string_view>

#include "exchange/route.h"

namespace korvane::exchange {

ImportResult readGpx(std::string_view document);

}  // namespace korvane::exchange
