// korvane-cli: the program's commands without a window.

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"

namespace {

void usage(std::FILE* out)
{
    std::fputs("usage: korvane-cli COMMAND [ARGS...]\n"
               "commands:\n"
               "  calc WORKSHEET [-o OUT]   calculate a worksheet file and write the result\n"
               "  kml WORKSHEET -o TRACK    calculate and write the flight track for Google Earth\n"
               "  overpass ... -o OUTDIR FOV...   satellite overpass documents from FOV prediction files\n"
               "  coincide WORKSHEET FOV... --date YYYY-MM-DD   where and when the flight meets the satellites\n"
               "  gpx WORKSHEET -o OUT.gpx  calculate and write the flight as GPX 1.1\n"
               "  import FILE -o WORKSHEET  a GPX, KML or KMZ file's points into a worksheet file\n"
               "run 'korvane-cli COMMAND --help' for a command's options\n",
               out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        usage(stderr);
        return korvane::cli::exitUsage;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "calc") return korvane::cli::runCalc(args);
    if (command == "kml") return korvane::cli::runKml(args);
    if (command == "overpass") return korvane::cli::runOverpass(args);
    if (command == "coincide") return korvane::cli::runCoincide(args);
    if (command == "gpx") return korvane::cli::runGpx(args);
    if (command == "import") return korvane::cli::runImport(args);
    if (command == "-h" || command == "--help" || command == "help") {
        usage(stdout);
        return korvane::cli::exitOk;
    }
    std::fprintf(stderr, "korvane-cli: unknown command '%s'\n", command.c_str());
    usage(stderr);
    return korvane::cli::exitUsage;
}
