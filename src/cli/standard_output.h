#pragma once
// What korvane-cli prints on standard output (a worksheet, a table, the paths it wrote) is
// checked like any file it writes: a full disk, a closed output or a reader that went away is
// said on standard error and gives a non-zero exit, never a silent success.

#include <string_view>

namespace korvane::cli {

// To be called first in main: standard input, output and error that the tool was started without
// (closed: "korvane-cli ... >&- 2>&-") are opened on /dev/null, so that no file the tool opens
// gets their numbers and receives its messages. A closed standard output still counts as one
// that cannot be written.
void reserveStandardStreams();

// Writes text to standard output and flushes it. On failure says so once on standard error,
// "korvane-cli COMMAND: cannot write to standard output: REASON" (command nullptr: the tool's
// own name alone), and gives false.
bool writeStandardOutput(const char* command, std::string_view text);

// The tool's exit code once a command is done: standard output is flushed and its error state
// read; when anything could not be written, that is said (unless it already was) and exitOk
// becomes exitUsage. Other codes stay.
int finishStandardOutput(int code);

}  // namespace korvane::cli
