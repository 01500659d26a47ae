#pragma once
// The subcommands of korvane-cli. Each takes its arguments after the subcommand's name and
// returns the process exit code: 0 done, 2 the input was rejected, 1 usage or file errors.

#include <string>
#include <vector>

#include "prompt.h"
#include "worksheet/worksheet.h"

namespace korvane::cli {

constexpr int exitOk = 0;
constexpr int exitUsage = 1;  // also unreadable input and unwritable output
constexpr int exitRejected = 2;

int runCalc(const std::vector<std::string>& args);
int runKml(const std::vector<std::string>& args);
int runOverpass(const std::vector<std::string>& args);

// Opens a worksheet file as Open Worksheet does and runs Calculate on it. Returns exitOk when
// the input passed and the calculation ran to its end, exitRejected when it did not (the
// worksheet then stands as the calculation left it), exitUsage when the file cannot be read.
int openAndCalculate(const std::string& path, worksheet::Worksheet& ws, UserPrompt& prompt);

}  // namespace korvane::cli
