#pragma once
// Where and when the aircraft meets a satellite: the crossings of the flight's legs with the
// satellite's ground track, and per pass (a track of the overpass document) the instant of
// least distance between the aircraft and the sub-satellite point. Pure functions over the
// flight in time and a FOV series.

#include <string>
#include <vector>

#include "calc/flight_times.h"
#include "coincide/sphere.h"
#include "satellite/reader.h"

namespace korvane::coincide {

// A FOV series made ready for the search: record instants, positions as vectors, and the
// document's cutting into tracks.
struct Pass {
    int track = 0;            // the track number of the overpass document
    int first = 0, last = 0;  // the records of its line, inclusive
};
struct SatelliteTrack {
    std::string key;
    bool hasSwath = false;
    std::vector<double> t;  // UTC seconds; NaN for a record whose stamp is no valid instant
    std::vector<Vec> track, edgeA, edgeB;
    std::vector<Pass> passes;
};

// The tracks as the overpass document cuts them: at latitude jumps of 10 degrees or more
// (jumpSplit), else at turning points of the latitude and at repeated latitudes.
std::vector<Pass> documentPasses(const satellite::FovSeries& series, bool jumpSplit);
SatelliteTrack satelliteTrack(const satellite::FovSeries& series, const std::string& key, bool jumpSplit,
                              bool hasSwath);

enum class Kind { Crossing, Closest };

struct Coincidence {
    Kind kind = Kind::Crossing;
    std::string key;
    int track = 0;
    double aircraftTime = 0, satelliteTime = 0;  // UTC seconds; equal for a closest approach
    double aircraftLat = 0, aircraftLon = 0;     // degrees
    double satelliteLat = 0, satelliteLon = 0;   // the sub-satellite point (the crossing itself)
    double distanceKm = 0;
    bool hasSwath = false;
    double halfWidthA = 0, halfWidthB = 0;  // km from the sub-satellite point to edge A and B
    bool inside = false;                    // closest approach with a swath: the aircraft in it
};

// Every point where a flight leg crosses an arc between consecutive records of a pass.
std::vector<Coincidence> crossings(const calc::FlightTimes& flight, const SatelliteTrack& sat);

// For each pass that overlaps the flight in time, the instant of least distance; passes whose
// least distance is above maxKm are left out.
std::vector<Coincidence> closestApproaches(const calc::FlightTimes& flight, const SatelliteTrack& sat, double maxKm);

}  // namespace korvane::coincide
