#pragma once
// What FOV prediction file names tell: the file's start stamp, the satellite name and key,
// the output document names, the record layout, and the catalogue row of each satellite.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prompt.h"

namespace korvane::satellite {

// Position of the first occurrence of pattern in text, letters compared in upper case; npos
// when absent. An empty pattern is never found.
size_t findNoCase(std::string_view text, std::string_view pattern);

// The prediction's start date-time from the path ("20120815T000000") followed by ".999Z".
// The first "prediction_" anywhere in the path counts. Without it, without a date-time token,
// or with a token longer than 18 characters, the "Filename Error" message is shown.
std::optional<std::string> fovFileStartStamp(const std::string& inputPath, UserPrompt& prompt);

// The satellite name from the file name: upper case, the text before "_SUBSAT" (else before
// "_FOV", else before "_PREDICTION_"), with '_' turned into '-'. A constellation file
// (ZOLINT / ZO-LINT) gives "FENWA".
struct SatName {
    std::string name;
    bool constellation = false;  // a second document, VESK_..., comes from the same file
};
SatName satNameFromFovFile(const std::string& inputPath);

// The four window texts of the overpass panel.
struct WindowTexts {
    std::string dateBeg, timeBeg, dateStp, timeStp;
};

// outDir + "/" + name + "_" + the four texts joined by "_" + ".kml"; secondKmlPath is the
// VESK_ document of a constellation file, empty otherwise.
struct OutputPaths {
    std::string kmlPath;
    std::string secondKmlPath;
};
OutputPaths overpassKmlPath(const std::string& outDir, const SatName& name, const WindowTexts& window);

// The key: the output file name up to its first '_', at most 63 characters.
std::string satKeyFromKmlPath(const std::string& kmlPath);

enum class FovLayout { TrackOnly = 2, SwathFov = 6, Constellation = 8 };  // values per record
int valueCount(FovLayout layout);

// Which record values (numbered from 1) give latitude and longitude of swath edge A, the
// ground track and swath edge B; 0 stores 0.
struct ColumnPair {
    int lat = 0, lon = 0;
};
struct ColumnMap {
    ColumnPair edgeA, track, edgeB;
};
ColumnMap columnMapFor(std::string_view key);  // the catalogue row's columns
// The map as it applies to a file of the layout: when the map needs values the layout does
// not have, the ground track comes from values 1 and 2 and the edges are 0.
ColumnMap columnMapFor(std::string_view key, FovLayout layout);

// The record layout of a FOV file: that of the first catalogue row with a file pattern in the
// file name (letter case ignored); TrackOnly when none matches.
FovLayout fovLayoutFromFile(const std::string& inputPath);

// A satellite of the catalogue, with everything the program knows of it.
struct SatCatalogueRow {
    const char* key;                          // the key of its output documents
    std::array<const char*, 2> aliases;       // other keys of the same satellite (null: none)
    std::array<const char*, 2> filePatterns;  // parts of a FOV file name that give `layout`
    FovLayout layout;                         // values per record of a file matching a pattern
    ColumnMap columns;                        // which values are the track and the swath edges
    const char* colour;                       // KML aabbggrr of the track; with swathOverlays also the model's name
    bool jumpSplit;                           // cut tracks at latitude jumps of 10 degrees (else at turning points)
    bool swathOverlays;                       // swath edges, arrows and models (models/<colour>.dae) for every record
    int derivedSwathKm;                       // 0, or the width of a swath derived from the ground track
};
// The row of a key or of one of its aliases, letter case ignored; a default row for others.
const SatCatalogueRow& satCatalogue(std::string_view key);

// The colours of the 3-D models the documents refer to: models/<colour>.dae must exist for
// each, in catalogue order.
std::vector<std::string> modelColours();

}  // namespace korvane::satellite
