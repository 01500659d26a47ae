/*
 * Holds the grid of cell texts and guards how it is changed. Access from outside goes through cell
 * and setCell, which check the address first, and setCell also blanks control characters before
 * storing. ClearWorksheet empties cells through the same two methods, leaving the header row and
 * the row numbers in place.
 */
#include "worksheet/worksheet.h"

#include <stdexcept>
#include <utility>

namespace korvane::worksheet {

const char* const startClockText = "Enter_initial_value_here";

namespace {

const char* const headers[columnCount] = {
    "WP",         "Lat(+-90)",     "Lon(+-180)",  "Speed(m/s)", "delayT(min)", "Altitude(m)", "CumLegT(hh:mm)",
    "UTC(hh:mm)", "LocalT(hh:mm)", "LegT(hh:mm)", "Dist(km)",   "CumDist(km)", "Dist(nm)",    "CumDist(nm)",
    "Speed(kt)",  "Altitude(kft)", "Comments"};

void checkAddress(int col, int row)
{
    if (col < 0 || col >= columnCount || row < 0 || row >= rowCount)
        throw std::out_of_range("worksheet cell out of range");
}

}  // namespace

Worksheet::Worksheet()
{
    for (int c = 0; c < columnCount; ++c) cells_[0][c] = headers[c];
    for (int r = 1; r < rowCount; ++r) cells_[r][colWP] = std::to_string(r);
    cells_[1][colUTC] = startClockText;
    cells_[1][colLocalT] = startClockText;
}

const std::string& Worksheet::cell(int col, int row) const
{
    checkAddress(col, row);
    return cells_[row][col];
}

void Worksheet::setCell(int col, int row, std::string text)
{
    checkAddress(col, row);
    blankControls(text);
    cells_[row][col] = std::move(text);
}

bool cellsInDegMinNotation(const Worksheet& ws) { return ws.cell(colLat, 1).find('_') != std::string::npos; }

void blankControls(std::string& text, size_t from)
{
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would then be
    // negative, compare below 0x20 and be blanked.
    for (size_t i = from; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f) text[i] = ' ';
}

void Worksheet::setWaypointCount(int count)
{
    waypointCount_ = count < 0 ? 0 : (count > waypointRows ? waypointRows : count);
}

void ClearWorksheet(Worksheet& ws, bool allCells)
{
    // These must be copies, because cell returns a reference into the grid and the loops below
    // empty those very cells.
    const std::string localStart = ws.cell(colLocalT, 1);
    const std::string utcStart = ws.cell(colUTC, 1);
    if (allCells) {
        for (int r = 1; r <= waypointRows; ++r)
            for (int c = 1; c < columnCount; ++c) ws.setCell(c, r, std::string());
    } else {
        // This range includes the UTC and LocalT columns, so row 1 loses its start clocks here
        // until they are put back at the end.
        for (int r = 1; r <= waypointRows; ++r)
            for (int c = colCumLegT; c <= colAltitudeKft; ++c) ws.setCell(c, r, std::string());
    }
    ws.setCell(colLocalT, 1, localStart);
    ws.setCell(colUTC, 1, utcStart);
}

}  // namespace korvane::worksheet
