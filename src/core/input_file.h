#pragma once
// Opening outside files for reading: only regular files are read. A folder, a FIFO or a device
// (/dev/zero) would read nothing, block for a writer or never end; they get the caller's
// ordinary "can't open" path instead.

#include <istream>
#include <streambuf>
#include <string>

namespace korvane {

// A descriptor for reading path (symbolic links followed) when it is a regular file; -1 when
// it is anything else or cannot be opened. Never waits: a FIFO without a writer is refused at
// once.
int openRegularFile(const std::string& path);

// A buffered input stream over a regular file. When the file is not one, or cannot be
// opened, isOpen() is false and the stream has failbit set.
class RegularFileStream : public std::istream {
public:
    explicit RegularFileStream(const std::string& path);
    ~RegularFileStream() override;
    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;
    bool isOpen() const { return buf_.fd >= 0; }

private:
    struct Buffer : std::streambuf {
        int fd = -1;
        char data[1 << 16];
        int_type underflow() override;
    };
    Buffer buf_;
};

}  // namespace korvane
