#pragma once
// The worksheet text file: a header line, then one line per waypoint row with the texts of
// columns 1..16 joined by ", ", up to the row's last cell that holds text (an empty cell before
// it is written as one blank); rows up to the last one that holds text (an empty row is an
// empty line), then one empty line unless row 100 was written; CR LF line ends. Nothing is
// converted or validated on the way in or out, but for one thing: a comma inside a cell of
// columns 1-15 is written as a blank, so that no cell can split into two. A cell holds no control
// character, so no cell can break a line. A flight date, when set, ends the header line as
// ", FlightDate=YYYY-MM-DD"; readers that skip the header line never see it.

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "worksheet/worksheet.h"

namespace korvane::worksheet {

// The bytes that Save Worksheet writes.
std::string worksheetFileText(const Worksheet& ws);

// The first waypoint cell of columns 1-15 (row 1..100, column) that holds a comma, if any. The file
// separates cells with commas and has no escape, so the writer puts a blank in its place; left as
// it was, the cells after it would move one column on when the file is opened.
std::optional<std::pair<int, int>> firstCellWithComma(const Worksheet& ws);

// Writes worksheetFileText(ws) to path through SafeFile; false when the file could not be
// written (an existing file is then left as it was).
bool saveWorksheetFile(const std::string& path, const Worksheet& ws);

// Fills the worksheet from an open file as Open Worksheet does: every cell but the two start
// clocks cleared, the header line skipped, then at most 100 lines read into rows 1..100. The
// waypoint count becomes the number of lines longer than 4 characters. The flight date comes
// from the header line (none when it names no valid date). The notation's check mark is set
// from the cells read (cellsInDegMinNotation).
void readWorksheet(Worksheet& ws, std::istream& in);

// Opens path and reads it with readWorksheet; false (worksheet untouched) when it cannot be
// opened or is not a regular file (a folder, a FIFO, a device).
bool loadWorksheetFile(const std::string& path, Worksheet& ws);

// The ".txt" rule of Save Worksheet: ".txt" is appended unless the file name already ends in
// an extension ".txt" in any letter case.
std::string withTxtExtension(const std::string& path);

// The header line's field that carries the flight date, and reading it back from a header line.
std::string flightDateField(const utc::Date& date);  // "FlightDate=2012-08-15"
std::optional<utc::Date> flightDateFromHeader(std::string_view headerLine);

}  // namespace korvane::worksheet
