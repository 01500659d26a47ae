#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace korvane {

FileLock::FileLock(const std::string& lockPath, int waitMs)
{
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    // Polled rather than blocking, so that an instance that hangs with the lock cannot freeze
    // this one.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        if (std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock. The lock file stays: removing it would let a
    // waiting instance lock a file that a third one no longer sees.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace korvane
