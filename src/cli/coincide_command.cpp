/*
 * Finds where a worksheet's flight meets satellite passes and reports it. The arguments become a
 * CoincideArgs; the worksheet is then calculated, the flight is placed in time, and the search
 * runs over the FOV files with the parsed settings. One set of found rows feeds the standard
 * output table and the optional CSV and KML files, in that order. Each stage returns its exit code
 * as soon as it fails, so later outputs are not attempted.
 */
#include <cstdio>

#include "coincide/table.h"
#include "commands.h"
#include "standard_output.h"
#include "stderr_prompt.h"
#include "text.h"

namespace korvane::cli {

namespace {

void coincideUsage()
{
    std::fputs("usage: korvane-cli coincide WORKSHEET FOV... --date YYYY-MM-DD [--within MINUTES] [--max-km KM]\n"
               "                           [--csv OUT.csv] [--kml OUT.kml]\n"
               "  Calculates WORKSHEET and finds, for every FOV prediction file, where the flight's legs\n"
               "  cross the satellite's ground track and, per pass, the closest simultaneous approach.\n"
               "  The table goes to standard output (tab-separated).\n"
               "  --date      the flight's UTC date (default: the worksheet's FlightDate)\n"
               "  --within    minutes read before the flight's start and after its end (default 120)\n"
               "  --max-km    closest approaches farther apart are left out (default 2000)\n"
               "  --csv       also write the table as CSV\n"
               "  --kml       also write a KML document: a placemark per crossing, a line per approach\n",
               stderr);
}

}  // namespace

CoincideArgs parseCoincideArgs(const std::vector<std::string>& args)
{
    CoincideArgs a;
    for (size_t i = 0; i < args.size() && a.error.empty() && !a.help; ++i) {
        const std::string& arg = args[i];
        // Written as !(in range) so that a NaN, which fails both comparisons, is refused too. Both
        // limits are allowed: --within 0 passes. On failure neither out nor i changes, and the
        // error text ends the loop.
        auto number = [&](double& out, double low, double high, const char* what) {
            std::optional<double> v;
            if (i + 1 < args.size()) v = text::parseFloat(args[i + 1]);
            if (!v || !(*v >= low && *v <= high)) {
                a.error = what;
                return;
            }
            out = *v;
            ++i;
        };
        // An already filled out is refused, so a second --csv is an error, whereas a repeated
        // --within simply replaces the earlier number.
        auto file = [&](std::string& out, const char* what) {
            if (i + 1 >= args.size() || args[i + 1].empty() || !out.empty()) {
                a.error = what;
                return;
            }
            out = args[++i];
        };
        if (arg == "-h" || arg == "--help") {
            a.help = true;
        } else if (arg == "--date") {
            readDateArg(args, i, a.date, a.error);
        } else if (arg == "--within") {
            number(a.settings.withinMinutes, 0, coincide::maxWithinMinutes, "--within needs minutes, 0 to 10080");
        } else if (arg == "--max-km") {
            number(a.settings.maxKm, 0, coincide::maxMaxKm, "--max-km needs kilometres, 0 to 20100");
        } else if (arg == "--csv") {
            file(a.csv, "--csv needs one file name");
        } else if (arg == "--kml") {
            file(a.kml, "--kml needs one file name");
        } else if (!arg.empty() && arg[0] == '-') {
            a.error = "unknown option '" + arg + "'";
        } else if (!arg.empty()) {
            // The first plain argument is the worksheet and every later one an FOV file, wherever
            // options stand between them: "w a --within 60 b" gives input w and files a and b.
            if (a.input.empty())
                a.input = arg;
            else
                a.files.push_back(arg);
        }
    }
    // Missing arguments are looked for only after a full, error-free pass, so the first error
    // stays the one reported and --help works without a worksheet.
    if (a.error.empty() && !a.help) {
        if (a.input.empty())
            a.error = "no worksheet given";
        else if (a.files.empty())
            a.error = "no FOV file given";
    }
    return a;
}

int runCoincide(const std::vector<std::string>& args)
{
    const CoincideArgs a = parseCoincideArgs(args);
    if (const int code = helpOrUsageError(a, "coincide", coincideUsage); code >= 0) return code;

    StderrPrompt prompt;
    worksheet::Worksheet ws;
    calc::CalcResult result;
    const int calculated = openAndCalculate(a.input, ws, result, prompt);
    if (calculated != exitOk) return calculated;
    // flightInTime puts its exit code here when it returns no flight.
    int code = exitOk;
    const std::optional<calc::FlightTimes> flight = flightInTime(ws, result, a.date, prompt, code);
    if (!flight) return code;

    const coincide::SearchResult found = coincide::findCoincidences(*flight, a.files, a.settings, prompt);
    std::string table = coincide::tabText(found.rows);
    // Turns CR LF line ends into LF for the terminal or a pipe: "a\tb\r\n" becomes "a\tb\n". A CR
    // without LF after it is kept.
    std::string lines;
    for (size_t i = 0; i < table.size(); ++i)
        if (!(table[i] == '\r' && i + 1 < table.size() && table[i + 1] == '\n')) lines += table[i];
    if (!writeStandardOutput("coincide", lines)) return exitUsage;
    // A note on standard error only; it does not change the exit code.
    for (const coincide::FileReport& f : found.files)
        if (f.ok && f.records < 2)
            std::fprintf(stderr, "%s: fewer than two records within the flight's span\n", f.path.c_str());

    // path is a reference into a, which outlives this array, so no name is copied.
    const struct {
        const std::string& path;
        bool (*save)(const std::string&, const std::vector<coincide::Coincidence>&);
    } outputs[] = {{a.csv, coincide::saveCoincidenceCsv}, {a.kml, coincide::saveCoincidenceKml}};
    for (const auto& out : outputs) {
        if (out.path.empty()) continue;
        if (!out.save(out.path, found.rows)) {
            prompt.show(MessageKind::Error, "Open File Error...",
                        "Can't create destination file.\n\nDisk maybe full or write access is denied.\n"
                        "File: " +
                            out.path);
            return exitUsage;
        }
    }
    // A failure in the search is reported last, after the table and files have been written from
    // the rows that were found.
    return found.failed ? exitRejected : exitOk;
}

}  // namespace korvane::cli
