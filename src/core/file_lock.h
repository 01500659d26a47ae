#pragma once
// An advisory lock (flock) on a lock file, held for the life of the object: for a
// read-change-write of a file that several instances of the program share.

#include <string>

namespace korvane {

class FileLock {
public:
    // Creates lockPath when missing and waits for the lock up to waitMs milliseconds. When the
    // lock file cannot be made (a read-only folder) or the wait runs out, the work goes on
    // without the lock.
    explicit FileLock(const std::string& lockPath, int waitMs = 10000);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace korvane
