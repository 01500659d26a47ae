#pragma once
// Standard input, output and error that a program was started without (closed, as in
// "korvane-cli ... >&- 2>&-" or by a launcher) take the lowest free numbers, so the first file the
// program opens would become its standard output or error and receive whatever is printed or
// warned. Called first in main, this opens each closed one on /dev/null.

namespace korvane {

// Gives whether standard output was closed (so that printing to it can still count as failed).
bool reopenClosedStandardStreams();

}  // namespace korvane
