/*
 * Runs the calc command and holds helpers for reading arguments, resolving paths and timing a
 * flight that do not depend on it. runCalc parses the words, settles help and usage errors, loads
 * and calculates the worksheet, then writes its text to a file or standard output. The exit code
 * of the calculation is carried to the end, so a rejected worksheet is still written but reported
 * as rejected.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "calc/calculate.h"
#include "commands.h"
#include "safe_file.h"
#include "standard_output.h"
#include "stderr_prompt.h"
#include "worksheet/worksheet_file.h"

namespace korvane::cli {

namespace {

void calcUsage()
{
    std::fputs("usage: korvane-cli calc WORKSHEET [-o OUT]\n"
               "  Opens WORKSHEET, runs Calculate and writes the worksheet to OUT\n"
               "  (standard output when -o is not given).\n",
               stderr);
}

}  // namespace

// Returns -1 when the command should go on, so callers test for a code of 0 or more. Help is
// looked at before the error and ends with exitOk.
int helpOrUsageError(const ParsedArgs& parsed, const char* command, void (*usage)())
{
    if (parsed.help) {
        usage();
        return exitOk;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "korvane-cli %s: %s\n", command, parsed.error.c_str());
        usage();
        return exitUsage;
    }
    return -1;
}

// exitUsage is returned only when the file could not be loaded, which runCalc relies on to stop
// before writing. A calculation that throws counts as rejected, and result then keeps what it held
// before.
int openAndCalculate(const std::string& path, worksheet::Worksheet& ws, calc::CalcResult& result, UserPrompt& prompt)
{
    if (!worksheet::loadWorksheetFile(path, ws)) {
        prompt.show(MessageKind::Error, "Open File Error...", "Can't open and import data from file.\nFile: " + path);
        return exitUsage;
    }
    try {
        result = calc::Calculate(ws, prompt);
        return result.validated ? exitOk : exitRejected;
    } catch (const std::exception& e) {
        prompt.show(MessageKind::Error, applicationTitle, e.what());
        return exitRejected;
    }
}

bool absolutePath(const char* command, const std::string& path, std::string& out)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty path stands for the current folder.
    const fs::path p = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
    if (ec || p.empty()) {
        std::fprintf(stderr, "korvane-cli %s: the current folder cannot be found (%s), so '%s' has no place\n", command,
                     (ec ? ec.message() : std::string(std::strerror(ENOENT))).c_str(), path.c_str());
        return false;
    }
    // Works on the text alone and does not follow symbolic links: "/a/b/../c/" becomes "/a/c/",
    // and the next line drops the final slash. The size test there keeps the root "/" whole.
    out = p.lexically_normal().string();
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return true;
}

// Judges by the spelling only, without looking at the disk: "out/" has an empty last part and
// counts as a folder, while "out" does not, even if such a folder exists.
bool namesFolder(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() || name == "." || name == "..";
}

bool readDateArg(const std::vector<std::string>& args, size_t& i, std::optional<utc::Date>& date, std::string& error)
{
    if (i + 1 < args.size()) date = utc::parseIsoDate(args[i + 1]);
    if (i + 1 >= args.size() || !date) {
        error = "--date needs a date YYYY-MM-DD";
        return false;
    }
    // Leaves i on the date itself, so that the caller's own loop step moves past it. On failure i
    // stays on the option.
    ++i;
    return true;
}

std::optional<calc::FlightTimes> flightInTime(worksheet::Worksheet& ws, const calc::CalcResult& result,
                                              const std::optional<utc::Date>& date, UserPrompt& prompt, int& exitCode)
{
    // A date from the command line replaces the worksheet's own; without one the worksheet's date
    // stands.
    if (date) ws.flightDate = date;
    const calc::TimedFlight timed = calc::timedFlight(ws, result);
    if (!timed.flight) {
        prompt.show(MessageKind::Error, timed.problem.caption, timed.problem.text);
        // exitCode is set only on failure. With no date from either source it is a usage error;
        // with a date, the flight itself was refused.
        exitCode = ws.flightDate ? exitRejected : exitUsage;
    }
    return timed.flight;
}

CalcArgs parseCalcArgs(const std::vector<std::string>& args)
{
    CalcArgs a;
    // Stops at the first error or help request, so "-h --bad" shows the help and never reports the
    // unknown option.
    for (size_t i = 0; i < args.size() && a.error.empty() && !a.help; ++i) {
        const std::string& arg = args[i];
        if (arg == "-o" || arg == "--output") {
            // A second -o is refused through haveOutput, and so is an empty file name.
            if (i + 1 >= args.size() || a.haveOutput || args[i + 1].empty())
                a.error = "-o needs one file name";
            else
                a.output = args[++i];
            a.haveOutput = true;
        } else if (arg == "-h" || arg == "--help") {
            // A lone "-" is not taken as an option and goes on to be the worksheet name.
            a.help = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            a.error = "unknown option '" + arg + "'";
        } else if (a.input.empty() && !arg.empty()) {
            a.input = arg;
        } else {
            a.error = "one worksheet only";
        }
    }
    if (a.error.empty() && !a.help && a.input.empty()) a.error = "no worksheet given";
    return a;
}

int runCalc(const std::vector<std::string>& args)
{
    const CalcArgs a = parseCalcArgs(args);
    if (const int code = helpOrUsageError(a, "calc", calcUsage); code >= 0) return code;
    const std::string& input = a.input;
    const std::string& output = a.output;
    const bool haveOutput = a.haveOutput;

    StderrPrompt prompt;
    worksheet::Worksheet ws;
    calc::CalcResult result;
    const int code = openAndCalculate(input, ws, result, prompt);
    // Nothing was loaded, so there is nothing to write. A rejected calculation goes on, and its
    // worksheet is still written.
    if (code == exitUsage) return code;

    const std::string text = worksheet::worksheetFileText(ws);
    // A failed write overrides the calculation's code with exitUsage.
    if (!haveOutput) return writeStandardOutput("calc", text) ? code : exitUsage;
    if (!writeFileSafely(output, text)) {
        prompt.show(MessageKind::Error, "Open File Error...",
                    "Can't create destination file.\n\nDisk maybe full or write access is denied.\n"
                    "File: " +
                        output);
        return exitUsage;
    }
    return code;
}

}  // namespace korvane::cli
