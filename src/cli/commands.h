#pragma once
// The subcommands of korvane-cli. Each takes its arguments after the subcommand's name and
// returns the process exit code: 0 done, 2 the input was rejected, 1 usage or file errors.

#include <string>
#include <vector>

namespace korvane::cli {

constexpr int exitOk = 0;
constexpr int exitUsage = 1;  // also unreadable input and unwritable output
constexpr int exitRejected = 2;

int runCalc(const std::vector<std::string>& args);

}  // namespace korvane::cli
