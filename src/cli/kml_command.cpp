/*
 * Turns a calculated worksheet into a flight track for Google Earth, as a KML file with its
 * collection file or as one KMZ package. Parsing fills the track options and circle settings
 * directly, and the run adds the absolute folder and, for time tags, the flight's times before
 * saving. The ending of the track name picks the branch. In both branches the written paths are
 * printed first and the desktop is asked to open the result afterwards.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

#include "commands.h"
#include "exchange/kmz_writer.h"
#include "exchange/save_package.h"
#include "kml/collection_file.h"
#include "kml/kml_text.h"
#include "kml/save_track.h"
#include "standard_output.h"
#include "stderr_prompt.h"

// The environment handed on to xdg-open, which needs it to find the user's desktop session.
extern char** environ;

namespace korvane::cli {

namespace {

void kmlUsage()
{
    std::fputs("usage: korvane-cli kml WORKSHEET -o TRACK [--app-dir DIR] [--color RRGGBB] [--labels]\n"
               "                      [--icon-scale S] [--circle WP:MILES[:RRGGBB]]... [--keep] [--open]\n"
               "                      [--date YYYY-MM-DD] [--time-tags] [--comments]\n"
               "  Calculates WORKSHEET and writes the flight track TRACK (\".kml\" added when missing) and\n"
               "  the collection file ZeDazodaDeriro.kml in DIR (default: the current folder).\n"
               "  A TRACK ending in \".kmz\" is a KMZ package instead: the track with its waypoint icons\n"
               "  from DIR/img, for Google Earth anywhere; no collection file is written.\n"
               "  --color       track colour, RRGGBB (default FF0000)\n"
               "  --labels      name every waypoint placemark (\"Show WP Label\")\n"
               "  --icon-scale  waypoint icon scale: 1.0 0.9 0.8 0.7 0.6 0.5 0.4 (default 0.7)\n"
               "  --circle      a range circle of MILES statute miles around waypoint WP (up to 8)\n"
               "  --keep        keep the tracks listed in the old collection file\n"
               "  --open        hand the collection file (or the KMZ package) to the desktop (Google Earth,\n"
               "                through xdg-open); exit 1 when no application could be started for it\n"
               "  --date        the flight's UTC date (default: the worksheet's FlightDate)\n"
               "  --time-tags   a time stamp per waypoint and the aircraft moving along the plan, for\n"
               "                Google Earth's time slider (needs a date and row 1's UTC start time)\n"
               "  --comments    each waypoint's comment as data in its placemark, so that an import\n"
               "                gives it back (a KMZ package always carries them)\n",
               stderr);
}

// Accepts 1 to maxLength plain digits, so signs, blanks and decimal points are refused. The length
// limit also keeps a later std::stoi from overflowing: three digits give at most 999.
bool isDigits(const std::string& s, size_t maxLength)
{
    if (s.empty() || s.size() > maxLength) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "WP:MILES[:RRGGBB]" into row r of the circle settings.
bool parseCircle(const std::string& spec, int row, kml::RangeCircleSettings& circles)
{
    // For "12:300:00FF00" a is 2 and b is 6, so wp is "12", miles is the 6 - 2 - 1 = 3 characters
    // "300", and the colour is the text from 7 on. Without a second ':' miles runs to the end and
    // the row keeps its default colour.
    const size_t a = spec.find(':');
    if (a == std::string::npos) return false;
    const size_t b = spec.find(':', a + 1);
    const std::string wp = spec.substr(0, a);
    const std::string miles = spec.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (!isDigits(wp, 3) || !isDigits(miles, 5)) return false;
    // The row is filled before the colour is checked, so false can leave it partly set; the caller
    // must then give up the settings, which parseKmlArgs does by setting an error.
    circles.circleWP[row] = std::stoi(wp);
    circles.radius[row] = miles;
    if (b != std::string::npos && !kml::colourFromHtml(spec.substr(b + 1), circles.circleColors[row])) return false;
    return true;
}

// Asks the desktop to open a file, without a shell: the path is one argument of xdg-open.
// False, after a warning, when no application could be started for it (no xdg-open, or it
// failed), as the window warns.
bool openOnDesktop(const std::string& path, const char* what, UserPrompt& prompt)
{
    pid_t pid;
    char program[] = "xdg-open";
    // argv needs writable characters, so the program name and the path are handed over as local
    // copies.
    std::string arg = path;
    char* argv[] = {program, arg.data(), nullptr};
    int status = 0;
    // The order matters: pid is set only when the spawn returned 0, and the exit status may be
    // read only after WIFEXITED. waitpid blocks until xdg-open ends and leaves no zombie process
    // behind.
    const bool opened = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0 &&
                        waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!opened)
        prompt.show(MessageKind::Warning, "Google Earth did not open ...",
                    std::string("No application could be started for ") + what +
                        ". Open it in Google Earth by hand (File -> Open):\n\n" + path + "\n");
    return opened;
}

}  // namespace

KmlArgs parseKmlArgs(const std::vector<std::string>& args)
{
    KmlArgs a;
    // Both the number of circles so far and the row the next one fills.
    int circleCount = 0;
    for (size_t i = 0; i < args.size() && a.error.empty() && !a.help; ++i) {
        const std::string& arg = args[i];
        std::string v;
        // Takes the next argument as it is, even one starting with '-'. At the end of the list it
        // returns false and leaves i and out unchanged.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            a.help = true;
        } else if (arg == "-o" || arg == "--output") {
            // A repeated -o replaces the earlier name. Folder forms are refused because an
            // extension is added to the name later.
            if (!value(a.track) || a.track.empty() || namesFolder(a.track)) a.error = "-o needs a file name";
        } else if (arg == "--app-dir") {
            if (!value(a.appDir) || a.appDir.empty()) a.error = "--app-dir needs a folder";
        } else if (arg == "--color") {
            if (!value(v) || !kml::colourFromHtml(v, a.options.trackColor)) a.error = "--color needs RRGGBB";
        } else if (arg == "--labels") {
            a.options.showLabels = true;
        } else if (arg == "--icon-scale") {
            // Compared as text, not as a number: "0.7" is known, "0.70" and ".7" are not. The text
            // itself goes into the options.
            static const char* scales[] = {"1.0", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4"};
            bool known = false;
            if (value(v))
                for (const char* s : scales) known = known || v == s;
            if (known)
                a.options.iconScale = v;
            else
                a.error = "--icon-scale must be one of 1.0 0.9 0.8 0.7 0.6 0.5 0.4";
        } else if (arg == "--circle") {
            // Tested before parseCircle writes, so the row index stays within 0 to 7. The count
            // goes up only after a circle was read in full.
            if (circleCount >= 8)
                a.error = "at most 8 range circles";
            else if (!value(v) || !parseCircle(v, circleCount, a.circles))
                a.error = "--circle needs WP:MILES[:RRGGBB]";
            else
                ++circleCount;
        } else if (arg == "--keep") {
            a.keep = true;
        } else if (arg == "--open") {
            a.open = true;
        } else if (arg == "--date") {
            readDateArg(args, i, a.date, a.error);
        } else if (arg == "--time-tags") {
            a.timeTags = true;
        } else if (arg == "--comments") {
            a.options.commentsAsData = true;
        } else if (!arg.empty() && arg[0] == '-') {
            a.error = "unknown option '" + arg + "'";
        } else if (a.input.empty() && !arg.empty()) {
            a.input = arg;
        } else {
            // Reached by a second worksheet name and also by an empty argument.
            a.error = "one worksheet only";
        }
    }
    if (a.error.empty() && !a.help) {
        if (a.input.empty())
            a.error = "no worksheet given";
        else if (a.track.empty())
            a.error = "no track file given (-o TRACK)";
        else if (a.keep && exchange::isKmzPath(a.track))
            a.error = "--keep is for the collection file, which a KMZ package does without";
    }
    return a;
}

int runKml(const std::vector<std::string>& args)
{
    // Not const, since the run completes a.options with the folder and the times.
    KmlArgs a = parseKmlArgs(args);
    if (const int code = helpOrUsageError(a, "kml", kmlUsage); code >= 0) return code;
    kml::TrackOptions& options = a.options;
    std::string absoluteTrack;
    // Both paths are resolved before the calculation starts, so a current folder that is gone ends
    // the command before anything is written. An empty appDir becomes the current folder.
    if (!absolutePath("kml", a.appDir, options.appDir) || !absolutePath("kml", a.track, absoluteTrack))
        return exitUsage;
    const bool kmz = exchange::isKmzPath(a.track);
    // A KMZ name already has its ending; any other name goes through withKmlExtension, which adds
    // ".kml" when it is missing.
    const std::string kmlFileName = kmz ? absoluteTrack : kml::withKmlExtension(absoluteTrack);

    StderrPrompt prompt;
    worksheet::Worksheet ws;
    calc::CalcResult result;
    const int calculated = openAndCalculate(a.input, ws, result, prompt);
    if (calculated != exitOk) return calculated;
    // Declared outside the if because options.timeTags points into it and the save calls further
    // down still read it.
    std::optional<calc::FlightTimes> times;
    if (a.timeTags) {
        int code = exitOk;
        times = flightInTime(ws, result, a.date, prompt, code);
        if (!times) return code;
        options.timeTags = &*times;
    }

    if (kmz) {
        if (!exchange::saveTrackKmz(result.plan, result.legs, options, a.circles, kmlFileName, prompt))
            return exitUsage;
        // Printing and opening are separate steps, so a failed print does not keep the package
        // from being opened; either failure gives exitUsage.
        const bool printed = writeStandardOutput("kml", kmlFileName + "\n");
        const bool opened = !a.open || openOnDesktop(kmlFileName, "the KMZ package", prompt);
        return printed && opened ? exitOk : exitUsage;
    }
    // Anything but Written ends here, before a path is printed or the desktop is asked.
    if (kml::saveTrack(result.plan, result.legs, options, a.circles, kmlFileName, a.keep, prompt) !=
        kml::SaveOutcome::Written) {
        std::fprintf(stderr, "korvane-cli kml: nothing more written (track %s, folder %s)\n", kmlFileName.c_str(),
                     options.appDir.c_str());
        return exitUsage;
    }
    // Two lines: the track first, then the collection file. It is the collection file that is
    // handed to the desktop.
    const bool printed = writeStandardOutput("kml", kmlFileName + "\n" + kml::collectionPath(options.appDir) + "\n");
    const bool opened =
        !a.open || openOnDesktop(kml::collectionPath(options.appDir), "the track collection file", prompt);
    return printed && opened ? exitOk : exitUsage;
}

}  // namespace korvane::cli
