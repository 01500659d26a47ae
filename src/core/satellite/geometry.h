#pragma once
// Spherical geometry of the overpass documents: swath edges from a ground track, the heading
// across a swath, and the solar zenith angle. Every value is a 32-bit float, as the program
// has always computed them; angles convert with the stored constants below, not exactly.

#include "prompt.h"
#include "satellite/reader.h"

namespace korvane::satellite {

inline constexpr float degPerRad = 57.29578f;
inline constexpr float radPerDeg = 0.017453292f;

// (x, y) -> radius, angle (radians; 0 when x and y are both 0).
void toPolar(float x, float y, float& r, float& angle);
void fromPolar(float r, float angle, float& x, float& y);
// Unit-sphere frame: x to (lat 0, lon 0), y to (lat 0, lon 90 E), z to the north pole.
// colatitude from +z and azimuth from +x toward +y, radians.
void cartesianToSpherical(float x, float y, float z, float& r, float& colatitude, float& azimuth);
void sphericalToCartesian(float r, float colatitude, float azimuth, float& x, float& y, float& z);
// Rotation about axis 1 (x), 2 (y) or 3 (z) by angle (radians); -1 and the "Axis Error"
// message for another axis (the outputs are then left as they were).
int rotateAboutAxis(int axis, float& x, float& y, float& z, float angle, UserPrompt* prompt = nullptr);

// The point reached from (lon, lat) degrees over distance (central angle, radians) on bearing
// (degrees clockwise from north).
void destinationPoint(float lon, float lat, float distance, float bearing, float& lonOut, float& latOut);
// Central angle (radians) and initial bearing (degrees, 0 to below 360) from point 1 to 2.
void distanceAndBearing(float lon1, float lat1, float lon2, float lat2, float& distance, float& bearing);

// Swath edges of widthKm around the ground track: edge A left and edge B right of the
// direction of flight. The last record has no successor and is dropped (count - 1).
void deriveSwathEdges(FovSeries& series, int widthKm);

// Initial great-circle bearing from (lat1, lon1) to (lat2, lon2), degrees, -180 to 180, but
// 270 for due west and 0 when both terms are 0.
float swathCrossingHeading(float lat1, float lon1, float lat2, float lon2);

// Solar zenith angle, degrees, at (lat, lon) for date "YYYYMMDD" and time "HH:MM:SS".
float solarZenithAngle(const char* date, const char* time, float lat, float lon);

}  // namespace korvane::satellite
