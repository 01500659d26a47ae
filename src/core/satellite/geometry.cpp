/*
 * Works out positions, directions and sun angles on a sphere in single precision, with the
 * trigonometry itself done in double. The polar helpers build the spherical conversions, and these
 * with rotateAboutAxis carry destinationPoint and distanceAndBearing, which undo each other by
 * applying opposite rotations in reverse order. deriveSwathEdges chains the two along a track,
 * whereas the heading and zenith functions stand alone.
 */
#include "satellite/geometry.h"

#include <cmath>

#include "earth.h"

namespace korvane::satellite {

namespace {

// Fixed positions without any check: each of the n characters must be a digit, or the result is
// meaningless.
int digits(const char* s, int from, int n)
{
    int v = 0;
    for (int i = from; i < from + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

}  // namespace

void toPolar(float x, float y, float& r, float& angle)
{
    r = static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
    // The explicit test also gives 0 for negative zeros, where atan2 could return pi or -pi.
    angle = (x == 0.0f && y == 0.0f) ? 0.0f
                                     : static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

void fromPolar(float r, float angle, float& x, float& y)
{
    x = static_cast<float>(r * std::cos(static_cast<double>(angle)));
    y = static_cast<float>(r * std::sin(static_cast<double>(angle)));
}

// Two polar steps: (x, y) gives rho and the azimuth, then (z, rho) gives r and the colatitude. As
// rho is never negative, the colatitude stays within 0 to pi.
void cartesianToSpherical(float x, float y, float z, float& r, float& colatitude, float& azimuth)
{
    float rho;
    toPolar(x, y, rho, azimuth);
    toPolar(z, rho, r, colatitude);
}

void sphericalToCartesian(float r, float colatitude, float azimuth, float& x, float& y, float& z)
{
    float rho;
    fromPolar(r, colatitude, z, rho);
    fromPolar(rho, azimuth, x, y);
}

int rotateAboutAxis(int axis, float& x, float& y, float& z, float angle, UserPrompt* prompt)
{
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // Copies are needed because the outputs overwrite the inputs while the second formula still
    // uses them. A positive angle turns the frame, not the point: axis 3 by 90 degrees takes (1,
    // 0, 0) to (0, -1, 0).
    const float x0 = x, y0 = y, z0 = z;
    switch (axis) {
    case 1:
        y = c * y0 + s * z0;
        z = -s * y0 + c * z0;
        return 0;
    case 2:
        x = c * x0 - s * z0;
        z = s * x0 + c * z0;
        return 0;
    case 3:
        x = c * x0 + s * y0;
        y = -s * x0 + c * y0;
        return 0;
    default:
        if (prompt)
            prompt->show(MessageKind::Plain, "Axis Error", "Invalid axis number: must be 1 for X, 2 for Y, or 3 for Z");
        return -1;
    }
}

// The point is first placed around the pole, with distance as colatitude and the bearing reversed
// because azimuth runs counterclockwise. Tilting about y and then turning about z moves the pole
// to the start point; the order matters. lonOut comes from atan2, so it lies within -180 to 180.
void destinationPoint(float lon, float lat, float distance, float bearing, float& lonOut, float& latOut)
{
    const float t = (360.0f - bearing) / degPerRad;
    float x, y, z;
    sphericalToCartesian(1.0f, distance, t, x, y, z);
    rotateAboutAxis(2, x, y, z, (90.0f - lat) / degPerRad);
    rotateAboutAxis(3, x, y, z, (180.0f - lon) / degPerRad);
    float r, colatitude, azimuth;
    cartesianToSpherical(x, y, z, r, colatitude, azimuth);
    lonOut = azimuth * degPerRad;
    latOut = 90.0f - colatitude * degPerRad;
}

void distanceAndBearing(float lon1, float lat1, float lon2, float lat2, float& distance, float& bearing)
{
    float x, y, z;
    sphericalToCartesian(1.0f, (90.0f - lat2) / degPerRad, lon2 / degPerRad, x, y, z);
    rotateAboutAxis(3, x, y, z, -(180.0f - lon1) / degPerRad);
    rotateAboutAxis(2, x, y, z, -(90.0f - lat1) / degPerRad);
    float r, colatitude, azimuth;
    cartesianToSpherical(x, y, z, r, colatitude, azimuth);
    distance = colatitude;
    // Azimuth lies within -180 to 180, so the difference is never negative before fmod: an azimuth
    // of -90 gives 450, then 90, due east.
    bearing = std::fmod(360.0f - azimuth * degPerRad, 360.0f);
}

void deriveSwathEdges(FovSeries& series, int widthKm)
{
    // Half the width as a central angle in radians, the unit destinationPoint expects.
    const float half = static_cast<float>(widthKm) / earth::swathRadiusKm * 0.5f;
    auto& lat = series.lat;
    auto& lon = series.lon;
    // Each record's edges use the bearing to the next one. Edges are written by index, so their
    // arrays must already have room for count - 1 entries.
    for (int i = 1; i < series.count; ++i) {
        const size_t p = static_cast<size_t>(i - 1), q = static_cast<size_t>(i);
        float distance, b;
        distanceAndBearing(lon[FovSeries::track][p], lat[FovSeries::track][p], lon[FovSeries::track][q],
                           lat[FovSeries::track][q], distance, b);
        // b - 90 may be negative and b + 90 may pass 360; neither needs wrapping, as only sines
        // and cosines of the angle are used.
        destinationPoint(lon[FovSeries::track][p], lat[FovSeries::track][p], half, b - 90.0f, lon[FovSeries::edgeA][p],
                         lat[FovSeries::edgeA][p]);
        destinationPoint(lon[FovSeries::track][p], lat[FovSeries::track][p], half, b + 90.0f, lon[FovSeries::edgeB][p],
                         lat[FovSeries::edgeB][p]);
    }
    // Only the count shrinks, not the arrays. A single record leaves none, and an empty series
    // stays at 0.
    if (series.count > 0) --series.count;
}

// Takes latitude before longitude, unlike the functions above.
float swathCrossingHeading(float lat1, float lon1, float lat2, float lon2)
{
    const double p1 = lat1 * radPerDeg, p2 = lat2 * radPerDeg;
    const double dl = (lon2 - lon1) * radPerDeg;
    const float y = static_cast<float>(std::sin(dl) * std::cos(p2));
    const float x = static_cast<float>(std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
    auto deg = [](double radians) { return static_cast<float>(radians / radPerDeg); };
    if (y > 0) {
        if (x > 0) return deg(std::atan(static_cast<double>(y) / x));
        // The quadrant is restored by hand because atan covers only -90 to 90: y = 1, x = -1 gives
        // 180 - 45 = 135.
        if (x < 0) return 180.0f - deg(std::atan(static_cast<double>(-y) / x));
        return 90.0f;
    }
    if (y < 0) {
        if (x > 0) return -deg(std::atan(static_cast<double>(-y) / x));
        if (x < 0) return deg(std::atan(static_cast<double>(y) / x)) - 180.0f;
        return 270.0f;
    }
    if (x < 0) return 180.0f;
    return 0.0f;
}

float solarZenithAngle(const char* date, const char* time, float lat, float lon)
{
    const int s = digits(time, 0, 2) * 3600 + digits(time, 3, 2) * 60 + digits(time, 6, 2);
    // Clock time shifted by 240 seconds per degree of longitude. The added day keeps the operand
    // of fmod positive for western longitudes: 12:00:00 at -75 gives 111600, then 25200, which is
    // 07:00.
    const float t = std::fmod(static_cast<float>(s) + 86400.0f + lon * 3600.0f / 15.0f, 86400.0f);
    const int Y = digits(date, 0, 4), M = digits(date, 4, 2), D = digits(date, 6, 2);
    // Days counted from noon on 1 January 2000, so that date itself gives -0.5. The time of day is
    // not included.
    const double dd = 367.0 * Y - std::floor(7.0 * (Y + std::floor((M + 9) / 12.0)) / 4.0) +
                      std::floor(275.0 * M / 9.0) + D - 730531.5;
    const float d = static_cast<float>(dd);
    const float H = t - 43200.0f;
    const float g = static_cast<float>(357.528 + 0.9856003 * d);
    const float L = static_cast<float>(280.46 + 0.9856474 * d);
    auto sinDeg = [](double degrees) { return std::sin(degrees * radPerDeg); };
    auto cosDeg = [](double degrees) { return std::cos(degrees * radPerDeg); };
    const float lambda = static_cast<float>(L + 1.915 * sinDeg(g) + 0.02 * sinDeg(2.0 * g));
    const float epsilon = static_cast<float>(23.439 - 4e-7 * d);
    const float sinDelta = static_cast<float>(sinDeg(epsilon) * sinDeg(lambda));
    // The square root turns the sine of the declination into its cosine, never negative. H / 240
    // converts seconds from noon to degrees, so 18:00 local gives 90.
    const float cosZ =
        static_cast<float>(std::sqrt(1.0 - static_cast<double>(sinDelta) * sinDelta) * cosDeg(lat) * cosDeg(H / 240.0) +
                           sinDeg(lat) * sinDelta);
    return static_cast<float>(std::acos(static_cast<double>(cosZ)) / radPerDeg);
}

}  // namespace korvane::satellite
