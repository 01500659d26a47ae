#pragma once
// The overpass document: the ground track cut into tracks (one folder each), a sun or moon
// marker per record, and for satellites with swath overlays the two swath edges, arrows and
// 3-D models. Streamed to the file piece by piece; nothing of it is held in memory.

#include <functional>
#include <string>
#include <vector>

#include "prompt.h"
#include "satellite/reader.h"
#include "sink.h"

namespace korvane::satellite {

struct OverpassOptions {
    std::string key;     // the satellite key, also its display name
    std::string colour;  // KML aabbggrr of the catalogue row
    bool jumpSplit = false;
    bool swathOverlays = false;
    std::string appDir;    // icons in appDir/img, models in appDir/models
    std::string hrefBase;  // not empty: icons and models are hrefBase + name (a KMZ package)
    // Time tags for Google Earth's time slider: a TimeSpan per line placemark (its first to its
    // last record) and a TimeStamp per marker. Off: the document is as it always was.
    bool timeTags = false;
    // Called now and then, on the calling thread, with the number of records whose markers
    // have been written; at the end with the series' count.
    std::function<void(long long)> onRecords;
    // Looked at between the pieces handed to the file; true stops the document.
    std::function<bool()> cancelled;
    // Threads that render the document: 0 as many as suit the machine (one below 4096
    // records), 1 the calling thread alone. The bytes are the same for every choice.
    int threads = 0;
};

// The records at which a track after the first one begins, decided as the program always has:
// at latitude jumps of 10 degrees (jumpSplit), else at turning points and repeats. Track k's
// line starts at its cut record, or one before it (without jumpSplit) so that it joins the
// line before.
std::vector<int> overpassCuts(const FovSeries& series, bool jumpSplit);

// Writes the document (line ends "\n") to out; false when it was cancelled part-way.
bool writeOverpassDocument(ByteSink& out, const FovSeries& series, const OverpassOptions& options);

// Writes the document to path through a safe file: 0, -1 after the "File Error" message, or
// -2 when it was cancelled (the target then is as it was).
int writeOverpassKml(const std::string& path, const FovSeries& series, const OverpassOptions& options,
                     UserPrompt& prompt);

}  // namespace korvane::satellite
