/*
 * Builds a path from the temp directory, a tag, the process id and the running test's name,
 * empties and creates that folder on construction, and deletes it with its contents on
 * destruction.
 */
#pragma once
// A folder of its own for one test, named after it, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace korvane::testing {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag)
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("korvane-" + tag + "-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "none"));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace korvane::testing
