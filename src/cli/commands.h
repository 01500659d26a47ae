#pragma once
// The subcommands of korvane-cli. Each takes its arguments after the subcommand's name and
// returns the process exit code: 0 done, 2 the input was rejected, 1 usage or file errors.
// Reading the arguments is a pure function per command, apart from running it.

#include <string>
#include <vector>

#include "calc/calculate.h"
#include "calc/flight_times.h"
#include "coincide/find.h"
#include "exchange/import_file.h"
#include "kml/track_document.h"
#include "prompt.h"
#include "satellite/names.h"
#include "worksheet/worksheet.h"

namespace korvane::cli {

constexpr int exitOk = 0;
constexpr int exitUsage = 1;  // also unreadable input and unwritable output
constexpr int exitRejected = 2;

// What every parser reports besides its fields: --help, or a usage error.
struct ParsedArgs {
    bool help = false;
    std::string error;  // not empty: a usage error, to be printed with the usage
};

struct CalcArgs : ParsedArgs {
    std::string input, output;
    bool haveOutput = false;
};
CalcArgs parseCalcArgs(const std::vector<std::string>& args);

struct KmlArgs : ParsedArgs {
    std::string input, track, appDir;
    kml::TrackOptions options;
    kml::RangeCircleSettings circles;
    bool keep = false, open = false;
    std::optional<utc::Date> date;  // --date; else the worksheet's own
    bool timeTags = false;
};
KmlArgs parseKmlArgs(const std::vector<std::string>& args);

struct OverpassArgs : ParsedArgs {
    satellite::WindowTexts window;
    std::string outDir, appDir;
    std::vector<std::string> files;
    bool kmz = false;  // --kmz: KMZ packages instead of KML documents
    bool timeTags = false;
};
OverpassArgs parseOverpassArgs(const std::vector<std::string>& args);

struct GpxArgs : ParsedArgs {
    std::string input, output;
    std::optional<utc::Date> date;  // --date: the flight date instead of the worksheet's
};
GpxArgs parseGpxArgs(const std::vector<std::string>& args);

struct ImportArgs : ParsedArgs {
    std::string input, output;
    std::string speed;  // "" none: the speed cells stay empty
    exchange::ImportFormat format = exchange::ImportFormat::Gpx;
};
ImportArgs parseImportArgs(const std::vector<std::string>& args);

// --help prints the usage and gives exitOk; a usage error prints it after the error and
// gives exitUsage; otherwise -1: the command goes on.
int helpOrUsageError(const ParsedArgs& parsed, const char* command, void (*usage)());

struct CoincideArgs : ParsedArgs {
    std::string input;
    std::vector<std::string> files;
    std::optional<utc::Date> date;  // --date; else the worksheet's own
    coincide::Settings settings;
    std::string csv, kml;  // output files, none when empty
};
CoincideArgs parseCoincideArgs(const std::vector<std::string>& args);

// path as an absolute, normal path without a trailing '/' (path "" or "." is the current folder).
// False, with the reason on standard error, when a relative path cannot be placed because the
// current folder is gone (removed while the tool runs in it): nothing may then land elsewhere.
bool absolutePath(const char* command, const std::string& path, std::string& out);

// Whether an output name names a folder by its form ("dir/", ".", "dir/.."): such a name gets
// no file name of its own by adding an extension.
bool namesFolder(const std::string& path);

// "--date YYYY-MM-DD" of a parser: the date, or an error text.
bool readDateArg(const std::vector<std::string>& args, size_t& i, std::optional<utc::Date>& date, std::string& error);

int runCalc(const std::vector<std::string>& args);
int runKml(const std::vector<std::string>& args);
int runOverpass(const std::vector<std::string>& args);
int runGpx(const std::vector<std::string>& args);
int runImport(const std::vector<std::string>& args);
int runCoincide(const std::vector<std::string>& args);

// The worksheet's flight in time for --date: the date applied, then the flight, or its
// problem shown through prompt with the exit code (exitUsage without any date,
// exitRejected without a UTC start clock).
std::optional<calc::FlightTimes> flightInTime(worksheet::Worksheet& ws, const calc::CalcResult& result,
                                              const std::optional<utc::Date>& date, UserPrompt& prompt, int& exitCode);

// Opens a worksheet file as Open Worksheet does and runs Calculate on it; `result` is what the
// calculation read and computed. Returns exitOk when the input passed and the calculation ran
// to its end, exitRejected when it did not (the worksheet then stands as the calculation left
// it), exitUsage when the file cannot be read.
int openAndCalculate(const std::string& path, worksheet::Worksheet& ws, calc::CalcResult& result, UserPrompt& prompt);

}  // namespace korvane::cli
