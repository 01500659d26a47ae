// korvane-cli: the program's commands without a window.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "standard_output.h"

namespace {

// Shared by usage(), which sends it to standard error after a mistake, and by the help command,
// which sends it to standard output.
const char* const usageText =
    "usage: korvane-cli COMMAND [ARGS...]\n"
    "commands:\n"
    "  calc WORKSHEET [-o OUT]   calculate a worksheet file and write the result\n"
    "  kml WORKSHEET -o TRACK    calculate and write the flight track for Google Earth\n"
    "  overpass ... -o OUTDIR FOV...   satellite overpass documents from FOV prediction files\n"
    "  coincide WORKSHEET FOV... --date YYYY-MM-DD   where and when the flight meets the satellites\n"
    "  gpx WORKSHEET -o OUT.gpx  calculate and write the flight as GPX 1.1\n"
    "  import FILE -o WORKSHEET  a GPX, KML or KMZ file's points into a worksheet file\n"
    "run 'korvane-cli COMMAND --help' for a command's options\n";

void usage() { std::fputs(usageText, stderr); }

// Names are matched exactly, including case. Help that was asked for counts as success, unless the
// text cannot be written; an unknown name gives exitUsage.
int runCommand(const std::string& command, const std::vector<std::string>& args)
{
    using namespace korvane::cli;
    if (command == "calc") return runCalc(args);
    if (command == "kml") return runKml(args);
    if (command == "overpass") return runOverpass(args);
    if (command == "coincide") return runCoincide(args);
    if (command == "gpx") return runGpx(args);
    if (command == "import") return runImport(args);
    if (command == "-h" || command == "--help" || command == "help")
        return writeStandardOutput(nullptr, usageText) ? exitOk : exitUsage;
    std::fprintf(stderr, "korvane-cli: unknown command '%s'\n", command.c_str());
    usage();
    return exitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    // Stays first, ahead of any output and before a command opens files.
    korvane::cli::reserveStandardStreams();
    if (argc < 2) {
        usage();
        return korvane::cli::exitUsage;
    }
    // argv + 2 is valid because argc is at least 2 here; with argc 2 both iterators are equal and
    // the command gets an empty list.
    const int code = runCommand(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    // The command's code passes through here, so the exit code is settled only after standard
    // output is finished.
    return korvane::cli::finishStandardOutput(code);
}
