/*
 * Visits descriptors 0 to 2 in rising order: open takes the lowest free number, so it normally
 * lands on the closed descriptor itself, and dup2 moves it there when it does not.
 */
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korvane {

bool reopenClosedStandardStreams()
{
    bool outputWasClosed = false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
        if (fd == STDOUT_FILENO) outputWasClosed = true;
    }
    return outputWasClosed;
}

}  // namespace korvane
