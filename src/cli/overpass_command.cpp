#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "satellite/batch.h"
#include "stderr_prompt.h"

namespace korvane::cli {

namespace {

namespace fs = std::filesystem;

void overpassUsage()
{
    std::fputs("usage: korvane-cli overpass --start-date YYYYMMDD --start-time HHMM --stop-date YYYYMMDD\n"
               "                           --stop-time HHMM -o OUTDIR [--app-dir DIR] FOV...\n"
               "  Turns every FOV prediction file into its satellite overpass document in OUTDIR for the\n"
               "  time window, and prints the path of every document on standard output. Icons and\n"
               "  models are referred to in DIR/img and DIR/models (default: the current folder).\n",
               stderr);
}

}  // namespace

int runOverpass(const std::vector<std::string>& args)
{
    satellite::BatchInput input;
    std::string outDir, appDir;
    bool haveDateBeg = false, haveTimeBeg = false, haveDateStp = false, haveTimeStp = false;
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "korvane-cli overpass: %s\n", why.c_str());
        overpassUsage();
        return exitUsage;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out, bool& have, size_t maxLength) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            have = true;
            return out.size() <= maxLength;  // the panel's fields hold no more
        };
        bool unused = false;
        if (a == "-h" || a == "--help") {
            overpassUsage();
            return exitOk;
        } else if (a == "--start-date") {
            if (!value(input.window.dateBeg, haveDateBeg, 8)) return fail("--start-date needs YYYYMMDD");
        } else if (a == "--start-time") {
            if (!value(input.window.timeBeg, haveTimeBeg, 4)) return fail("--start-time needs HHMM");
        } else if (a == "--stop-date") {
            if (!value(input.window.dateStp, haveDateStp, 8)) return fail("--stop-date needs YYYYMMDD");
        } else if (a == "--stop-time") {
            if (!value(input.window.timeStp, haveTimeStp, 4)) return fail("--stop-time needs HHMM");
        } else if (a == "-o" || a == "--output") {
            if (!value(outDir, unused, 4096) || outDir.empty()) return fail("-o needs a folder");
        } else if (a == "--app-dir") {
            if (!value(appDir, unused, 4096) || appDir.empty()) return fail("--app-dir needs a folder");
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option '" + a + "'");
        } else {
            input.files.push_back(a);
        }
    }
    if (!haveDateBeg || !haveTimeBeg || !haveDateStp || !haveTimeStp) return fail("the four window texts are needed");
    if (outDir.empty()) return fail("no output folder given (-o OUTDIR)");

    std::error_code ec;
    auto absolute = [&](const std::string& p) {
        std::string s = fs::absolute(p, ec).lexically_normal().string();
        if (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    input.outDir = absolute(outDir);
    input.appDir = absolute(appDir.empty() ? fs::current_path(ec).string() : appDir);
    input.askToContinue = false;  // no one to ask: always go on after a failed file

    StderrPrompt prompt;
    const satellite::BatchResult result = satellite::runOverpassBatch(input, prompt);
    for (const satellite::FileOutcome& o : result.outcomes) {
        if (o.ok) std::printf("%s\n", o.outputPath.c_str());
        if (o.skippedLines > 0)
            std::fprintf(stderr, "%s: %lld record lines skipped\n", o.outputPath.c_str(), o.skippedLines);
    }
    if (result.validated) prompt.show(MessageKind::Info, satellite::summaryCaption, satellite::summaryText(result, 30));
    return result.failed ? exitRejected : exitOk;
}

}  // namespace korvane::cli
