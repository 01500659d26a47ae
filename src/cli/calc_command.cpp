#include <cstdio>
#include <exception>

#include "calc/calculate.h"
#include "commands.h"
#include "safe_file.h"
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

int openAndCalculate(const std::string& path, worksheet::Worksheet& ws, UserPrompt& prompt)
{
    if (!worksheet::loadWorksheetFile(path, ws)) {
        prompt.show(MessageKind::Error, "Open File Error...", "Can't open and import data from file.\nFile: " + path);
        return exitUsage;
    }
    calc::ProfileTimeline timeline;
    try {
        return calc::Calculate(ws, timeline, prompt).validated ? exitOk : exitRejected;
    } catch (const std::exception& e) {
        prompt.show(MessageKind::Error, applicationTitle, e.what());
        return exitRejected;
    }
}

int runCalc(const std::vector<std::string>& args)
{
    std::string input, output;
    bool haveOutput = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size() || haveOutput) {
                calcUsage();
                return exitUsage;
            }
            output = args[++i];
            haveOutput = true;
        } else if (a == "-h" || a == "--help") {
            calcUsage();
            return exitOk;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            std::fprintf(stderr, "korvane-cli calc: unknown option '%s'\n", a.c_str());
            calcUsage();
            return exitUsage;
        } else if (input.empty()) {
            input = a;
        } else {
            calcUsage();
            return exitUsage;
        }
    }
    if (input.empty() || (haveOutput && output.empty())) {
        calcUsage();
        return exitUsage;
    }

    StderrPrompt prompt;
    worksheet::Worksheet ws;
    const int code = openAndCalculate(input, ws, prompt);
    if (code == exitUsage) return code;

    const std::string text = worksheet::worksheetFileText(ws);
    if (!haveOutput) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            std::fputs("korvane-cli calc: cannot write to standard output\n", stderr);
            return exitUsage;
        }
        return code;
    }
    if (!writeFileSafely(output, text)) {
        prompt.show(MessageKind::Error, "Open File Error...",
                    "Can't create destination file.\n\nDisk maybe full or write access is denied.\n"
                    "File: " + output);
        return exitUsage;
    }
    return code;
}

}  // namespace korvane::cli
