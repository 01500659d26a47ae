/*
 * Runs ReadWaypoints over small worksheets and checks its status, the waypoint count, the messages
 * and what it writes back. Status 1 means the list was read, perhaps with warnings; 0 means a cell
 * was unreadable and its message has been shown. A negative status is a value out of range: no
 * message is shown, row is set, and rangeErrorMessage builds the text from the two. Rows are read
 * from the top until an empty latitude.
 */
#include "calc/read_waypoints.h"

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
    int nWP;
    int row;                             // for negative statuses
    std::vector<std::string> captions;   // messages shown by ReadWaypoints, in order
};

TEST(ReadWaypoints, StatusCountAndMessages)
{
    const std::string warn = "DelayTime or Altitude Input Error ...";
    // A row counts once its latitude is accepted: a bad latitude in row 2 leaves 1, a bad
    // longitude in row 1 already gives 1. The limits are inclusive, as the speeds 0.1 and 1000
    // show. A negative delay warns but the altitude is still read, so -5 with "high" warns twice.
    const Case cases[] = {
        {"empty worksheet", {}, 1, 0, 0, {}},
        {"list ends at the first empty latitude",
         {{"1", "1", "100"}, {"2", "2", "100"}, {"3", "3", "100"}, {}, {"5", "5", "100"}}, 1, 3, 0, {}},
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
        // Sheet and prompt are new for each case, since ReadWaypoints writes into the sheet and
        // the prompt gathers messages across calls.
        Worksheet ws = sheetWithRows(c.rows);
        RecordingPrompt prompt;
        int row = 0;
        EXPECT_EQ(ReadWaypoints(ws, row, prompt), c.status);
        EXPECT_EQ(ws.nWP, c.nWP);
        if (c.status < 0) EXPECT_EQ(row, c.row);
        EXPECT_EQ(prompt.captions(), c.captions);
    }
}

TEST(ReadWaypoints, MessageTexts)
{
    RecordingPrompt prompt;
    int row = 0;
    Worksheet ws = sheetWithRows({{"1", "1", "100"}, {"2", "2", "fast"}});
    ReadWaypoints(ws, row, prompt);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Invalid Leg Speed #2 value entered = fast");
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Error);

    prompt.messages.clear();
    ws = sheetWithRows({{"1", "", "100"}});
    ReadWaypoints(ws, row, prompt);
    EXPECT_EQ(prompt.messages.at(0).text, "Invalid Longitude #1, value entered = ");

    prompt.messages.clear();
    ws = sheetWithRows({{"1", "1", "100", "-5", "high"}});
    ReadWaypoints(ws, row, prompt);
    ASSERT_EQ(prompt.messages.size(), 2u);
    // This second warning comes from the altitude, yet it quotes the delay as well.
    EXPECT_EQ(prompt.messages[1].text,
              "WARNING: Invalid DelayTime or Altitude #1 value.\n\nDelayTime = -5\nAltitude = high");
    EXPECT_EQ(prompt.messages[1].kind, MessageKind::Warning);

    ws = sheetWithRows({{"90.0001", "0", "100"}});
    EXPECT_EQ(ReadWaypoints(ws, row, prompt), -1);
    // The row has to be the one set by the call just before. The value is printed as a number with
    // six decimals, so 90.0001 reads 90.000100.
    const Message m = rangeErrorMessage(ws, -1, row);
    EXPECT_EQ(m.caption, "Latitude Input Error ...");
    EXPECT_EQ(m.text, "Latitude #1 entered invalid, value = 90.000100");
}

TEST(ReadWaypoints, FillsEmptyDelayAndAltitudeAndKeepsOldAltitudeAfterAnError)
{
    Worksheet ws = sheetWithRows({{"1", "1", "100"}, {"2", "2", "100", "soon"}, {"3", "3", "100", "0", "-20"}});
    // Cell rows count from 1 and wpAlt from 0, so this is the altitude of row 2. Its delay is a
    // word, which ends the row before an altitude is stored, and the earlier value stays.
    ws.wpAlt[1] = 1234;
    RecordingPrompt prompt;
    int row = 0;
    ASSERT_EQ(ReadWaypoints(ws, row, prompt), 1);
    EXPECT_EQ(ws.cell(colDelayT, 1), "0");
    EXPECT_EQ(ws.cell(colAltitude, 1), "0");
    EXPECT_EQ(ws.wpAlt[0], 0);
    EXPECT_EQ(ws.cell(colAltitude, 2), "");  // not reached after the delay error
    EXPECT_EQ(ws.wpAlt[1], 1234);
    EXPECT_EQ(ws.wpAlt[2], -20);             // kept, only warned about
    EXPECT_DOUBLE_EQ(ws.wpSpeed[2], 100);
}

TEST(ReadWaypoints, AFailedFirstRowKeepsTheEarlierCount)
{
    Worksheet ws = sheetWithRows({{"bad", "0", "100"}});
    // A count left by an earlier read. No latitude is accepted before the failure, so it is not
    // reset to 0, and the status must be checked before nWP is used.
    ws.nWP = 7;
    RecordingPrompt prompt;
    int row = 0;
    EXPECT_EQ(ReadWaypoints(ws, row, prompt), 0);
    EXPECT_EQ(ws.nWP, 7);
}

}  // namespace
}  // namespace korvane::calc
