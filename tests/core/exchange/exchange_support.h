#pragma once
// Helpers for the exchange tests: running a checking tool on a file, files of a scratch
// folder, and zip archives made with libzip.

#include <zip.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/test_support.h"

namespace korvane::testing {

// Runs a command line; its exit status, its output (stdout and stderr) in output.
inline int runTool(const std::string& command, std::string* output = nullptr)
{
    const std::string log =
        std::filesystem::temp_directory_path() / ("korvane-tool-" + std::to_string(::getpid()) + ".log");
    const int status = std::system((command + " >" + shellQuote(log) + " 2>&1").c_str());
    if (output) {
        std::ifstream in(log);
        std::ostringstream s;
        s << in.rdbuf();
        *output = s.str();
    }
    std::filesystem::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A zip archive in memory with the entries in the order given, all deflated.
inline std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(archive);
    zip_t* zip = zip_open_from_source(archive, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        void* copy = std::malloc(bytes.size() + 1);
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* s = zip_source_buffer(zip, copy, bytes.size(), 1);
        zip_file_add(zip, name.c_str(), s, 0);
    }
    zip_close(zip);
    zip_source_open(archive);
    std::string out;
    char buffer[1 << 16];
    zip_int64_t n;
    while ((n = zip_source_read(archive, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    zip_source_close(archive);
    zip_source_free(archive);
    zip_error_fini(&error);
    return out;
}

}  // namespace korvane::testing
