/*
 * Feeds small in-memory worksheets to ReadWaypoints and checks both the reading it returns and the
 * messages it sends to a RecordingPrompt. A row is one waypoint, its cells in the order latitude,
 * longitude, speed, delay, altitude, read from the top until a latitude is empty or an entry is
 * rejected. Status 1 is an accepted plan, 0 an entry that is not a number, reported at once, and a
 * negative status an entry out of range, whose message the caller gets from rangeErrorMessage. Bad
 * delays and altitudes only warn and leave the status at 1.
 */
#include "calc/flight_plan.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace korvane::calc {
namespace {

using namespace worksheet;
using testing::RecordingPrompt;
using testing::sheetWithRows;

struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    int status;
    // A row counts as soon as its latitude has passed: a bad longitude in row 1 gives 1, while a
    // latitude out of range in row 2 also gives 1, for row 1 alone.
    int nWP;
    int row;                            // for negative statuses
    std::vector<std::string> captions;  // messages shown by ReadWaypoints, in order
};

TEST(ReadWaypoints, StatusCountAndMessages)
{
    const std::string warn = "DelayTime or Altitude Input Error ...";
    // Statuses -1, -2 and -3 stand for latitude, longitude and speed. The limits themselves are
    // accepted (90, 180, speeds 0.1 and 1000); 90.0001, 180.01, 0.09 and 1000.5 lie just outside.
    const Case cases[] = {
        {"empty worksheet", {}, 1, 0, 0, {}},
        {"list ends at the first empty latitude",
         {{"1", "1", "100"}, {"2", "2", "100"}, {"3", "3", "100"}, {}, {"5", "5", "100"}},
         1,
         3,
         0,
         {}},
        {"blanks-only latitude ends the list", {{"1", "1", "100"}, {"   "}, {"3", "3", "100"}}, 1, 1, 0, {}},
        {"blanks around a latitude", {{" 45.5 ", "1", "100"}}, 1, 1, 0, {}},
        {"latitude bounds", {{"90", "180", "0.1"}, {"-90", "-180", "1000"}}, 1, 2, 0, {}},
        {"latitude above 90", {{"90.0001", "0", "100"}}, -1, 0, 1, {}},
        {"latitude below -90 in row 2", {{"0", "0", "100"}, {"-90.5", "0", "100"}}, -1, 1, 2, {}},
        {"longitude out of range", {{"0", "180.01", "100"}}, -2, 1, 1, {}},
        {"speed too low", {{"0", "0", "0.09"}}, -3, 1, 1, {}},
        {"speed too high on the last waypoint", {{"0", "0", "100"}, {"0", "1", "1000.5"}}, -3, 2, 2, {}},
        {"latitude not a number", {{"north", "0", "100"}}, 0, 0, 0, {"Latitude Input Error ..."}},
        {"degrees-minutes latitude", {{"+37_30.0", "0", "100"}}, 0, 0, 0, {"Latitude Input Error ..."}},
        {"empty longitude", {{"1", "", "100"}}, 0, 1, 0, {"Longitude Input Error ..."}},
        {"speed is a word in row 2", {{"1", "1", "100"}, {"2", "2", "fast"}}, 0, 2, 0, {"Leg Speed Input Error ..."}},
        {"negative delay warns once", {{"1", "1", "100", "-5"}}, 1, 1, 0, {warn}},
        {"delay a word", {{"1", "1", "100", "soon"}}, 1, 1, 0, {warn}},
        {"altitude a word with a negative delay warns twice", {{"1", "1", "100", "-5", "high"}}, 1, 1, 0, {warn, warn}},
        {"negative altitude", {{"1", "1", "100", "0", "-10"}}, 1, 1, 0, {warn}},
        {"delay of blanks is no number", {{"1", "1", "100", "  "}}, 1, 1, 0, {warn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Worksheet ws = sheetWithRows(c.rows);
        RecordingPrompt prompt;
        const PlanReading reading = ReadWaypoints(ws, prompt);
        EXPECT_EQ(reading.status, c.status);
        // A count of -1: row 1 failed, the worksheet's earlier count stands (0 here).
        EXPECT_EQ(reading.count < 0 ? 0 : reading.count, c.nWP);
        // Rows count from 1. In the cases with status 0 or 1 the row is only a filler and is not
        // compared.
        if (c.status < 0) {
            EXPECT_EQ(reading.row, c.row);
        }
        if (c.status == 1) {
            EXPECT_EQ(reading.plan.count(), c.nWP);
        }
        // Comparing the whole list also shows that a range error sends nothing to the prompt
        // during the reading.
        EXPECT_EQ(prompt.captions(), c.captions);
    }
}

TEST(ReadWaypoints, MessageTexts)
{
    RecordingPrompt prompt;
    Worksheet ws = sheetWithRows({{"1", "1", "100"}, {"2", "2", "fast"}});
    ReadWaypoints(ws, prompt);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Invalid Leg Speed #2 value entered = fast");
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Error);

    // The prompt collects messages over several readings, so without clearing it index 0 would
    // still be the speed message.
    prompt.messages.clear();
    ws = sheetWithRows({{"1", "", "100"}});
    ReadWaypoints(ws, prompt);
    EXPECT_EQ(prompt.messages.at(0).text, "Invalid Longitude #1, value entered = ");

    prompt.messages.clear();
    ws = sheetWithRows({{"1", "1", "100", "-5", "high"}});
    ReadWaypoints(ws, prompt);
    ASSERT_EQ(prompt.messages.size(), 2u);
    // Each warning quotes both cells, so the second one, raised by the altitude, repeats the delay
    // too.
    EXPECT_EQ(prompt.messages[1].text,
              "WARNING: Invalid DelayTime or Altitude #1 value.\n\nDelayTime = -5\nAltitude = high");
    EXPECT_EQ(prompt.messages[1].kind, MessageKind::Warning);

    // The range message prints the parsed number with six decimals, not the cell's text, so
    // 90.0001 becomes 90.000100.
    ws = sheetWithRows({{"90.0001", "0", "100"}});
    const PlanReading reading = ReadWaypoints(ws, prompt);
    EXPECT_EQ(reading.status, -1);
    const Message m = rangeErrorMessage(reading);
    EXPECT_EQ(m.caption, "Latitude Input Error ...");
    EXPECT_EQ(m.text, "Latitude #1 entered invalid, value = 90.000100");
}

// Row 1 has empty cells to be filled, row 2 a delay that ends the reading of its own row but not
// of the list, and row 3 a negative altitude that keeps its value.
TEST(ReadWaypoints, FillsEmptyDelayAndAltitudeAndGivesNoAltitudeAfterAnError)
{
    const Worksheet ws = sheetWithRows({{"1", "1", "100"}, {"2", "2", "100", "soon"}, {"3", "3", "100", "0", "-20"}});
    RecordingPrompt prompt;
    const PlanReading reading = ReadWaypoints(ws, prompt);
    ASSERT_EQ(reading.status, 1);
    const std::vector<Waypoint>& w = reading.plan.waypoints;
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].delayText, "0");
    EXPECT_EQ(w[0].altitudeText, "0");
    // The flags mark a "0" put in for an empty cell. Row 2's altitude is just as empty, but gets
    // neither text nor flag because its delay failed first.
    EXPECT_TRUE(w[0].delayFilled && w[0].altitudeFilled);
    EXPECT_EQ(w[0].altitude, 0);
    EXPECT_EQ(w[1].altitudeText, "");  // not reached after the delay error
    EXPECT_FALSE(w[1].altitudeFilled);
    EXPECT_FALSE(w[1].delay.has_value());
    EXPECT_EQ(w[1].altitude, 0);    // no value from an earlier reading
    EXPECT_EQ(w[2].altitude, -20);  // kept, only warned about
    EXPECT_DOUBLE_EQ(w[2].speed, 100);
    EXPECT_EQ(w[2].number, 3);
    EXPECT_EQ(ws.cell(colDelayT, 1), "");  // the reading writes nothing itself
}

TEST(ReadWaypoints, AFailedFirstRowKeepsTheEarlierCount)
{
    const Worksheet ws = sheetWithRows({{"bad", "0", "100"}});
    RecordingPrompt prompt;
    const PlanReading reading = ReadWaypoints(ws, prompt);
    EXPECT_EQ(reading.status, 0);
    // With -1 a caller can tell that no row passed; the same bad text in row 2 gives 1, the row
    // accepted before it.
    EXPECT_EQ(reading.count, -1);
    const PlanReading second = ReadWaypoints(sheetWithRows({{"1", "0", "100"}, {"bad", "0", "100"}}), prompt);
    EXPECT_EQ(second.count, 1);
}

}  // namespace
}  // namespace korvane::calc
