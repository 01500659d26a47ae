// A FOV prediction file of any bytes, under a file name of any bytes: the name rules, both
// reading passes, the swath derivation and the overpass writer, whose document must be
// well-formed XML; with time tags, every time an instant of the calendar and every time span
// in order.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "satellite/geometry.h"
#include "satellite/names.h"
#include "satellite/overpass_writer.h"
#include "satellite/reader.h"
#include "sink.h"
#include "utc.h"

using korvane::fuzz::SilentPrompt;

namespace {

// "2012-08-15T12:00:00.000Z" of a day that exists, hours 00..23, seconds 00..59.
bool isInstantText(const std::string& t)
{
    static const char form[] = "9999-99-99T99:99:99.999Z";
    if (t.size() != sizeof form - 1) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (form[i] == '9' ? (t[i] < '0' || t[i] > '9') : t[i] != form[i]) return false;
    auto number = [&](size_t at, size_t n) { return std::stoi(t.substr(at, n)); };
    const int month = number(5, 2), day = number(8, 2);
    return month >= 1 && month <= 12 && day >= 1 && day <= korvane::utc::daysInMonth(number(0, 4), month) &&
           number(11, 2) < 24 && number(14, 2) < 60 && number(17, 2) < 60;
}

// The text of every element tag in doc, in order.
std::vector<std::string> elementTexts(const std::string& doc, const std::string& tag)
{
    std::vector<std::string> out;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    for (size_t at = 0; (at = doc.find(open, at)) != std::string::npos;) {
        const size_t end = doc.find(close, at);
        if (end == std::string::npos) __builtin_trap();
        out.push_back(doc.substr(at + open.size(), end - at - open.size()));
        at = end;
    }
    return out;
}

}  // namespace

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

    options.timeTags = true;
    options.threads = 1;
    korvane::StringSink tagged;
    writeOverpassDocument(tagged, series, options);
    korvane::fuzz::trapUnlessWellFormedXml(tagged.data);
    for (const std::string& when : elementTexts(tagged.data, "when"))
        if (!isInstantText(when)) __builtin_trap();
    const std::vector<std::string> begins = elementTexts(tagged.data, "begin"), ends = elementTexts(tagged.data, "end");
    if (begins.size() != ends.size()) __builtin_trap();
    for (size_t i = 0; i < begins.size(); ++i)
        if (!isInstantText(begins[i]) || !isInstantText(ends[i]) || ends[i] < begins[i]) __builtin_trap();
    return 0;
}
