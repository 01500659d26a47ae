/*
 * Opens a path only if it is a regular file and offers it as an input stream that refills a fixed
 * buffer through read().
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korvane {

int openRegularFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // The check uses the open descriptor, so it applies to the very file that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close(), which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

RegularFileStream::RegularFileStream(const std::string& path) : std::istream(nullptr)
{
    buf_.fd = openRegularFile(path);
    rdbuf(&buf_);
    // rdbuf() clears the stream state, so failbit has to be set after it.
    if (buf_.fd < 0) setstate(std::ios::failbit);
}

RegularFileStream::~RegularFileStream()
{
    if (buf_.fd >= 0) ::close(buf_.fd);
}

RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow()
{
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd < 0) return traits_type::eof();
    ssize_t n;
    // A read interrupted by a signal is repeated instead of ending the stream.
    do n = ::read(fd, data, sizeof data);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(data, data, data + n);
    return traits_type::to_int_type(*gptr());
}

}  // namespace korvane
