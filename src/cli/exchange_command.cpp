// korvane-cli gpx and import: the flight to GPX, and GPX, KML or KMZ files into a worksheet.

#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "exchange/flight_route.h"
#include "exchange/gpx_writer.h"
#include "exchange/import_file.h"
#include "standard_output.h"
#include "stderr_prompt.h"
#include "text.h"
#include "worksheet/worksheet_file.h"

namespace korvane::cli {

namespace {

namespace fs = std::filesystem;

void gpxUsage()
{
    std::fputs("usage: korvane-cli gpx WORKSHEET -o OUT [--date YYYY-MM-DD]\n"
               "  Calculates WORKSHEET and, when the input passes, writes the flight as the GPX 1.1\n"
               "  file OUT (\".gpx\" added when missing): one route with a point per waypoint and the\n"
               "  same points as waypoints. Prints the path it wrote.\n"
               "  --date  the flight's UTC date (default: the worksheet's FlightDate); with it and row 1's\n"
               "          UTC start time every point gets its time\n",
               stderr);
}

void importUsage()
{
    std::fputs("usage: korvane-cli import FILE -o WORKSHEET [--speed S]\n"
               "  Reads FILE (.gpx, .kml or .kmz) and writes its points as the worksheet file WORKSHEET:\n"
               "  from GPX the first route, else the first track, else the waypoints; from KML/KMZ the\n"
               "  first path (LineString), else the Point placemarks. More than 100 points are thinned\n"
               "  to the 100 that matter most for the shape. Prints the path it wrote.\n"
               "  --speed  the leg speed (m/s, 0.1 to 1000) for every row; else the speed cells stay empty\n",
               stderr);
}

// Reads "-o VALUE" and one positional argument; other options through extra.
template <typename Args, typename Extra>
Args parseInOut(const std::vector<std::string>& args, const char* what, Extra extra)
{
    // Args must have input and output besides the ParsedArgs fields. extra(a, args, i) returns
    // true when it has dealt with args[i]; it may move i past a value or set a.error. It is asked
    // before the unknown option test, otherwise a command's own options would be refused there.
    Args a;
    for (size_t i = 0; i < args.size() && a.error.empty() && !a.help; ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            a.help = true;
        } else if (arg == "-o" || arg == "--output") {
            // A second -o is refused because output is already filled. The value may start with
            // '-', since it is taken without being looked at as an option.
            if (i + 1 >= args.size() || args[i + 1].empty() || !a.output.empty())
                a.error = "-o needs one file name";
            else
                a.output = args[++i];
        } else if (extra(a, args, i)) {
        } else if (!arg.empty() && arg[0] == '-') {
            a.error = "unknown option '" + arg + "'";
        } else if (a.input.empty() && !arg.empty()) {
            // An empty argument does not count as the input; it falls through to the "only" error
            // below, as a second input does.
            a.input = arg;
        } else {
            a.error = std::string("one ") + what + " only";
        }
    }
    // Runs only when the loop ended without an error, so a more exact message is never replaced by
    // "no ... given".
    if (a.error.empty() && !a.help) {
        if (a.input.empty())
            a.error = std::string("no ") + what + " given";
        else if (a.output.empty())
            a.error = "no output file given (-o)";
    }
    return a;
}

}  // namespace

GpxArgs parseGpxArgs(const std::vector<std::string>& args)
{
    GpxArgs a = parseInOut<GpxArgs>(args, "worksheet", [](GpxArgs& a, const std::vector<std::string>& args, size_t& i) {
        // False hands the argument back to parseInOut, which then treats it as an option or an
        // input.
        if (args[i] != "--date") return false;
        readDateArg(args, i, a.date, a.error);
        return true;
    });
    // An extension is added to the output name later, which would turn a folder form such as
    // "dir/" into a file name nobody asked for.
    if (a.error.empty() && !a.help && namesFolder(a.output)) a.error = "-o needs one file name";
    return a;
}

ImportArgs parseImportArgs(const std::vector<std::string>& args)
{
    ImportArgs a =
        parseInOut<ImportArgs>(args, "file", [](ImportArgs& a, const std::vector<std::string>& args, size_t& i) {
            if (args[i] != "--speed") return false;
            const std::optional<double> v = i + 1 < args.size() ? text::parseFloat(args[i + 1]) : std::nullopt;
            // The negated range test also refuses NaN. i moves only on success; after an error the
            // loop stops anyway.
            if (!v || !(*v >= 0.1 && *v <= 1000))
                a.error = "--speed needs a speed in m/s from 0.1 to 1000";
            else
                a.speed = std::string(text::trimBlanksAndControls(args[++i]));
            return true;
        });
    // The format follows from the file name's ending alone, in upper or lower case: "Trip.KMZ" is
    // read as KML or KMZ, "trip.txt" is a usage error before any file is opened.
    if (a.error.empty() && !a.help) {
        if (text::endsWithNoCase(a.input, ".gpx"))
            a.format = exchange::ImportFormat::Gpx;
        else if (text::endsWithNoCase(a.input, ".kml") || text::endsWithNoCase(a.input, ".kmz"))
            a.format = exchange::ImportFormat::KmlOrKmz;
        else
            a.error = "FILE must end in .gpx, .kml or .kmz";
    }
    return a;
}

int runGpx(const std::vector<std::string>& args)
{
    const GpxArgs a = parseGpxArgs(args);
    if (const int code = helpOrUsageError(a, "gpx", gpxUsage); code >= 0) return code;
    StderrPrompt prompt;
    worksheet::Worksheet ws;
    calc::CalcResult result;
    const int calculated = openAndCalculate(a.input, ws, result, prompt);
    if (calculated != exitOk) return calculated;
    // Has to come before waypointTimes, which works from ws. Without --date the worksheet keeps
    // its own flight date.
    if (a.date) ws.flightDate = a.date;
    const std::string path = exchange::withGpxExtension(a.output);
    const auto points = exchange::routeFromPlan(result.plan, exchange::waypointTimes(ws, result.plan, result.legs));
    // The path is printed only once the file is saved, so a script reading standard output gets no
    // name of a file that failed.
    if (!exchange::saveGpx(path, points, prompt)) return exitUsage;
    return writeStandardOutput("gpx", path + "\n") ? exitOk : exitUsage;
}

int runImport(const std::vector<std::string>& args)
{
    const ImportArgs a = parseImportArgs(args);
    if (const int code = helpOrUsageError(a, "import", importUsage); code >= 0) return code;
    StderrPrompt prompt;
    worksheet::Worksheet ws;
    // Both failures return before saving, so an existing output file is left alone when the import
    // does not succeed. Only Imported goes on past the switch.
    switch (exchange::importIntoWorksheet(a.input, a.format, a.speed, ws, prompt)) {
    case exchange::ImportStatus::Unreadable:
        return exitUsage;
    case exchange::ImportStatus::Rejected:
        return exitRejected;
    case exchange::ImportStatus::Imported:
        break;
    }
    if (!worksheet::saveWorksheetFile(a.output, ws)) {
        prompt.show(MessageKind::Error, "Open File Error...",
                    "Can't create destination file.\n\nDisk maybe full or write access is denied.\n"
                    "File: " +
                        a.output);
        return exitUsage;
    }
    // The worksheet file is already written here; exitUsage then means only that its path could
    // not be printed.
    return writeStandardOutput("import", a.output + "\n") ? exitOk : exitUsage;
}

}  // namespace korvane::cli
