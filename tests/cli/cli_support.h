#pragma once
// Runs the built korvane-cli as a user would from a shell and collects what it printed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/test_support.h"

namespace korvane::testing {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// Runs `shellPrefix korvane-cli args` (the prefix: "cd DIR &&", or nothing) with standard output
// redirected by stdoutRedirect (">/dev/full", ">&- 2>&-"), or into a file that is read back.
inline Outcome runShell(const std::string& shellPrefix, const std::string& args, const std::string& stdoutRedirect)
{
    static int counter = 0;
    const fs::path base =
        fs::temp_directory_path() / ("korvane-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::string out = stdoutRedirect.empty() ? ">" + shellQuote(base.string() + ".out") : stdoutRedirect;
    // Standard error first, so that a redirection of it in stdoutRedirect ("2>&-") wins.
    const std::string cmd = shellPrefix + " " + shellQuote(KORVANE_CLI) + " " + args + " 2>" +
                            shellQuote(base.string() + ".err") + " " + out;
    const int status = std::system(cmd.c_str());
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = readBytes(base.string() + ".out");
    o.err = readBytes(base.string() + ".err");
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return o;
}

inline Outcome run(const std::string& args, const std::string& stdoutRedirect = "")
{
    return runShell("", args, stdoutRedirect);
}

// Runs korvane-cli in folder cwd; removeCwd: the folder is removed first, as when it was
// deleted while a shell stood in it.
inline Outcome runIn(const fs::path& cwd, const std::string& args, bool removeCwd = false)
{
    const std::string dir = shellQuote(cwd.string());
    return runShell("cd " + dir + " &&" + (removeCwd ? " rmdir " + dir + " &&" : ""), args, "");
}

inline std::string data(const char* name) { return shellQuote(std::string(KORVANE_TEST_DATA) + "/" + name); }

}  // namespace korvane::testing
