/*
 * Checks the conversion of coordinates between decimal degrees and degrees-minutes text: on plain
 * functions, on worksheet cells and on typed entries. The cells have an underscore between degrees
 * and minutes, typed entries a space. toggleNotation takes its direction from the worksheet's mark
 * and flips it, so two calls go there and back, less what rounding drops.
 */
#include "calc/notation.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "text.h"

namespace korvane::calc {
namespace {

using worksheet::colLat;
using worksheet::colLon;

std::string threeDecimals(float v) { return text::format("%.3f", static_cast<double>(v)); }

TEST(Notation, toDegMinText)
{
    // Minutes are rounded to one decimal with no carry into the degrees: 10.99999 has 59.9994
    // minutes and becomes +10_60.0, not +11_0.0. The sign survives a zero degree part, as -0.5
    // shows.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {37.5f, "+37_30.0"},       {-76.25f, "-76_15.0"}, {-0.5f, "-0_30.0"},
        {10.99999f, "+10_60.0"},   {0.0f, "+0_0.0"},      {37.1235f, "+37_7.4"},
        {-122.4194f, "-122_25.2"}, {180.0f, "+180_0.0"},  {-90.0f, "-90_0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(toDegMinText(c.value, '_'), c.text) << c.value;
    EXPECT_EQ(toDegMinText(37.5f, ' '), "+37 30.0");
}

TEST(Notation, fromDegMinText)
{
    // A leading minus covers the minutes too, even before a zero: -12_30.0 is -(12 + 30 / 60).
    // Minutes may carry their own minus, so 10 -30 is 10 - 0.5. Leading and repeated separators
    // are skipped, and a third number is ignored: 1_2_3 is 1 + 2 / 60.
    const struct {
        const char* text;
        char sep;
        const char* decimal;
    } cases[] = {
        {"+37_7.4", '_', "37.123"},  {"-0_30.0", '_', "-0.500"},     {"-12_30.0", '_', "-12.500"},
        {"+10_60.0", '_', "11.000"}, {"-122_25.2", '_', "-122.420"}, {"10 -30", ' ', "9.500"},
        {"__5__30", '_', "5.500"},   {"45", ' ', "45.000"},          {"37.5", '_', "37.500"},
        {"  -3_30", '_', "-3.500"},  {"north", ' ', "0.000"},        {"", '_', "0.000"},
        {"1_2_3", '_', "1.033"},
    };
    for (const auto& c : cases) EXPECT_EQ(threeDecimals(fromDegMinText(c.text, c.sep)), c.decimal) << c.text;
}

TEST(NotationToggle, ConvertsRowsOneToNwpBothWays)
{
    worksheet::Worksheet ws =
        testing::sheetWithRows({{"37.5", "-122.4194"}, {"-0.5", "10.99999"}, {"37.1235", ""}, {"1.0", "2.0"}});
    ws.setWaypointCount(3);
    toggleNotation(ws);
    EXPECT_TRUE(ws.degMinNotation());
    EXPECT_EQ(ws.cell(colLat, 1), "+37_30.0");
    EXPECT_EQ(ws.cell(colLon, 1), "-122_25.2");
    EXPECT_EQ(ws.cell(colLat, 2), "-0_30.0");
    EXPECT_EQ(ws.cell(colLon, 2), "+10_60.0");
    EXPECT_EQ(ws.cell(colLat, 3), "+37_7.4");
    EXPECT_EQ(ws.cell(colLon, 3), "+0_0.0");  // an empty cell reads as 0
    EXPECT_EQ(ws.cell(colLat, 4), "1.0");     // beyond nWP: untouched

    // The way back starts from the rounded texts, not from the first values: -122.4194 became 25.2
    // minutes and returns as -122.420.
    toggleNotation(ws);
    EXPECT_FALSE(ws.degMinNotation());
    EXPECT_EQ(ws.cell(colLat, 1), "37.500");
    EXPECT_EQ(ws.cell(colLon, 1), "-122.420");
    EXPECT_EQ(ws.cell(colLat, 2), "-0.500");
    EXPECT_EQ(ws.cell(colLon, 2), "11.000");
    EXPECT_EQ(ws.cell(colLat, 3), "37.123");
    EXPECT_EQ(ws.cell(colLat, 4), "1.0");
}

TEST(NotationToggle, DirectionFollowsTheCheckMarkOnly)
{
    worksheet::Worksheet ws = testing::sheetWithRows({{"+10_30.0", "5"}});
    ws.setWaypointCount(1);
    toggleNotation(ws);  // mark cleared: read as decimal degrees, which gives 10
    EXPECT_EQ(ws.cell(colLat, 1), "+10_0.0");

    worksheet::Worksheet empty;
    toggleNotation(empty);
    EXPECT_TRUE(empty.degMinNotation());  // inverted even when nothing was converted

    // With the mark set, cells go to decimal degrees and an empty one stays empty; the other
    // direction writes +0_0.0 for it.
    worksheet::Worksheet blank;
    blank.setWaypointCount(1);
    blank.setDegMinNotation(true);
    toggleNotation(blank);
    EXPECT_EQ(blank.cell(colLat, 1), "");  // nothing to show for an empty cell
}

TEST(CoordinateEntry, StartText)
{
    // Without a usable value the entry starts as the bare pattern, which checkCoordinateEntry
    // refuses with MessageA if left unchanged.
    EXPECT_EQ(entryStartText(""), "+-dd mm.m");
    EXPECT_EQ(entryStartText("ab"), "+-dd mm.m");
    EXPECT_EQ(entryStartText("37.5"), "+37 30.0");
    EXPECT_EQ(entryStartText("-76.25"), "-76 15.0");
}

TEST(CoordinateEntry, ChecksInOrderAndConvertsInSinglePrecision)
{
    // 180 30 makes 180.5 and gets MessageB, while -180 0 is just on the limit. Minutes of 60 get
    // MessageC, although fromDegMinText accepts them. 37.1235 gives 37.124 because the nearest
    // float is about 37.1235008, just above the halfway point.
    const struct {
        const char* entry;
        EntryVerdict verdict;
        const char* cell;
    } cases[] = {
        {"-0 30", EntryVerdict::Accepted, "-0.500"},
        {"+45 30.5", EntryVerdict::Accepted, "45.508"},
        {"45", EntryVerdict::Accepted, "45.000"},
        {"37.1235", EntryVerdict::Accepted, "37.124"},
        {"north", EntryVerdict::Accepted, "0.000"},
        {"10 -30", EntryVerdict::Accepted, "9.500"},
        {"-180 0", EntryVerdict::Accepted, "-180.000"},
        {"  45   30", EntryVerdict::Accepted, "45.500"},
        {"- 45 30", EntryVerdict::MessageA, ""},
        {"+-dd mm.m", EntryVerdict::MessageA, ""},
        {"+", EntryVerdict::MessageA, ""},
        {"", EntryVerdict::MessageA, ""},
        {"   ", EntryVerdict::MessageA, ""},
        {"200 0", EntryVerdict::MessageB, ""},
        {"180 30", EntryVerdict::MessageB, ""},
        {"1e999", EntryVerdict::MessageB, ""},
        {"45 60", EntryVerdict::MessageC, ""},
        {"45 75", EntryVerdict::MessageC, ""},
        {"45\n75", EntryVerdict::MessageC, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const EntryCheck check = checkCoordinateEntry(c.entry);
        EXPECT_EQ(check.verdict, c.verdict);
        if (c.verdict == EntryVerdict::Accepted) {
            EXPECT_EQ(check.cellText, c.cell);
        }
    }
}

}  // namespace
}  // namespace korvane::calc
