/*
 * Checks the window texts and the selections, then turns each FOV file into one or two KML or KMZ
 * documents and gathers one outcome per document. Control runs from runOverpassBatch through
 * processFovFile, which notes message captions, into processFovFileNoted, which reads, checks,
 * completes and writes one series. The set of output paths used so far is shared by the whole run
 * and must see each path before it is written. Results travel back through FileOutcome into
 * BatchResult, from which the caller builds the summary afterwards.
 */
#include "satellite/batch.h"

#include <exception>
#include <set>

#include "exchange/save_package.h"
#include "satellite/geometry.h"
#include "satellite/overpass_writer.h"
#include "satellite/reader.h"
#include "text.h"

namespace korvane::satellite {

namespace {

// Reads n decimal digits starting at from, so "20240131" with from 4 and n 2 gives 1. The length
// is not tested here: callers check size() first and rely on && to stop before this call. On
// false, value holds only the digits read so far.
bool digitsAt(const std::string& s, size_t from, size_t n, int& value)
{
    value = 0;
    for (size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// One line of a result list: the path, then the failure reason and the skipped count when there
// are any, as in "A.kml  (2 record lines skipped)". A document can carry both notes.
std::string resultLine(const FileOutcome& o)
{
    std::string line = o.outputPath;
    if (!o.ok) line += "  (failed: " + o.failure + ")";
    if (o.skippedLines > 0)
        line += text::format("  (%lld record line%s skipped)", o.skippedLines, o.skippedLines == 1 ? "" : "s");
    return line;
}

// Passes every message on and keeps the caption of the last one: the reason a file failed.
class CaptionNoting : public UserPrompt {
public:
    explicit CaptionNoting(UserPrompt& prompt) : prompt_(prompt) {}
    void show(MessageKind kind, const std::string& caption, const std::string& text) override
    {
        // Noted before the message is passed on. The two question methods leave it alone, so a
        // question never becomes a failure reason.
        last = caption;
        prompt_.show(kind, caption, text);
    }
    bool askYesNo(const std::string& caption, const std::string& text) override
    {
        return prompt_.askYesNo(caption, text);
    }
    Answer askYesNoCancel(const std::string& caption, const std::string& text) override
    {
        return prompt_.askYesNoCancel(caption, text);
    }
    // Empty until the first message; processFovFile takes that as a failure that nobody explained.
    std::string last;

private:
    UserPrompt& prompt_;
};

// Declared ahead because processFovFile calls it, while its definition stands in the reopened
// unnamed namespace further down. The default arguments belong to the public function only, so
// every argument is passed here.
int processFovFileNoted(const std::string& inputPath, const std::string& outputPath, const WindowTexts& window,
                        const std::string& appDir, UserPrompt& prompt, FileOutcome& outcome, BatchProgress* progress,
                        bool timeTags, int threads, bool kmzPackage);
// path, or when this run has used it already, path with "_2" (then "_3", ...) before ".kml";
// the name returned is marked as used.
std::string unusedOutputPath(const std::string& path, std::set<std::string>& used)
{
    std::string candidate = path;
    // Only a lower-case ".kml" ending is cut off; any other path is kept whole as the stem.
    const std::string stem =
        path.size() >= 4 && path.compare(path.size() - 4, 4, ".kml") == 0 ? path.substr(0, path.size() - 4) : path;
    // Numbers are always added to the original stem: with A.kml and A_2.kml both used, the result
    // is A_3.kml and not A_2_2.kml. Only names of this run count; the disk is not consulted.
    for (int n = 2; used.count(candidate); ++n) candidate = stem + "_" + std::to_string(n) + ".kml";
    used.insert(candidate);
    return candidate;
}

}  // namespace

const char* const summaryCaption = "Generate Satellite Overpass KML File ...";

// The size test comes first because digitsAt indexes without a check. The day is held to 1 to 31
// whatever the month, and characters after the eighth are not looked at.
bool validDateText(const std::string& t)
{
    int y, m, d;
    return t.size() >= 8 && digitsAt(t, 0, 4, y) && y >= 2007 && y <= 2099 && digitsAt(t, 4, 2, m) && m >= 1 &&
           m <= 12 && digitsAt(t, 6, 2, d) && d >= 1 && d <= 31;
}

// Hour 24 is accepted only with minute 0, so a window can end at midnight: "2400" passes, "2401"
// and "2360" do not.
bool validTimeText(const std::string& t)
{
    int h, m;
    return t.size() >= 4 && digitsAt(t, 0, 2, h) && h <= 24 && digitsAt(t, 2, 2, m) && m <= 59 && (h < 24 || m == 0);
}

std::string windowErrorText(const WindowTexts& w)
{
    return "Start Date = " + w.dateBeg + " \tStop Date = " + w.dateStp + "\nStart Time = " + w.timeBeg +
           " \t\tStop Time = " + w.timeStp +
           "\n\nExpected Range for Dates and Times (including leading 0's) =   \n\n"
           "Dates = 20070101 to 20991231\nTimes = 0000 to 2400";
}

int processFovFile(const std::string& inputPath, const std::string& outputPath, const WindowTexts& window,
                   const std::string& appDir, UserPrompt& prompt, FileOutcome& outcome, BatchProgress* progress,
                   bool timeTags, int threads, bool kmzPackage)
{
    CaptionNoting noting(prompt);
    const int result = processFovFileNoted(inputPath, outputPath, window, appDir, noting, outcome, progress, timeTags,
                                           threads, kmzPackage);
    // readFovFile gets no prompt, so when it fails no caption may have been noted; the fixed text
    // then stands in as the reason.
    if (result != 0) outcome.failure = noting.last.empty() ? "input file cannot be read" : noting.last;
    return result;
}

namespace {

int processFovFileNoted(const std::string& inputPath, const std::string& outputPath, const WindowTexts& window,
                        const std::string& appDir, UserPrompt& prompt, FileOutcome& outcome, BatchProgress* progress,
                        bool timeTags, int threads, bool kmzPackage)
{
    // Cleared first, so nothing from an earlier use of the object remains, and the path is set
    // before the first return so that a failed file can still be named in the result list.
    outcome = FileOutcome();
    outcome.outputPath = outputPath;
    const std::optional<std::string> startStamp = fovFileStartStamp(inputPath, prompt);
    if (!startStamp) return -1;
    const TimeWindow w{fovWindowText(window.dateBeg, window.timeBeg), fovWindowText(window.dateStp, window.timeStp)};
    // These are text comparisons, which follow time order only while the stamps share one layout.
    // A stop equal to the file's start stamp passes.
    if (*startStamp > w.stop) {
        prompt.show(MessageKind::Plain, "Time Error", "your stop date/time must be after file start date/time");
        return -1;
    }
    if (w.start > w.stop) {
        prompt.show(MessageKind::Plain, "Time Error", "start date/time must be before stop date/time");
        return -1;
    }
    const FovLayout layout = fovLayoutFromFile(inputPath);
    // The layout comes from the input name but the key from the output name, up to its first
    // underscore. One input can therefore give two documents with different columns and colours,
    // and a "_2" added to avoid a clash does not change the key.
    const std::string key = satKeyFromKmlPath(outputPath);
    ReadStats stats;
    FovSeries series;
    // The map is fitted to the layout: if the satellite's columns lie beyond the values in a
    // record, the track is taken from values 1 and 2 with no edges.
    if (!readFovFile(inputPath, layout, w, columnMapFor(key, layout), series, stats, threads)) return -1;
    // Stored before the count test, so a file that fails for too few points still reports its
    // skipped lines.
    outcome.skippedLines = stats.skippedLines;
    // Two is the least that works with derived edges: deriveSwathEdges needs a following record
    // for the direction and drops the last, leaving one from two.
    if (series.count < 2) {
        prompt.show(MessageKind::Plain, "Data Error",
                    "Less than two data points are include in your time frame.\n"
                    "More data is needed to create a valid KML file\n");
        return -1;
    }
    const SatCatalogueRow& row = satCatalogue(key);
    // Must come before the record count is reported below, because it lowers series.count by one.
    if (row.derivedSwathKm != 0) deriveSwathEdges(series, row.derivedSwathKm);

    OverpassOptions options;
    options.key = key;
    options.colour = row.colour;
    options.jumpSplit = row.jumpSplit;
    options.swathOverlays = row.swathOverlays;
    options.appDir = appDir;
    options.timeTags = timeTags;
    options.threads = threads;
    if (progress) {
        progress->fileRecords(series.count);
        options.onRecords = [progress](long long n) { progress->recordsWritten(n); };
    }
    const int result = kmzPackage ? exchange::saveOverpassKmz(outputPath, series, options, prompt)
                                  : writeOverpassKml(outputPath, series, options, prompt);
    if (result == 0) {
        outcome.ok = true;
        outcome.records = series.count;
    }
    return result;
}

}  // namespace

// Failed validation returns with validated still false and no outcomes. Once files are running, a
// failure only sets failed and the loop goes on, unless the user declines or an exception ends it.
BatchResult runOverpassBatch(const BatchInput& input, UserPrompt& prompt, BatchProgress* progress)
{
    BatchResult result;
    const WindowTexts& w = input.window;
    // Every field is tested, also after one has failed.
    const bool datesOk[] = {validDateText(w.dateBeg), validDateText(w.dateStp)};
    const bool timesOk[] = {validTimeText(w.timeBeg), validTimeText(w.timeStp)};
    const bool fieldsOk = datesOk[0] && datesOk[1] && timesOk[0] && timesOk[1];
    if (!fieldsOk) {
        prompt.show(MessageKind::Error, "Error: Start/Stop Dates and/or Times...", windowErrorText(w));
        result.failed = true;
        return result;
    }
    if (input.files.empty()) {
        prompt.show(MessageKind::Error, "Input file list is empty ...",
                    "You must select at least 1 Input FOV Satellite file.");
        result.failed = true;
        return result;
    }
    // Anything shorter than four characters counts as a root or as nothing chosen, for example ""
    // or "C:/".
    if (input.outDir.size() < 4) {
        prompt.show(MessageKind::Error, "No output directory selected ...",
                    "Can't save data to root.\n\nYou must select an output directory (folder).");
        result.failed = true;
        return result;
    }
    result.validated = true;

    try {
        std::set<std::string> used;  // output paths of this run: no document replaces another
        const int total = static_cast<int>(input.files.size());
        for (int i = 0; i < total; ++i) {
            // Looked at before a file starts, so both documents of a file already begun are
            // finished first. Outcomes so far are kept, and cancelling does not set failed.
            if (progress && progress->cancelled()) {
                result.cancelled = true;
                break;
            }
            const std::string& file = input.files[static_cast<size_t>(i)];
            if (progress) progress->fileStarted(i, total, file);
            // Most names give one path. A file whose name begins with "Zolint_subsatellite_" gives
            // two, FENWA_... and VESK_..., both from the same input.
            const OutputPaths paths = overpassKmlPath(input.outDir, satNameFromFovFile(file), w);
            for (const std::string& derived : {paths.kmlPath, paths.secondKmlPath}) {
                if (derived.empty()) continue;
                // The .kml name is what gets reserved, even for a package. Changing just the last
                // letter afterwards keeps distinct names distinct.
                std::string out = unusedOutputPath(derived, used);
                if (input.kmzPackages && out.size() > 4 && out.compare(out.size() - 4, 4, ".kml") == 0)
                    out.back() = 'z';  // NAME.kml -> NAME.kmz
                FileOutcome outcome;
                if (processFovFile(file, out, w, input.appDir, prompt, outcome, progress, input.timeTags, 0,
                                   input.kmzPackages) != 0) {
                    result.failed = true;
                    // After the last file there is nothing left to continue with, so a plain
                    // message replaces the question.
                    if (i == total - 1) {
                        prompt.show(MessageKind::Error, "Generate Satellite Overpass KML File Failed ...",
                                    "An error was encountered while processing file =\n\n  " + out);
                    } else if (input.askToContinue &&
                               !prompt.askYesNo("Generate Satellite Overpass KML File Failed ...",
                                                "An error was encountered while processing file = " + out +
                                                    "  \n\nDo you want to continue processing the remaining files "
                                                    "you selected ?")) {
                        // Added here because the return skips the push_back below; otherwise the
                        // failed document would be absent from the outcomes.
                        result.outcomes.push_back(outcome);
                        result.stoppedByUser = true;
                        return result;
                    }
                }
                result.outcomes.push_back(outcome);
            }
        }
    } catch (const std::exception&) {
        std::string list;
        // Lists the documents completed before the exception. The one being processed has no entry
        // yet, since its outcome is added only after processFovFile returns.
        for (const FileOutcome& o : result.outcomes) list += resultLine(o) + "\n";
        prompt.show(MessageKind::Error, "Generate Satellite Overpass KML File Failure ...",
                    "ERROR: an exception was raised and the output files:\n\n" + list +
                        "\n\nmight not be complete. If this error persists, please contact me (" +
                        input.contactAddress + ")");
        result.failed = true;
        result.stoppedByUser = true;  // no summary after this message
    }
    return result;
}

// With 5 outcomes and maxListed 3, three lines are followed by "... and 2 more". Cancelling takes
// precedence over failure in the heading; failed documents still show their reason on their own
// lines.
std::string summaryText(const BatchResult& result, size_t maxListed)
{
    std::string list;
    const size_t n = result.outcomes.size();
    for (size_t i = 0; i < n && i < maxListed; ++i) list += resultLine(result.outcomes[i]) + "\n";
    if (n > maxListed) list += text::format("... and %zu more\n", n - maxListed);
    if (result.cancelled)
        return "CANCELLED. The run was cancelled before all files were processed; KML output files:\n\n" + list;
    return (result.failed ? "ALL DONE. However problems were encountered creating KML output files:\n\n"
                          : "ALL DONE.  Successfully created KML output files:\n\n") +
           list;
}

}  // namespace korvane::satellite
