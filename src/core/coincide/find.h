#pragma once
// The coincidence search over FOV files: each file is read with the overpass reader for the
// flight's span widened on both sides, cut into passes as its overpass document is, and
// searched for crossings and closest approaches.

#include <functional>
#include <string>
#include <vector>

#include "calc/flight_times.h"
#include "coincide/coincidences.h"
#include "prompt.h"
#include "satellite/reader.h"

namespace korvane::coincide {

struct Settings {
    double withinMinutes = 120;  // the span read around the flight, minutes on each side
    double maxKm = 2000;         // closest approaches farther apart are left out
};

// Bounds of the settings: the CLI and the window refuse values outside them.
inline constexpr double maxWithinMinutes = 7 * 24 * 60;
inline constexpr double maxMaxKm = 20100;  // more than half the circumference

// The record window: from the flight's start less withinMinutes (to the second below) to its
// end plus withinMinutes (to the second above), as FOV stamps "YYYYMMDDTHHMMSS.000Z"; an
// instant after 9999-12-31 (the last day a stamp can have) is a text above every stamp.
satellite::TimeWindow recordWindow(const calc::FlightTimes& flight, double withinMinutes);

struct FileReport {
    std::string path;
    std::vector<std::string> keys;  // the satellites the file gave (two for a constellation)
    bool ok = false;                // read (a window without two records is no failure)
    long long records = 0;          // records in the window
    long long skippedLines = 0;
};

struct SearchResult {
    std::vector<Coincidence> rows;  // by aircraft time, crossings before closest approaches
    std::vector<FileReport> files;
    bool failed = false;     // a file could not be read or has no valid name (message shown)
    bool cancelled = false;  // progress said stop, between files
};

// progress(done, total) is called before each file and at the end; false from it stops the
// search between files.
SearchResult findCoincidences(const calc::FlightTimes& flight, const std::vector<std::string>& fovFiles,
                              const Settings& settings, UserPrompt& prompt,
                              const std::function<bool(int, int)>& progress = {});

}  // namespace korvane::coincide
