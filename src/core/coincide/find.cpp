/*
 * Searches file by file: takes the records of each FOV file that fall near the flight, makes a
 * SatelliteTrack of them per satellite and gathers the rows of crossings and closestApproaches. A
 * file is read once to count its records and then again for each satellite, so layout and window
 * must be the same in both readings. A file that fails is reported and marks the result as failed,
 * and the search goes on with the next. The rows are sorted at the end, also after a cancel, so a
 * stopped search still returns what it has found.
 */
#include "coincide/find.h"

#include <algorithm>
#include <cmath>

#include "satellite/geometry.h"
#include "satellite/names.h"
#include "text.h"
#include "utc.h"

namespace korvane::coincide {

using namespace satellite;

namespace {

// Above every stamp a FOV record can have (its years end with 9999).
constexpr const char* aboveEveryStamp = "99999999T999999.999Z";

std::string stampText(double seconds)
{
    if (seconds >= utc::midnight({9999, 12, 31}) + 86400) return aboveEveryStamp;
    // recordWindow has already rounded to whole seconds, down at the start and up at the end, so
    // the cast drops nothing. The pieces below turn 2012-08-15T14:07:00Z into
    // 20120815T140700.000Z.
    const long long whole = static_cast<long long>(seconds);
    const std::string iso = utc::isoInstantText(static_cast<double>(whole));  // 2012-08-15T14:07:00Z
    return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2) + "T" + iso.substr(11, 2) + iso.substr(14, 2) +
           iso.substr(17, 2) + ".000Z";
}

bool byTime(const Coincidence& a, const Coincidence& b)
{
    if (a.aircraftTime != b.aircraftTime) return a.aircraftTime < b.aircraftTime;
    if (a.kind != b.kind) return a.kind == Kind::Crossing;
    return a.key < b.key;
}

}  // namespace

TimeWindow recordWindow(const calc::FlightTimes& flight, double withinMinutes)
{
    const double margin = withinMinutes * 60;
    return {stampText(std::floor(flight.start() - margin)), stampText(std::ceil(flight.end() + margin))};
}

SearchResult findCoincidences(const calc::FlightTimes& flight, const std::vector<std::string>& fovFiles,
                              const Settings& settings, UserPrompt& prompt,
                              const std::function<bool(int, int)>& progress)
{
    SearchResult result;
    const int total = static_cast<int>(fovFiles.size());
    const TimeWindow window = recordWindow(flight, settings.withinMinutes);
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            result.cancelled = true;
            break;
        }
        const std::string& path = fovFiles[static_cast<size_t>(i)];
        FileReport report;
        report.path = path;
        if (!fovFileStartStamp(path, prompt)) {  // the "Filename Error" message
            result.failed = true;
            result.files.push_back(report);
            continue;
        }
        const FovLayout layout = fovLayoutFromFile(path);
        ReadStats stats;
        if (!countFovRecords(path, layout, window, stats)) {
            prompt.show(MessageKind::Error, "Open File Error...", "Can't open and import data from file.\n" + path);
            result.failed = true;
            result.files.push_back(report);
            continue;
        }
        report.ok = true;
        report.records = stats.inWindow;
        report.skippedLines = stats.skippedLines;
        // A constellation file gives two satellites, as it gives two documents.
        const SatName name = satNameFromFovFile(path);
        const OutputPaths names = overpassKmlPath("", name, WindowTexts{});
        for (const std::string& documentName : {names.kmlPath, names.secondKmlPath}) {
            if (documentName.empty()) continue;
            const std::string key = satKeyFromKmlPath(documentName);
            report.keys.push_back(key);
            FovSeries series;
            // The count of the first reading sets the size, so that the series has room before
            // readFovRecords fills it.
            series.resize(static_cast<int>(stats.inWindow));
            readFovRecords(path, layout, window, columnMapFor(key, layout), series);
            const SatCatalogueRow& row = satCatalogue(key);
            if (row.derivedSwathKm != 0) deriveSwathEdges(series, row.derivedSwathKm);
            // A single record makes no arc to cross; the key stays in the report all the same.
            if (series.count < 2) continue;
            // The edges come either from deriveSwathEdges, which has to run before satelliteTrack
            // takes the series, or from the file's own columns.
            const bool hasSwath = row.derivedSwathKm != 0 || columnMapFor(key, layout).edgeA.lat != 0;
            const SatelliteTrack sat = satelliteTrack(series, key, row.jumpSplit, hasSwath);
            for (const Coincidence& c : crossings(flight, sat)) result.rows.push_back(c);
            for (const Coincidence& c : closestApproaches(flight, sat, settings.maxKm)) result.rows.push_back(c);
        }
        result.files.push_back(report);
    }
    if (progress && !result.cancelled) progress(total, total);
    // Rows equal in time, kind and key keep the order in which they were added, as the sort is
    // stable.
    std::stable_sort(result.rows.begin(), result.rows.end(), byTime);
    return result;
}

}  // namespace korvane::coincide
