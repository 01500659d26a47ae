/*
 * Sends the write path and the final flush through one failure report, so a failure in either is
 * said once per process. reserveStandardStreams has to run before the first write, since it alone
 * sets outputWasClosed.
 */
#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "standard_streams.h"

namespace korvane::cli {

namespace {

bool reported = false;
bool outputWasClosed = false;

void reportFailure(const char* command, int error)
{
    if (reported) return;
    reported = true;
    std::string message =
        std::string("korvane-cli") + (command ? std::string(" ") + command : "") + ": cannot write to standard output";
    if (error != 0) message += std::string(": ") + std::strerror(error);
    message += '\n';
    std::fputs(message.c_str(), stderr);
}

}  // namespace

void reserveStandardStreams() { outputWasClosed = reopenClosedStandardStreams(); }

bool writeStandardOutput(const char* command, std::string_view text)
{
    // A stream reopened on /dev/null would accept the text and look successful, so the remembered
    // state decides here.
    if (outputWasClosed && !text.empty()) {
        reportFailure(command, EBADF);
        return false;
    }
    // Cleared first, so that a stale errno is not given as the reason.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 &&
        !std::ferror(stdout))
        return true;
    reportFailure(command, errno);
    return false;
}

int finishStandardOutput(int code)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    reportFailure(nullptr, errno);
    return code == exitOk ? exitUsage : code;
}

}  // namespace korvane::cli
