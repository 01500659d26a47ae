/*
 * Compares the satellite geometry routines with values that can be worked out by hand, such as
 * due-east steps, noon at a solstice and a track going north. Tolerances are tight enough to hold
 * the small offsets of 32-bit arithmetic in place. Angular distances are in radians, while
 * positions and bearings are in degrees.
 */
#include "satellite/geometry.h"

#include <gtest/gtest.h>

#include "core/test_support.h"

namespace korvane::satellite {
namespace {

TEST(Geometry, DistanceAndBearingIn32BitArithmetic)
{
    // One degree is 0.01745 radians. The bearing tolerance of 0.0002 is smaller than the 0.0005
    // offset, so an exact 180 would fail the due-south case.
    const struct {
        float lon1, lat1, lon2, lat2, distance, bearing;
    } cases[] = {
        {0, 0, 1, 0, 0.01745f, 90},          // due east
        {0, 0, 0, -1, 0.01745f, 180.0005f},  // due south
        {0, 0, -1, 0, 0.01745f, 270},        // due west
        {0, 0, 0, 1, 0.01745f, 359.9995f},   // due north: just below 360, not 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::make_tuple(c.lon2, c.lat2)));
        float distance, bearing;
        distanceAndBearing(c.lon1, c.lat1, c.lon2, c.lat2, distance, bearing);
        EXPECT_NEAR(distance, c.distance, 5e-6);
        EXPECT_NEAR(bearing, c.bearing, 2e-4);
        EXPECT_LT(bearing, 360.0f);
    }
}

TEST(Geometry, DestinationPoint)
{
    float lon, lat;
    // Going 0.01 radians due east along the equator moves 0.01 x 57.296 = 0.573 degrees of
    // longitude.
    destinationPoint(0, 0, 0.01f, 90, lon, lat);
    EXPECT_NEAR(lon, 0.573f, 5e-4);
    EXPECT_NEAR(lat, 0.0f, 1e-4);
}

TEST(Geometry, DerivedSwathOfADorn)
{
    FovSeries s;
    s.resize(2);
    s.lat[FovSeries::track] = {0, 1};
    s.lon[FovSeries::track] = {0, 0};
    // The track runs north, so edge A lies to the west and edge B to the east. Half of 640 km is
    // 320 km, or 2.8747 degrees on a radius of about 6378 km. The direction comes from the next
    // point, so the last one gets no edges and count falls from 2 to 1.
    deriveSwathEdges(s, 640);
    EXPECT_EQ(s.count, 1);
    EXPECT_NEAR(s.lon[FovSeries::edgeA][0], -2.8747f, 2e-4);
    EXPECT_NEAR(s.lon[FovSeries::edgeB][0], 2.8747f, 2e-4);
    EXPECT_NEAR(s.lat[FovSeries::edgeA][0], 0.0f, 1e-3);
    EXPECT_NEAR(s.lat[FovSeries::edgeB][0], 0.0f, 1e-3);
}

TEST(Geometry, SwathCrossingHeading)
{
    // Latitude comes first here, unlike in distanceAndBearing. Identical points give 0. Due west
    // is 270 but southwest is -135.0044, so a caller cannot count on a range of 0 to 360.
    const struct {
        float lat1, lon1, lat2, lon2, heading;
    } cases[] = {
        {0, 0, 0, -1, 270},     {0, 0, 0, 1, 90},           {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, -1, 0, 180},
        {0, 0, 1, 1, 44.9956f}, {0, 0, -1, -1, -135.0044f},
    };
    for (const auto& c : cases) EXPECT_NEAR(swathCrossingHeading(c.lat1, c.lon1, c.lat2, c.lon2), c.heading, 1e-3);
}

TEST(Geometry, SolarZenithAngle)
{
    // The sun moves 15 degrees an hour. At 10 UTC, 30 degrees west is 60 degrees from local noon,
    // and the arc cosine of cos(23.437) x cos(60) is 62.694.
    const struct {
        const char* date;
        const char* time;
        float lat, lon, sza, tolerance;
    } cases[] = {
        {"20120621", "12:00:00", 0, 0, 23.437f, 1e-3f},
        {"20120621", "12:00:00", 23.44f, 0, 0.0f, 0.05f},
        {"20000101", "12:00:00", 0, 0, 23.07f, 1e-2f},
        {"20120321", "00:00:00", 0, 0, 179.69f, 1e-2f},
        {"20120621", "10:00:00", 0, 30, 23.437f, 1e-3f},  // 30 degrees east: local noon at 10 UTC
        {"20120621", "10:00:00", 0, -30, 62.694f, 1e-3f},
        {"20120621", "12:00:00", 0, 90, 90.0f, 0},  // the terminator, exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        EXPECT_NEAR(solarZenithAngle(c.date, c.time, c.lat, c.lon), c.sza, c.tolerance);
    }
}

TEST(Geometry, RotationAboutAnUnknownAxisIsRefused)
{
    korvane::testing::RecordingPrompt prompt;
    float x = 1, y = 2, z = 3;
    // A refused axis must leave the coordinates as they were.
    EXPECT_EQ(rotateAboutAxis(4, x, y, z, 1.0f, &prompt), -1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(z, 3);
    ASSERT_EQ(prompt.captions(), std::vector<std::string>{"Axis Error"});
    EXPECT_EQ(prompt.messages[0].text, "Invalid axis number: must be 1 for X, 2 for Y, or 3 for Z");
    EXPECT_EQ(rotateAboutAxis(3, x, y, z, 0.0f, &prompt), 0);
}

TEST(Geometry, PolarAndSphericalRoundTrip)
{
    float r, a;
    // The origin has no direction, so the angle is fixed at 0.
    toPolar(0, 0, r, a);
    EXPECT_EQ(a, 0.0f);
    float x, y, z, colat, az;
    sphericalToCartesian(1, 0.5f, 1.0f, x, y, z);
    cartesianToSpherical(x, y, z, r, colat, az);
    EXPECT_NEAR(r, 1.0f, 1e-6);
    EXPECT_NEAR(colat, 0.5f, 1e-6);
    EXPECT_NEAR(az, 1.0f, 1e-6);
}

}  // namespace
}  // namespace korvane::satellite
