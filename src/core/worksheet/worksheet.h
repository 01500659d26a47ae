#pragma once
// The worksheet: a header row and 100 waypoint rows of 17 text columns, and the numeric state
// kept beside it. Cells hold UTF-8 texts exactly as typed or as Calculate wrote them; numbers
// exist only while a command runs.

#include <array>
#include <string>

namespace korvane::worksheet {

constexpr int rowCount = 101;       // row 0 is the header row
constexpr int waypointRows = 100;   // rows 1 to 100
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
const char* defaultHeaderText(int col);     // row 0 at start-up
int columnWidth(int col);                   // pixels: 32, 64 ... 64, 128

class Worksheet {
public:
    Worksheet();

    // col 0..16, row 0..100; anything else is a programming error (std::out_of_range).
    // A cell never holds a control character: setCell turns each one into a blank (see
    // blankControls), so no cell text can break a line of the worksheet file or a row of the
    // clipboard text.
    const std::string& cell(int col, int row) const;
    void setCell(int col, int row, std::string text);

    // Waypoint state; entry i belongs to worksheet row i+1.
    int nWP = 0;
    std::array<double, 100> wpLat{};   // decimal degrees
    std::array<double, 100> wpLon{};   // decimal degrees
    std::array<double, 100> wpSpeed{}; // m/s, of the leg that starts at the waypoint
    std::array<double, 100> wpAlt{};   // metres
    std::array<double, 99> legDist{};  // km, leg i+1: waypoint i+1 to waypoint i+2

    bool calcCurrent = false;    // the results match the cells
    bool worksheetSaved = true;  // no edits since the last save
    // The check mark of the notation toggle: latitudes and longitudes of rows 1..nWP are in
    // degrees-minutes notation ("+37_30.0") when set.
    bool degMinNotation = false;

private:
    std::array<std::array<std::string, columnCount>, rowCount> cells_;
};

// Turns every control character (the bytes below a blank, tab, CR and LF among them, and DEL)
// into a blank, in place, from byte `from` on. Bytes of multi-byte UTF-8 characters are left
// alone.
void blankControls(std::string& text, size_t from = 0);

// Clears results before a calculation (allCells false: columns 10 to 15 of rows 1..nWP) or
// every cell of columns 1 to 16 before a file is opened (allCells true). The two start clocks
// in row 1 (UTC and LocalT) always keep their texts.
void ClearWorksheet(Worksheet& ws, bool allCells);

}  // namespace korvane::worksheet
