#pragma once
// Every file the program writes goes through SafeFile. The bytes go to a file without a name
// (O_TMPFILE) in the target's folder; only when the last byte is written and synced to disk
// does it get a name and replace the target (rename), after which the folder is synced too.
// So:
// - a reader of the target (Google Earth re-reads a track every 2 seconds) sees either the old
//   document or the new one, never half of one;
// - a failed write (full disk, file size limit: SIGXFSZ is ignored, so the write fails with
//   EFBIG) leaves the old file as it was and is reported;
// - an interrupted write (kill -9, a crash, a power loss) leaves no partial file behind;
// - the new file keeps the old file's permission bits (a new file gets 0666 less the umask);
//   a read-only target is refused.
// Where the folder's file system has no O_TMPFILE, a hidden named file ".NAME.tmp-PID-N"
// takes its place (it is removed on every failure, but an interrupted write can leave it).

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "sink.h"

namespace korvane {

class SafeFile : public ByteSink {
public:
    SafeFile() = default;
    explicit SafeFile(const std::string& targetPath) { open(targetPath); }
    ~SafeFile() override;  // a file that was not committed is removed, the target untouched
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file; false when it cannot be created or the target is a folder
    // or read-only.
    bool open(const std::string& targetPath);
    bool isOpen() const { return fd_ >= 0; }

    // Buffered writes; a failure is remembered and reported by commit(). A piece of
    // largeWrite bytes or more goes straight to write(2), without a copy.
    static constexpr size_t largeWrite = 1 << 16;
    void write(std::string_view bytes) override;
    void write(const char* bytes, size_t n);

    // Reserves disk room for a file of about `bytes` (fallocate) so that a long write is laid
    // out in one piece; the file is cut to what was written at commit(). False when the room
    // could not be reserved (no harm done: the writes then simply go on as they would).
    bool reserve(uint64_t bytes);

    // Flushes, syncs, names the file and renames it over the target. False when any step
    // failed; the target is then as it was before.
    bool commit();
    // Drops what was written.
    void discard();

private:
    bool flushBuffer();
    bool writeAll(const char* bytes, size_t n);
    bool nameAnonymousFile();

    int fd_ = -1;
    int dirFd_ = -1;
    std::string name_;  // the target's file name in its folder
    std::string temp_;  // the temporary name in the folder, once the file has one
    bool failed_ = false;
    bool reserved_ = false;
    uint64_t written_ = 0;
    uint64_t startedToDisk_ = 0;  // bytes whose writing to disk has been started
    std::string buffer_;
};

// Writes all of content to path through a SafeFile; false on any failure.
bool writeFileSafely(const std::string& path, std::string_view content);

}  // namespace korvane
