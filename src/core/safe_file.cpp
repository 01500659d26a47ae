#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <thread>

#include "text.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

constexpr size_t bufferSize = SafeFile::largeWrite;

// The target as the rename must see it: a symbolic link is written through, not replaced.
std::string resolvedTarget(const std::string& path)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path real = fs::weakly_canonical(fs::path(path), ec);
        if (!ec) return real.string();
    }
    return path;
}

// A file larger than the size limit (ulimit -f) kills the process with SIGXFSZ unless it is
// ignored; ignored, the write fails with EFBIG and is reported like any failed write.
void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// The anonymous file gets its name through /proc/self/fd (linkat with AT_EMPTY_PATH would
// need a capability that users lack); without /proc the named form is used from the start.
bool anonymousFilesUsable()
{
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

// ".NAME.tmp-PID-N", with NAME shortened (at a character boundary) so that the whole never
// passes the folder's limit on a name.
std::string temporaryName(int dirFd, const std::string& name)
{
    static std::atomic<unsigned> counter{0};
    const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    long limit = ::fpathconf(dirFd, _PC_NAME_MAX);
    if (limit <= 0 || limit > 255) limit = 255;
    const size_t room = static_cast<size_t>(limit) - 1 - suffix.size();
    return "." + name.substr(0, text::utf8PrefixLength(name, room)) + suffix;
}

// When the rename takes the last name of a large old file, the file system frees its blocks
// inside the rename: a tenth of a second for a few hundred MB. Holding the old file open moves
// that work to the last close, which a thread of its own then does while the caller goes on.
// Should the process end first, the kernel closes it: nothing is left behind either way.
constexpr off_t largeOldFile = off_t(8) << 20;

int holdLargeOldFile(int dirFd, const std::string& name)
{
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size < largeOldFile) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseInBackground(int fd)
{
    if (fd < 0) return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

}  // namespace

SafeFile::~SafeFile() { discard(); }

bool SafeFile::open(const std::string& targetPath)
{
    discard();
    failed_ = false;
    reserved_ = false;
    written_ = 0;
    startedToDisk_ = 0;
    ignoreFileSizeSignal();

    const fs::path target(resolvedTarget(targetPath));
    name_ = target.filename().string();
    if (name_.empty() || name_ == "." || name_ == "..") return false;
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return false;

    // The old file's permission bits go to the new one; a read-only file is not replaced. Nor
    // is anything but a regular file: a rename over /dev/null or a FIFO would put a plain file
    // in its place.
    struct stat old;
    const bool exists = ::fstatat(dirFd_, name_.c_str(), &old, 0) == 0;
    if (exists) {
        const bool readOnly = S_ISREG(old.st_mode) &&
                              ((old.st_mode & 0222) == 0 || ::faccessat(dirFd_, name_.c_str(), W_OK, AT_EACCESS) != 0);
        if (!S_ISREG(old.st_mode) || readOnly) {
            discard();
            return false;
        }
    }

    if (anonymousFilesUsable()) fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    for (int attempt = 0; fd_ < 0 && attempt < 16; ++attempt) {
        // O_TMPFILE not supported here: a named file that nothing else can have opened.
        const std::string temp = temporaryName(dirFd_, name_);
        fd_ = ::openat(dirFd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temp_ = temp;
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        discard();
        return false;
    }
    // Some file systems (vfat) have no permission bits; the write goes on without them.
    if (exists && S_ISREG(old.st_mode)) (void)::fchmod(fd_, old.st_mode & 07777 & ~(S_ISUID | S_ISGID));
    buffer_.reserve(bufferSize);
    return true;
}

bool SafeFile::writeAll(const char* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd_, bytes, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += done;
        n -= static_cast<size_t>(done);
        written_ += static_cast<uint64_t>(done);
    }
    // A large file goes to disk while it is still being written, so that the sync at commit
    // finds little left to do. This only starts the writing; commit() still syncs it all.
    constexpr uint64_t writeBehind = 8u << 20;
    if (written_ - startedToDisk_ >= writeBehind) {
        (void)::sync_file_range(fd_, static_cast<off_t>(startedToDisk_), static_cast<off_t>(written_ - startedToDisk_),
                                SYNC_FILE_RANGE_WRITE);
        startedToDisk_ = written_;
    }
    return true;
}

bool SafeFile::flushBuffer()
{
    if (buffer_.empty()) return true;
    const bool ok = writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

void SafeFile::write(const char* bytes, size_t n)
{
    if (fd_ < 0 || failed_ || n == 0) return;
    if (buffer_.size() + n <= bufferSize) {
        buffer_.append(bytes, n);
        return;
    }
    if (!flushBuffer()) {
        failed_ = true;
        return;
    }
    if (n >= bufferSize) {
        if (!writeAll(bytes, n)) failed_ = true;
    } else {
        buffer_.append(bytes, n);
    }
}

void SafeFile::write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

bool SafeFile::reserve(uint64_t bytes)
{
    if (fd_ < 0 || failed_ || bytes == 0) return false;
    reserved_ = true;
    int rc;
    do rc = ::fallocate(fd_, 0, 0, static_cast<off_t>(bytes));
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool SafeFile::nameAnonymousFile()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = temporaryName(dirFd_, name_);
        if (::linkat(AT_FDCWD, self.c_str(), dirFd_, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = temp;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool SafeFile::commit()
{
    if (fd_ < 0) return false;
    bool ok = !failed_ && flushBuffer();
    if (ok && reserved_) ok = ::ftruncate(fd_, static_cast<off_t>(written_)) == 0;
    // The data is on disk before the name points at it: a power loss cannot leave an empty file.
    if (ok) ok = ::fsync(fd_) == 0;
    if (ok && temp_.empty()) ok = nameAnonymousFile();
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    const int oldFile = ok ? holdLargeOldFile(dirFd_, name_) : -1;
    if (ok) ok = ::renameat(dirFd_, temp_.c_str(), dirFd_, name_.c_str()) == 0;
    releaseInBackground(oldFile);
    if (ok) {
        temp_.clear();
        // The rename itself on disk. A folder that cannot be synced (some file systems refuse)
        // does not undo a write that has already replaced the target.
        (void)::fsync(dirFd_);
    }
    discard();
    return ok;
}

void SafeFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlinkat(dirFd_, temp_.c_str(), 0);
        temp_.clear();
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
    buffer_.clear();
}

bool writeFileSafely(const std::string& path, std::string_view content)
{
    SafeFile file;
    if (!file.open(path)) return false;
    file.write(content);
    return file.commit();
}

}  // namespace korvane
