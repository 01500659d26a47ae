#pragma once
// The worksheet: a header row and 100 waypoint rows of 17 text columns. Cells hold UTF-8 texts
// exactly as typed or as Calculate wrote them; numbers exist only while a command runs (see
// calc/flight_plan.h for the flight read from the cells).

#include <array>
#include <optional>
#include <string>

#include "utc.h"

namespace korvane::worksheet {

constexpr int rowCount = 101;      // row 0 is the header row
constexpr int waypointRows = 100;  // rows 1 to 100
constexpr int columnCount = 17;

// Column numbers, named after their role.
constexpr int colWP = 0;
constexpr int colLat = 1;
constexpr int colLon = 2;
constexpr int colSpeed = 3;
constexpr int colDelayT = 4;
constexpr int colAltitude = 5;
constexpr int colCumLegT = 6;
constexpr int colUTC = 7;
constexpr int colLocalT = 8;
constexpr int colLegT = 9;
constexpr int colDistKm = 10;
constexpr int colCumDistKm = 11;
constexpr int colDistNm = 12;
constexpr int colCumDistNm = 13;
constexpr int colSpeedKt = 14;
constexpr int colAltitudeKft = 15;
constexpr int colComments = 16;

// Texts the worksheet starts with.
extern const char* const startClockText;  // "Enter_initial_value_here"

class Worksheet {
public:
    Worksheet();

    // col 0..16, row 0..100; anything else is a programming error (std::out_of_range).
    // A cell never holds a control character: setCell turns each one into a blank (see
    // blankControls), so no cell text can break a line of the worksheet file or a row of the
    // clipboard text.
    const std::string& cell(int col, int row) const;
    void setCell(int col, int row, std::string text);

    // Rows 1..waypointCount() hold the waypoints as last counted: by Calculate (the rows
    // before the first empty latitude) or by Open Worksheet (its lines of more than 4
    // characters). The notation toggle and the clearing before a calculation work on them.
    // 0..100; a value outside is clamped.
    int waypointCount() const { return waypointCount_; }
    void setWaypointCount(int count);

    // The check mark of the notation toggle: the latitudes and longitudes of rows
    // 1..waypointCount() are in degrees-minutes notation ("+37_30.0") when set. Calculate,
    // Open Worksheet and the imports set it from the cells (cellsInDegMinNotation).
    bool degMinNotation() const { return degMinNotation_; }
    void setDegMinNotation(bool on) { degMinNotation_ = on; }

    // The UTC date of the flight, none until the user sets one; saved in the file's header line.
    std::optional<utc::Date> flightDate;

private:
    std::array<std::array<std::string, columnCount>, rowCount> cells_;
    int waypointCount_ = 0;
    bool degMinNotation_ = false;
};

// Whether the cells show the degrees-minutes notation, as the check mark then says: the
// latitude of row 1 holds its "_".
bool cellsInDegMinNotation(const Worksheet& ws);

// Turns every control character (the bytes below a blank, tab, CR and LF among them, and DEL)
// into a blank, in place, from byte `from` on. Bytes of multi-byte UTF-8 characters are left
// alone.
void blankControls(std::string& text, size_t from = 0);

// Whether the results and the saved file still match the cells. Kept beside the worksheet by
// whoever owns it (the window's document, the command-line tool).
struct ChangeFlags {
    bool calcCurrent = false;    // the last Calculate passed and no cell changed since
    bool worksheetSaved = true;  // no edits since the last save
};

// Clears every result cell before a calculation (allCells false: columns 6 to 15 of all 100
// rows, so that no cell keeps a value of an earlier run) or every cell of columns 1 to 16
// before a file is opened (allCells true). The two start clocks in row 1 (UTC and LocalT)
// always keep their texts.
void ClearWorksheet(Worksheet& ws, bool allCells);

}  // namespace korvane::worksheet
