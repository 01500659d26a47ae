/*
 * Checks the worksheet as a grid of text cells: what a new sheet holds, how typed control
 * characters are stored, and what the two modes of ClearWorksheet remove. Cells are addressed by
 * column, then row, with headers in row 0 and waypoints in rows 1 to 100. The clearing tests fill
 * a sheet, one of them partly through Calculate, then clear it and read the cells back. Both modes
 * must keep the start clocks of row 1.
 */
#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include "calc/calculate.h"
#include "test_support.h"

namespace korvane::worksheet {
namespace {

TEST(Worksheet, StartsWithHeadersNumbersAndStartClockTexts)
{
    const Worksheet ws;
    const char* expected[] = {
        "WP",         "Lat(+-90)",     "Lon(+-180)",  "Speed(m/s)", "delayT(min)", "Altitude(m)", "CumLegT(hh:mm)",
        "UTC(hh:mm)", "LocalT(hh:mm)", "LegT(hh:mm)", "Dist(km)",   "CumDist(km)", "Dist(nm)",    "CumDist(nm)",
        "Speed(kt)",  "Altitude(kft)", "Comments"};
    for (int c = 0; c < columnCount; ++c) EXPECT_EQ(ws.cell(c, 0), expected[c]) << c;
    EXPECT_EQ(ws.cell(colWP, 1), "1");
    EXPECT_EQ(ws.cell(colWP, 100), "100");
    EXPECT_EQ(ws.cell(colUTC, 1), "Enter_initial_value_here");
    EXPECT_EQ(ws.cell(colLocalT, 1), "Enter_initial_value_here");
    EXPECT_EQ(ws.cell(colUTC, 2), "");
    EXPECT_EQ(ws.waypointCount(), 0);
    const ChangeFlags flags;
    EXPECT_FALSE(flags.calcCurrent);
    EXPECT_TRUE(flags.worksheetSaved);
    // Both indexes are one past the end: columns run from 0 to 16 and rows from 0 to 100.
    EXPECT_THROW(ws.cell(17, 1), std::out_of_range);
    EXPECT_THROW(ws.cell(1, 101), std::out_of_range);
}

TEST(Worksheet, ACellHoldsNoControlCharacter)
{
    // Each control byte becomes one space, so CR LF leaves two and the text keeps its length. Tabs
    // are replaced here too.
    const struct {
        std::string typed, held;
    } cases[] = {
        {"a\tb\r\nc", "a b  c"},
        {std::string("x") + '\0' + "y\x1f\x7f", "x y  "},
        {"-76 15.5", "-76 15.5"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x80\x94 ok", "\xc3\xa9t\xc3\xa9 \xe2\x80\x94 ok"},  // UTF-8 stays
    };
    for (const auto& c : cases) {
        Worksheet ws;
        ws.setCell(colComments, 3, c.typed);
        EXPECT_EQ(ws.cell(colComments, 3), c.held);
    }
}

TEST(ClearWorksheet, ResultsClearsEveryResultCellOfEveryRow)
{
    Worksheet ws = testing::sheetWithRows(
        {{"0", "0", "100"}, {"0", "1", "100"}, {"0", "2", "100"}, {"0", "3", "100"}, {"0", "4", "100"}});
    ws.setCell(colUTC, 1, "07:00");
    testing::RecordingPrompt prompt;
    calc::Calculate(ws, prompt);
    ASSERT_EQ(ws.waypointCount(), 5);
    // Row 6 lies beyond the five counted waypoints, so clearing must not stop at waypointCount.
    // Row 100 checks the last row in the same way.
    for (int c = 1; c < columnCount; ++c) ws.setCell(c, 6, "row6");
    ws.setCell(colLegT, 100, "row100");

    ClearWorksheet(ws, false);
    for (int r = 1; r <= waypointRows; ++r) {
        for (int c = colCumLegT; c <= colAltitudeKft; ++c) {
            // These two cells hold typed start times, not results, although their columns are
            // result columns in the other rows.
            if (r == 1 && (c == colUTC || c == colLocalT)) continue;
            EXPECT_EQ(ws.cell(c, r), "") << c << "," << r;
        }
    }
    EXPECT_EQ(ws.cell(colUTC, 1), "07:00");  // the start clocks stay
    EXPECT_EQ(ws.cell(colLocalT, 1), "Enter_initial_value_here");
    for (int r = 1; r <= 5; ++r) EXPECT_NE(ws.cell(colLat, r), "");
    for (int c : {colLat, colAltitude, colComments}) EXPECT_EQ(ws.cell(c, 6), "row6");  // inputs stay
}

TEST(ClearWorksheet, AllCellsKeepsTheStartClocksAndNumbers)
{
    Worksheet ws = testing::sheetWithRows({{"1", "2", "3", "4", "5", "6", "07:00", "08:00", "9"}});
    ws.setCell(colComments, 100, "last");
    ClearWorksheet(ws, true);
    EXPECT_EQ(ws.cell(colUTC, 1), "07:00");
    EXPECT_EQ(ws.cell(colLocalT, 1), "08:00");
    EXPECT_EQ(ws.cell(colLat, 1), "");
    EXPECT_EQ(ws.cell(colLegT, 1), "");
    EXPECT_EQ(ws.cell(colComments, 100), "");
    EXPECT_EQ(ws.cell(colWP, 100), "100");
    EXPECT_EQ(ws.cell(colLat, 0), "Lat(+-90)");
}

}  // namespace
}  // namespace korvane::worksheet
