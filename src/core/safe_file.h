#pragma once
// Every file the program writes goes through SafeFile: the bytes go to a temporary file beside
// the target, which replaces the target only after the last byte was written and the file was
// closed without error. A reader of the target (Google Earth re-reads a track every 2 seconds)
// sees either the old document or the new one, never half of one, and a failed write leaves
// the old file as it was.

#include <cstdio>
#include <string>
#include <string_view>

#include "sink.h"

namespace korvane {

class SafeFile : public ByteSink {
public:
    SafeFile() = default;
    explicit SafeFile(const std::string& targetPath) { open(targetPath); }
    ~SafeFile() override;  // a file that was not committed is removed, the target untouched
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file; false when it cannot be created.
    bool open(const std::string& targetPath);
    bool isOpen() const { return file_ != nullptr; }

    // Buffered writes; a failure is remembered and reported by commit().
    void write(std::string_view bytes) override;
    void write(const char* bytes, size_t n);
    void put(char c);

    // Flushes, closes and renames over the target. False when any step failed; the target is
    // then as it was before.
    bool commit();
    // Drops what was written.
    void discard();

    const std::string& targetPath() const { return target_; }

private:
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temp_;
    bool failed_ = false;
};

// Writes all of content to path through a SafeFile; false on any failure.
bool writeFileSafely(const std::string& path, std::string_view content);

}  // namespace korvane
