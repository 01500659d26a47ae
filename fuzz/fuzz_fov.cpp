// A FOV prediction file of any bytes, under a file name of any bytes: the name rules, both
// reading passes, the swath derivation and the overpass writer, whose document must be
// well-formed XML.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "satellite/geometry.h"
#include "satellite/names.h"
#include "satellite/overpass_writer.h"
#include "satellite/reader.h"
#include "sink.h"

using korvane::fuzz::SilentPrompt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane::satellite;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first line is the file's name, the rest its content.
    const size_t nl = bytes.find('\n');
    const std::string name = bytes.substr(0, nl == std::string::npos ? bytes.size() : nl);
    const std::string content = nl == std::string::npos ? std::string() : bytes.substr(nl + 1);

    SilentPrompt prompt;
    (void)fovFileStartStamp(name, prompt);
    const SatName sat = satNameFromFovFile(name);
    const WindowTexts w{"20120815", "0000", "20120816", "2400"};
    const OutputPaths paths = overpassKmlPath("/out", sat, w);
    const std::string key = satKeyFromKmlPath(paths.kmlPath);
    if (key.size() > 63) __builtin_trap();
    const FovLayout layout = fovLayoutFromFile(name);
    const ColumnMap map = columnMapFor(key, layout);
    const SatCatalogueRow& row = satCatalogue(key);

    static const std::string path = "/tmp/korvane-fuzz-fov-" + std::to_string(getpid()) + "_prediction_1.txt";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    const TimeWindow window{fovWindowText(w.dateBeg, w.timeBeg), fovWindowText(w.dateStp, w.timeStp)};
    ReadStats stats;
    FovSeries series;
    if (!readFovFile(path, layout, window, map, series, stats, 1)) return 0;
    if (series.count != stats.inWindow) __builtin_trap();
    {
        // Read in small blocks on three threads: the same series and counts.
        ReadStats splitStats;
        FovSeries split;
        if (!detail::readFovFileInBlocks(path, layout, window, map, split, splitStats, 3, 97)) __builtin_trap();
        if (splitStats.inWindow != stats.inWindow || splitStats.skippedLines != stats.skippedLines ||
            split.count != series.count || split.dates != series.dates || split.times != series.times)
            __builtin_trap();
        for (int r = 0; series.count > 0 && r < 3; ++r)
            if (std::memcmp(split.lat[r].data(), series.lat[r].data(), series.lat[r].size() * sizeof(float)) != 0 ||
                std::memcmp(split.lon[r].data(), series.lon[r].data(), series.lon[r].size() * sizeof(float)) != 0)
                __builtin_trap();
    }
    if (row.derivedSwathKm) deriveSwathEdges(series, row.derivedSwathKm);
    OverpassOptions options;
    options.key = key;
    options.colour = row.colour;
    options.jumpSplit = row.jumpSplit;
    options.swathOverlays = row.swathOverlays;
    options.appDir = "/opt/" + name;  // a folder name of any bytes
    options.threads = 1;
    korvane::StringSink out;
    writeOverpassDocument(out, series, options);
    korvane::fuzz::trapUnlessWellFormedXml(out.data);
    options.threads = 3;  // rendered on worker threads: the same bytes
    korvane::StringSink parallel;
    writeOverpassDocument(parallel, series, options);
    if (parallel.data != out.data) __builtin_trap();
    return 0;
}
