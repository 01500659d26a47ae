#pragma once
// Thinning a line of points to the ones that matter most for its shape.

#include <cstddef>
#include <vector>

#include "exchange/route.h"

namespace korvane::exchange {

// The indices (ascending, first and last included) of at most maxPoints points of line that
// keep its shape best: Douglas-Peucker run as a ranking, so each step keeps the point farthest
// from the line through the points kept so far, until maxPoints are kept. Distances are
// measured on a local flat projection (longitude scaled by the cosine of the latitude).
// A line of at most maxPoints points is kept whole.
std::vector<size_t> thinLine(const std::vector<RoutePoint>& line, size_t maxPoints);

// Thins result.points to maxImportedPoints and adds a note saying how many were dropped.
void thinToWorksheet(ImportResult& result);

}  // namespace korvane::exchange
