/*
 * Runs the satellite overpass batch over FOV files for one time window. The parser checks that the
 * four window texts are there and not too long, but leaves their meaning to the batch. The run
 * copies the arguments into a BatchInput with absolute folders, then turns the outcomes into a
 * path list on standard output and notes and a summary through standard error.
 */
#include <cstdio>

#include "commands.h"
#include "satellite/batch.h"
#include "standard_output.h"
#include "stderr_prompt.h"

namespace korvane::cli {

namespace {

void overpassUsage()
{
    std::fputs("usage: korvane-cli overpass --start-date YYYYMMDD --start-time HHMM --stop-date YYYYMMDD\n"
               "                           --stop-time HHMM -o OUTDIR [--app-dir DIR] [--time-tags] [--kmz] FOV...\n"
               "  Turns every FOV prediction file into its satellite overpass document in OUTDIR for the\n"
               "  time window, and prints the path of every document on standard output. Icons and\n"
               "  models are referred to in DIR/img and DIR/models (default: the current folder).\n"
               "  --time-tags  a time span per line and a time stamp per marker, for Google Earth's\n"
               "               time slider\n"
               "  --kmz        each document as a KMZ package (NAME.kmz) that holds its icons and model\n",
               stderr);
}

}  // namespace

OverpassArgs parseOverpassArgs(const std::vector<std::string>& args)
{
    OverpassArgs a;
    // One flag per window text, so that the check after the loop can demand all four, in whatever
    // order they were given.
    bool haveDateBeg = false, haveTimeBeg = false, haveDateStp = false, haveTimeStp = false;
    for (size_t i = 0; i < args.size() && a.error.empty() && !a.help; ++i) {
        const std::string& arg = args[i];
        // The panel's fields hold no more than 8 and 4 characters; longer texts are refused.
        auto value = [&](std::string& out, bool& have, size_t maxLength, const char* what) {
            // Only the length is tested, so "2024" passes for a date of up to 8 characters, while
            // "2024-01-01" with its 10 is refused. A refused value leaves out, have and i alone.
            if (i + 1 >= args.size() || args[i + 1].size() > maxLength || args[i + 1].empty()) {
                a.error = what;
                return;
            }
            out = args[++i];
            have = true;
        };
        // Stands in for the flag of options whose presence is not tracked: a missing output folder
        // shows as an empty outDir, and a missing --app-dir is allowed.
        bool unused = false;
        if (arg == "-h" || arg == "--help") {
            a.help = true;
        } else if (arg == "--start-date") {
            value(a.window.dateBeg, haveDateBeg, 8, "--start-date needs YYYYMMDD");
        } else if (arg == "--start-time") {
            value(a.window.timeBeg, haveTimeBeg, 4, "--start-time needs HHMM");
        } else if (arg == "--stop-date") {
            value(a.window.dateStp, haveDateStp, 8, "--stop-date needs YYYYMMDD");
        } else if (arg == "--stop-time") {
            value(a.window.timeStp, haveTimeStp, 4, "--stop-time needs HHMM");
        } else if (arg == "-o" || arg == "--output") {
            value(a.outDir, unused, 4096, "-o needs a folder");
        } else if (arg == "--app-dir") {
            value(a.appDir, unused, 4096, "--app-dir needs a folder");
        } else if (arg == "--kmz") {
            a.kmz = true;
        } else if (arg == "--time-tags") {
            a.timeTags = true;
        } else if (!arg.empty() && arg[0] == '-') {
            a.error = "unknown option '" + arg + "'";
        } else if (!arg.empty()) {
            a.files.push_back(arg);
        }
    }
    // Skipped after an error or --help, so neither is hidden by a complaint about missing
    // arguments.
    if (a.error.empty() && !a.help) {
        if (!haveDateBeg || !haveTimeBeg || !haveDateStp || !haveTimeStp)
            a.error = "the four window texts are needed";
        else if (a.outDir.empty())
            a.error = "no output folder given (-o OUTDIR)";
    }
    return a;
}

int runOverpass(const std::vector<std::string>& args)
{
    const OverpassArgs a = parseOverpassArgs(args);
    if (const int code = helpOrUsageError(a, "overpass", overpassUsage); code >= 0) return code;
    satellite::BatchInput input;
    // An empty appDir becomes the current folder. Failing here stops the command before the batch
    // starts.
    if (!absolutePath("overpass", a.outDir, input.outDir) || !absolutePath("overpass", a.appDir, input.appDir))
        return exitUsage;
    input.files = a.files;
    input.window = a.window;
    input.timeTags = a.timeTags;
    input.askToContinue = false;  // no one to ask: always go on after a failed file
    input.kmzPackages = a.kmz;

    StderrPrompt prompt;
    const satellite::BatchResult result = satellite::runOverpassBatch(input, prompt);
    std::string written;
    for (const satellite::FileOutcome& o : result.outcomes) {
        // Only documents that succeeded are listed, one path per line, while skipped lines are
        // noted for failed files too.
        if (o.ok) written += o.outputPath + "\n";
        if (o.skippedLines > 0)
            std::fprintf(stderr, "%s: %lld record lines skipped\n", o.outputPath.c_str(), o.skippedLines);
    }
    // The result is kept instead of returned at once, so the summary still appears when standard
    // output cannot be written.
    const bool printed = writeStandardOutput("overpass", written);
    if (result.validated) prompt.show(MessageKind::Info, satellite::summaryCaption, satellite::summaryText(result, 30));
    // A failed batch outranks a failed print: with both, the exit code is exitRejected.
    return result.failed ? exitRejected : printed ? exitOk : exitUsage;
}

}  // namespace korvane::cli
