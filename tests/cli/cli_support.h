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

namespace korvane::testing {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

inline std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline Outcome run(const std::string& args)
{
    static int counter = 0;
    const fs::path base =
        fs::temp_directory_path() / ("korvane-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::string cmd =
        quote(KORVANE_CLI) + " " + args + " >" + quote(base.string() + ".out") + " 2>" + quote(base.string() + ".err");
    const int status = std::system(cmd.c_str());
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = slurp(base.string() + ".out");
    o.err = slurp(base.string() + ".err");
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return o;
}

inline std::string data(const char* name) { return quote(std::string(KORVANE_TEST_DATA) + "/" + name); }

}  // namespace korvane::testing
