#pragma once
// The flight-track document for Google Earth: the track line through the waypoints, one icon
// placemark per waypoint, the range circles, and a camera view on the first waypoint.

#include <array>
#include <cstdint>
#include <string>

#include "calc/calculate.h"
#include "calc/flight_plan.h"
#include "calc/flight_times.h"
#include "prompt.h"
#include "sink.h"

namespace korvane::kml {

// Up to eight circles around waypoints, kept for the whole run.
struct RangeCircleSettings {
    std::array<int, 8> circleWP{-1, -1, -1, -1, -1, -1, -1, -1};  // -1 none chosen, 0 "None", k waypoint k
    std::array<uint32_t, 8> circleColors{0x0000FF, 0xFF0000, 0x00FF00, 0xFF00FF,
                                         0x800080, 0xFFFF00, 0xFFFFFF, 0x008000};
    std::array<std::string, 8> radius;  // statute miles, as typed (blanks allowed around)
};

struct TrackOptions {
    uint32_t trackColor = 255;      // Windows colour value 0x00BBGGRR
    bool showLabels = false;        // "Show WP Label"
    std::string iconScale = "0.7";  // one of "1.0" ... "0.4"
    bool useAltitude = false;       // "Use Altitude in GoogleEarth"
    std::string appDir;             // the icons are appDir + "/img/" + k + ".gif"
    std::string hrefBase;           // not empty: the icons are hrefBase + k + ".gif" (a KMZ package)
    // Each waypoint's comment as <ExtendedData>, so that an import gives it back. Off by default,
    // so that a document written without it stays as it always was; a KMZ package carries it.
    bool commentsAsData = false;
    // Time tags (off when null): a TimeStamp per waypoint placemark and an "Aircraft" placemark
    // whose gx:Track moves along the plan, for Google Earth's time slider. Not owned.
    const calc::FlightTimes* timeTags = nullptr;
};

// Writes the document of a calculated flight (lines end in "\n"; wrap the sink in a CrlfSink
// for the file). Latitudes, longitudes and altitudes are the plan's texts (decimal degrees, as
// the calculation read them), leg and cumulative times the texts the calculation wrote.
void writeTrackDocument(ByteSink& out, const calc::FlightPlan& plan, const calc::Legs& legs,
                        const TrackOptions& options, const RangeCircleSettings& circles, UserPrompt& prompt);

// The range-circle placemarks: one per row with a waypoint of the plan and a radius. A
// waypoint beyond the plan's last or a radius that is not a whole number is reported and
// skipped.
void writeRangeCircles(ByteSink& out, const calc::FlightPlan& plan, const RangeCircleSettings& circles,
                       UserPrompt& prompt);

// The ".kml" rule of Save as KML: appended unless the file name ends in ".kml" in any case.
std::string withKmlExtension(const std::string& path);

}  // namespace korvane::kml
