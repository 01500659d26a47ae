#pragma once
// The Earth radii of the program's formulas, in one place. Each formula keeps the radius (and
// the precision) it has always used, so the three differ on purpose.

namespace korvane::earth {

inline constexpr double flightRadiusKm = 6367.0;         // leg distances of a flight (haversine)
inline constexpr double rangeCircleRadiusM = 6378137.0;  // range circles (WGS 84 equatorial radius)
inline constexpr float swathRadiusKm = 6378.0f;          // a derived swath's half width, 32-bit
inline constexpr double metresPerStatuteMile = 1609.34;  // range-circle radii are typed in miles

}  // namespace korvane::earth
