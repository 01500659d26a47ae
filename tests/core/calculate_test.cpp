/*
 * Builds worksheets from rows of text, runs Calculate on them and checks what comes back by three
 * routes: the result cells, the returned status and timeline, and the messages caught by a
 * recording prompt. Row 0 of a sheet holds the headers and waypoints start at row 1. A leg's time
 * is its distance divided by the speed of the row it leaves, plus the delay of the row it reaches.
 * The worksheet carries its waypoint count, notation mark and old results from one run to the
 * next, so several tests calculate the same sheet more than once. The time formatting is also
 * tested by itself.
 */
#include "calc/calculate.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "text.h"

namespace korvane::calc {
namespace {

using namespace worksheet;
using testing::RecordingPrompt;
using testing::sheetWithRows;

// Holds what a test looks at after one run. The timeline is a copy of the one inside result, kept
// for shorter access.
struct Calculation {
    Worksheet ws;
    ProfileTimeline timeline;
    RecordingPrompt prompt;
    CalcResult result;
};

// A row lists latitude, longitude, speed in m/s, delay in minutes and altitude in metres, and may
// stop early. The two clocks go into row 1, where the running times start; null leaves that cell
// as sheetWithRows made it.
Calculation calculate(const std::vector<std::vector<std::string>>& rows, const char* local = nullptr,
                      const char* utc = nullptr)
{
    Calculation run;
    run.ws = sheetWithRows(rows);
    if (local) run.ws.setCell(colLocalT, 1, local);
    if (utc) run.ws.setCell(colUTC, 1, utc);
    run.result = Calculate(run.ws, run.prompt);
    run.timeline = run.result.legs.timeline;
    return run;
}

TEST(TimeText, HoursStartedMinutesAndDays)
{
    // A started minute counts as a full one and is not carried into the hour: 3599.5 s is 59.99
    // minutes and gives 00:60, while 60.001 s gives 00:02. From 86400 s on a day number is put in
    // front: 90120 s is one day, one hour and two minutes. Negative times keep the sign on both
    // parts, so -5400 s gives -1:-30.
    const struct {
        double seconds;
        bool switchBefore;
        const char* text;
        bool switchAfter;
    } cases[] = {
        {0, false, "00:00", false},       {3900, false, "01:05", false},   {3599.5, false, "00:60", false},
        {1411.25, false, "00:24", false}, {60.001, false, "00:02", false}, {86399, false, "23:60", false},
        {86400, false, "1 00:00", true},  {90120, false, "1 01:02", true}, {60, true, "0 00:01", true},
        {-5400, false, "-1:-30", false},  {-30, false, "00:00", false},    {200 * 3600.0, false, "8 08:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The switch is passed by reference and works both ways. A time of a day or more sets it,
        // and once it is set a short time gets a day too, as 60 s then gives 0 00:01.
        bool daySwitch = c.switchBefore;
        EXPECT_EQ(timeText(c.seconds, daySwitch).text, c.text);
        EXPECT_EQ(daySwitch, c.switchAfter);
    }
    bool sw = false;
    // A number of seconds too large for a time text has to throw instead of giving some text.
    EXPECT_THROW(timeText(1e300, sw), text::RangeError);
}

TEST(TimeText, EveryWholeMinuteIsExact)
{
    // Because minutes are rounded up, the smallest floating-point excess over a whole minute would
    // show as one minute more. The loop runs through two days, and the sum also shows that hours
    // does not start again at 24: 1502 minutes must come back as 1502.
    for (int minutes = 0; minutes < 48 * 60; ++minutes) {
        bool sw = false;
        const TimeText t = timeText(minutes * 60.0, sw);
        ASSERT_EQ(t.hours * 60 + t.minutes, minutes) << minutes;
    }
}

TEST(Calculate, OneDegreeLegWithDelay)
{
    // One degree of latitude is 111.1251 km, which takes 1111.25 s at 100 m/s. The 5 minutes of
    // delay in row 2 add 300 s, and 1411.25 s is 23.52 minutes, shown as 00:24.
    Calculation run = calculate({{"0", "0", "100"}, {"1", "0", "100", "5"}});
    ASSERT_TRUE(run.result.validated);
    const Worksheet& ws = run.ws;
    EXPECT_EQ(ws.cell(colDistKm, 2), "111.13");
    EXPECT_EQ(ws.cell(colDistNm, 2), "60.00");
    EXPECT_EQ(ws.cell(colCumDistKm, 2), "111.13");
    EXPECT_EQ(ws.cell(colCumDistNm, 2), "60.00");
    EXPECT_EQ(ws.cell(colLegT, 2), "00:24");
    EXPECT_EQ(ws.cell(colCumLegT, 2), "00:24");
    EXPECT_EQ(ws.cell(colLocalT, 2), "00:24");
    EXPECT_EQ(ws.cell(colUTC, 2), "00:24");
    // Row 1 has no leg before it and gets a plain 0, unlike a computed distance of zero, which is
    // written as 0.00.
    for (int c : {colDistKm, colCumDistKm, colDistNm, colCumDistNm}) EXPECT_EQ(ws.cell(c, 1), "0");
    EXPECT_EQ(ws.cell(colCumLegT, 1), "00:00");
    EXPECT_EQ(ws.cell(colLegT, 1), "00:00");
    // The start cell keeps its placeholder, and the clock of row 2 then counts from midnight.
    EXPECT_EQ(ws.cell(colLocalT, 1), "Enter_initial_value_here");
    // Empty delay and altitude cells are filled in with 0 by the run.
    EXPECT_EQ(ws.cell(colDelayT, 1), "0");
    EXPECT_EQ(ws.cell(colAltitude, 2), "0");
    EXPECT_TRUE(run.prompt.messages.empty());
    EXPECT_NEAR(run.result.legs.legs.at(0).distanceKm, 111.1251, 1e-4);

    // Labels are joined by commas, one for each waypoint, starting with the text of row 1.
    EXPECT_EQ(run.timeline.localTimeLabels, "Enter_initial_value_here,00:24");
    EXPECT_EQ(run.timeline.legTimeLabels, "00:00,00:24");
    EXPECT_EQ(run.timeline.cumTimeLabels, "00:00,00:24");
    EXPECT_NEAR(run.timeline.cumSeconds[1], 1411.25, 0.01);
}

TEST(Calculate, SingleAndNoWaypoints)
{
    // A single waypoint has no leg, but its units are still converted: 160 m/s gives 311 kt and
    // 10000 m gives 32.808 kft. The cell is rounded to three decimals; the timeline value is
    // checked more finely.
    Calculation one = calculate({{"10", "20", "160", "", "10000"}});
    EXPECT_TRUE(one.result.validated);
    EXPECT_EQ(one.ws.cell(colSpeedKt, 1), "311");
    EXPECT_EQ(one.ws.cell(colAltitudeKft, 1), "32.808");
    EXPECT_NEAR(one.timeline.altKft[0], 32.8084, 1e-4);
    EXPECT_EQ(one.ws.cell(colDistKm, 1), "0");

    // An empty worksheet is valid. Row 1 still gets its zero distances and times, but no speed,
    // since there is none to convert.
    Calculation none = calculate({});
    EXPECT_TRUE(none.result.validated);
    EXPECT_EQ(none.ws.waypointCount(), 0);
    for (int c : {colDistKm, colCumDistKm, colDistNm, colCumDistNm}) EXPECT_EQ(none.ws.cell(c, 1), "0");
    EXPECT_EQ(none.ws.cell(colCumLegT, 1), "00:00");
    EXPECT_EQ(none.ws.cell(colLegT, 1), "00:00");
    EXPECT_EQ(none.ws.cell(colSpeedKt, 1), "");

    // A full worksheet: the last row takes part like every other.
    std::vector<std::vector<std::string>> rows;
    // The rows are 0.01 degree of longitude apart on the equator, or 1.11125 km. The 99 legs add
    // up to 110.01 km, which takes 1100.1 s at 100 m/s, or 18.34 minutes, shown as 00:19.
    for (int r = 0; r < waypointRows; ++r) rows.push_back({"0", text::format("%.2f", r * 0.01), "100", "", "1000"});
    Calculation full = calculate(rows);
    EXPECT_TRUE(full.result.validated);
    EXPECT_EQ(full.ws.waypointCount(), 100);
    EXPECT_EQ(full.ws.cell(colDistKm, 100), "1.11");
    EXPECT_EQ(full.ws.cell(colCumDistKm, 100), "110.01");
    EXPECT_EQ(full.ws.cell(colCumLegT, 100), "00:19");
    EXPECT_EQ(full.ws.cell(colSpeedKt, 100), "194");
    EXPECT_EQ(full.ws.cell(colAltitudeKft, 100), "3.281");
    EXPECT_EQ(full.ws.cell(colDelayT, 100), "0");
}

TEST(Calculate, LegsOfAFlightThatEndsElsewhere)
{
    // Neither symmetric in latitude and longitude nor back at its start: a mix-up of the two
    // coordinates, of the legs' ends or of the speeds shows in the results.
    const struct {
        const char *dist, *distNm, *cumDist, *cumDistNm, *legT, *cumT;
    } rows[] = {{"225.65", "121.84", "225.65", "121.84", "00:38", "00:38"},
                {"199.16", "107.54", "424.81", "229.38", "00:17", "00:55"}};
    // Each leg uses the speed of the row it starts from: 225.65 km at 100 m/s is 37.6 minutes,
    // shown as 00:38, and 199.16 km at 200 m/s is 16.6, shown as 00:17. The 300 of the last row
    // enters no time. The cumulative time is rounded from the summed seconds, 3252.274 s or 54.2
    // minutes, giving 00:55.
    Calculation run = calculate({{"10", "20", "100"}, {"10.5", "22", "200"}, {"12", "21", "300"}});
    ASSERT_TRUE(run.result.validated);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 2);
        const int r = i + 2;
        EXPECT_EQ(run.ws.cell(colDistKm, r), rows[i].dist);
        EXPECT_EQ(run.ws.cell(colDistNm, r), rows[i].distNm);
        EXPECT_EQ(run.ws.cell(colCumDistKm, r), rows[i].cumDist);
        EXPECT_EQ(run.ws.cell(colCumDistNm, r), rows[i].cumDistNm);
        EXPECT_EQ(run.ws.cell(colLegT, r), rows[i].legT);
        EXPECT_EQ(run.ws.cell(colCumLegT, r), rows[i].cumT);
    }
    EXPECT_NEAR(run.timeline.cumSeconds[2], 3252.274, 1e-3);
}

TEST(Calculate, SamePositionWithDelay)
{
    // With no distance to fly, the leg time is the delay alone: 65 minutes become 01:05.
    Calculation run = calculate({{"45", "-70", "100"}, {"45", "-70", "100", "65"}});
    EXPECT_EQ(run.ws.cell(colDistKm, 2), "0.00");
    EXPECT_EQ(run.ws.cell(colLegT, 2), "01:05");
}

TEST(Calculate, CumulativeDayRollOverPrefixesEarlierRows)
{
    // The delays are 12:00 and 13:02, together 1502 minutes or 1 01:02. Once a row passes a day,
    // the rows already written in that column get a 0 in front so that the column reads alike.
    Calculation run = calculate({{"0", "0", "100"}, {"0", "0", "100", "720"}, {"0", "0", "100", "782"}});
    const Worksheet& ws = run.ws;
    EXPECT_EQ(ws.cell(colCumLegT, 3), "1 01:02");
    EXPECT_EQ(ws.cell(colCumLegT, 2), "0 12:00");
    EXPECT_EQ(ws.cell(colCumLegT, 1), "0 00:00");
    EXPECT_EQ(ws.cell(colCumLegT, 0), "CumLegT(d hh:mm)");
    // The leg column has its own switch: no single leg reaches 24 hours, so its header and cells
    // stay without days although the cumulative column has them.
    EXPECT_EQ(ws.cell(colLegT, 0), "LegT(hh:mm)");
    EXPECT_EQ(ws.cell(colLegT, 3), "13:02");
    EXPECT_EQ(ws.cell(colLegT, 1), "00:00");
    EXPECT_EQ(ws.cell(colLocalT, 3), "1 01:02");
    EXPECT_EQ(ws.cell(colLocalT, 2), "0 12:00");
    EXPECT_EQ(ws.cell(colLocalT, 0), "LocalT(d hh:mm)");
    EXPECT_EQ(ws.cell(colUTC, 0), "UTC(d hh:mm)");
    // Labels keep the text as first written, without the later prefix.
    EXPECT_EQ(run.timeline.cumTimeLabels, "00:00,12:00,1 01:02");

    // A calculation without a day resets the headers.
    Calculation again = calculate({{"0", "0", "100"}, {"0", "0", "100", "10"}});
    EXPECT_EQ(again.ws.cell(colCumLegT, 0), "CumLegT(hh:mm)");
}

TEST(Calculate, LongLegThenShortLeg)
{
    // 1800 minutes are 30 hours, or 1 06:00. The switch then stays on for the rest of the column,
    // so the 2-hour leg after it reads 0 02:00, and row 1 is given its day afterwards.
    Calculation run = calculate({{"0", "0", "100"}, {"0", "0", "100", "1800"}, {"0", "0", "100", "120"}});
    EXPECT_EQ(run.ws.cell(colLegT, 2), "1 06:00");
    EXPECT_EQ(run.ws.cell(colLegT, 3), "0 02:00");
    EXPECT_EQ(run.ws.cell(colLegT, 1), "0 00:00");
    EXPECT_EQ(run.ws.cell(colLegT, 0), "LegT(d hh:mm)");
}

TEST(Calculate, StartClocks)
{
    // A refused clock shows a message and the column counts from 00:00, so the 45-minute leg ends
    // at 00:45. The untouched placeholder leads to the same time without a message. 24:00 is still
    // accepted and gives 1 00:45.
    const struct {
        const char* local;
        const char* row2;  // LocalT of row 2 after a 45-minute leg
        bool message;
    } cases[] = {
        {"23:30", "1 00:15", false}, {"08:60", "09:45", false},  // 60 minutes accepted: acts as 09:00
        {"08:15", "09:00", false},                               // the single carry at exactly 60 minutes
        {"8.5", "08:50", false},                                 // any one character separates
        {"25:00", "00:45", true},    {"10:61", "00:45", true},
        {"24:00", "1 00:45", false}, {"Enter_initial_value_here", "00:45", false},
        {"-1:00", "00:45", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local);
        // The UTC start stays at 12:00 in each case, which shows that a refused local clock does
        // not disturb the other column.
        Calculation run = calculate({{"0", "0", "100"}, {"0", "0", "100", "45"}}, c.local, "12:00");
        EXPECT_EQ(run.ws.cell(colLocalT, 2), c.row2);
        EXPECT_EQ(run.ws.cell(colUTC, 2), "12:45");
        EXPECT_EQ(run.ws.cell(colLocalT, 1), c.local);  // the start cell itself is not touched
        EXPECT_EQ(run.prompt.messages.size(), c.message ? 1u : 0u);
        // The text before the first comma is the label of row 1. For a refused clock it is 00:00,
        // the start really used, although the cell keeps what was typed.
        const std::string first = run.timeline.localTimeLabels.substr(0, run.timeline.localTimeLabels.find(','));
        EXPECT_EQ(first, c.message ? "00:00" : c.local);
    }
    Calculation bad = calculate({{"0", "0", "100"}}, "25:00", "9");
    ASSERT_EQ(bad.prompt.messages.size(), 1u);
    EXPECT_EQ(bad.prompt.messages[0].caption, "Local Time Initial Value Error ...");
    // The message is put together from the numbers that were read, with the minutes padded to two
    // places by a space, so 25:00 is shown as 25: 0. The separator is repeated as typed, hence 30.
    // 7 in the UTC message below.
    EXPECT_EQ(bad.prompt.messages[0].text, "Local Time (hh:mm) on line 1 is invalid, value entered = 25: 0\n\n"
                                           "Local Time data conversion is NOT done.");
    Calculation badUtc = calculate({{"0", "0", "100"}}, "10:00", "30.7");
    ASSERT_EQ(badUtc.prompt.messages.size(), 1u);
    EXPECT_EQ(badUtc.prompt.messages[0].caption, "UTC Time Initial Value Error ...");
    EXPECT_EQ(badUtc.prompt.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(badUtc.prompt.messages[0].text, "UTC Time (hh:mm) on line 1 is invalid, value entered = 30. 7\n\n"
                                              "UTC Time data conversion is NOT done.");
}

TEST(Calculate, RangeErrorShowsItsMessageAndWritesNothing)
{
    // Row 1 is valid and row 2 is not. The rows are checked before any result is written, so row 1
    // must stay without results as well. Status -2 stands for a longitude out of range.
    Calculation run = calculate({{"0", "0", "100"}, {"0", "200", "100"}});
    EXPECT_FALSE(run.result.validated);
    EXPECT_EQ(run.result.readStatus, -2);
    ASSERT_EQ(run.prompt.messages.size(), 1u);
    EXPECT_EQ(run.prompt.messages[0].caption, "Longitude Input Error ...");
    EXPECT_EQ(run.prompt.messages[0].text, "Longitude #2 entered invalid, value = 200.000000");
    EXPECT_EQ(run.ws.cell(colDistKm, 2), "");
    EXPECT_EQ(run.ws.cell(colDistKm, 1), "");
    EXPECT_EQ(run.ws.cell(colSpeedKt, 1), "");
}

TEST(Calculate, DegreesMinutesWorksheetIsCalculatedAndRestored)
{
    Calculation run = calculate({{"+37_30.0", "-76_30.0", "100"}, {"+38_30.0", "-76_30.0", "100"}});
    // The first calculation knows no waypoint count yet: it converts every row it reads.
    EXPECT_TRUE(run.result.validated);
    EXPECT_EQ(run.ws.waypointCount(), 2);
    EXPECT_TRUE(run.ws.degMinNotation());
    EXPECT_EQ(run.ws.cell(colLat, 2), "+38_30.0");

    // Here the sheet has already been calculated in decimal degrees, so it has a waypoint count of
    // 2. The cells are then retyped in degrees and minutes with the mark off, and the next run has
    // to find the notation from the cells.
    Worksheet ws = sheetWithRows({{"37.5", "-76.5", "100"}, {"38.5", "-76.5", "100"}});
    RecordingPrompt prompt;
    ASSERT_TRUE(Calculate(ws, prompt).validated);
    ws.setDegMinNotation(false);
    ws.setCell(colLat, 1, "+37_30.0");
    ws.setCell(colLon, 1, "-76_30.0");
    ws.setCell(colLat, 2, "+38_30.0");
    ws.setCell(colLon, 2, "-76_30.0");
    const CalcResult r = Calculate(ws, prompt);
    EXPECT_TRUE(r.validated);
    EXPECT_TRUE(ws.degMinNotation());
    EXPECT_EQ(ws.cell(colLat, 1), "+37_30.0");
    EXPECT_EQ(ws.cell(colLon, 2), "-76_30.0");
    // +37_30.0 is 37.5 and +38_30.0 is 38.5, so the leg is again one degree of latitude.
    EXPECT_EQ(ws.cell(colDistKm, 2), "111.13");
    EXPECT_TRUE(prompt.messages.empty());
}

// The check mark follows the cells: Calculate reads every row of a degrees-minutes flight,
// whatever the count of the run before, and a decimal row 1 clears a mark left from before.
// A rejected run gives every latitude and longitude back as it was typed.
TEST(Calculate, NotationFollowsTheCells)
{
    using Rows = std::vector<std::vector<std::string>>;
    // countBefore and markBefore play the state an earlier run left in the sheet. Row 1 decides
    // the notation when it can be told from the cells: below a decimal row 1, +38_30.0 is
    // rewritten as 38.500, and in a degrees-minutes sheet a typed 38.5 becomes +38_30.0.
    const struct {
        const char* name;
        Rows rows;
        int countBefore;
        bool markBefore;
        // 1 is a passed read, 0 a text that is no number, -1 a latitude and -3 a speed out of
        // range. A speed of 0 counts as out of range.
        int status;
        const char* message;  // the first message shown, "" for none
        bool markAfter;
        std::vector<std::pair<std::string, std::string>> coordinates;  // rows 1.. afterwards
        const char* distKm2;
    } cases[] = {
        {"first degrees-minutes flight",
         {{"+37_30.0", "-76_30.0", "100"}, {"+38_30.0", "-76_30.0", "100"}, {"+39_30.0", "-76_30.0", "100"}},
         0, false, 1, "", true,
         {{"+37_30.0", "-76_30.0"}, {"+38_30.0", "-76_30.0"}, {"+39_30.0", "-76_30.0"}}, "111.13"},
        {"degrees-minutes rows below the last count",
         {{"+37_30.0", "-76_30.0", "100"}, {"+38_30.0", "-76_30.0", "100"}, {"+39_30.0", "-76_30.0", "100"}},
         1, true, 1, "", true,
         {{"+37_30.0", "-76_30.0"}, {"+38_30.0", "-76_30.0"}, {"+39_30.0", "-76_30.0"}}, "111.13"},
        {"decimal row 1 with a stale mark and a degrees-minutes row 2",
         {{"37.5", "-76.5", "100"}, {"+38_30.0", "-76_30.0", "100"}}, 1, true, 1, "", false,
         {{"37.5", "-76.5"}, {"38.500", "-76.500"}}, "111.13"},
        {"decimal flight with a stale mark",
         {{"37.0853", "-76.3817", "140"}, {"37.5123", "-75.9876", "150"}}, 2, true, 1, "", false,
         {{"37.0853", "-76.3817"}, {"37.5123", "-75.9876"}}, "58.87"},
        {"rejected degrees-minutes flight",
         {{"+37_5.1", "-76_22.9", "140"}, {"+95_0.0", "-76_0.0", "150"}, {"+38_0.0", "-76_0.0", "150"}}, 0,
         false, -1, "Latitude #2 entered invalid, value = 95.000000", true,
         {{"+37_5.1", "-76_22.9"}, {"+95_0.0", "-76_0.0"}, {"+38_0.0", "-76_0.0"}}, ""},
        {"rejected degrees-minutes flight after a longer one",
         {{"+37_5.1", "-76_22.9", "140"}, {"+95_0.0", "-76_0.0", "150"}, {"+38_0.0", "-76_0.0", "150"}}, 3,
         true, -1, "Latitude #2 entered invalid, value = 95.000000", true,
         {{"+37_5.1", "-76_22.9"}, {"+95_0.0", "-76_0.0"}, {"+38_0.0", "-76_0.0"}}, ""},
        {"rejected decimal flight with a degrees-minutes row",
         {{"37.5", "-76.5", "100"}, {"+38_30.0", "-76_30.0", "0"}}, 0, false, -3,
         "Leg Speed #2 entered invalid, value = 0.000000", false, {{"37.5", "-76.5"}, {"+38_30.0", "-76_30.0"}},
         ""},
        // A typo in a degrees-minutes worksheet is no number: it is rejected as typed, not read as
        // the number it begins with.
        {"typo among degrees-minutes rows",
         {{"+37_30.0", "-76_30.0", "100"}, {"3O.5", "-76_30.0", "100"}}, 2, true, 0,
         "Invalid Latitude #2, value entered = 3O.5", true, {{"+37_30.0", "-76_30.0"}, {"3O.5", "-76_30.0"}}, ""},
        {"typo in the minutes",
         {{"+37_30.0", "-76_30.0", "100"}, {"+38_3O.0", "-76_30.0", "100"}}, 0, false, 0,
         "Invalid Latitude #2, value entered = +38_3O.0", true, {{"+37_30.0", "-76_30.0"}, {"+38_3O.0", "-76_30.0"}},
         ""},
        {"a decimal typed into a degrees-minutes worksheet",
         {{"+37_30.0", "-76_30.0", "100"}, {"38.5", "-76_30.0", "100"}}, 2, true, 1, "", true,
         {{"+37_30.0", "-76_30.0"}, {"+38_30.0", "-76_30.0"}}, "111.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Worksheet ws = sheetWithRows(c.rows);
        // Count and mark are set by hand after the cells are filled, so they can contradict the
        // rows on purpose.
        ws.setWaypointCount(c.countBefore);
        ws.setDegMinNotation(c.markBefore);
        RecordingPrompt prompt;
        const CalcResult result = Calculate(ws, prompt);
        EXPECT_EQ(result.readStatus, c.status);
        EXPECT_EQ(result.validated, c.status == 1);
        EXPECT_EQ(prompt.messages.empty() ? std::string() : prompt.messages[0].text, c.message);
        EXPECT_EQ(ws.degMinNotation(), c.markAfter);
        // Rejected cases list the rows below the faulty one too, because those must also come back
        // as they were typed.
        for (size_t i = 0; i < c.coordinates.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            EXPECT_EQ(ws.cell(colLat, row), c.coordinates[i].first) << "row " << row;
            EXPECT_EQ(ws.cell(colLon, row), c.coordinates[i].second) << "row " << row;
        }
        EXPECT_EQ(ws.cell(colDistKm, 2), c.distKm2);
        // A rejected run leaves no results to compare, so the repeat is made for passed cases.
        if (!result.validated) continue;
        EXPECT_EQ(result.plan.degMinNotation, c.markAfter);
        // A second run over the cells it left changes neither a cell nor a result.
        const Worksheet after = ws;
        ASSERT_TRUE(Calculate(ws, prompt).validated);
        // Three rows cover the longest case. For a two-row flight the third shows that a repeat
        // writes nothing below the last waypoint.
        for (int r = 1; r <= 3; ++r)
            for (int col = colLat; col <= colAltitudeKft; ++col)
                EXPECT_EQ(ws.cell(col, r), after.cell(col, r)) << "column " << col << " row " << r;
        EXPECT_EQ(ws.degMinNotation(), c.markAfter);
    }
}

TEST(Calculate, DelayThatIsNotANumberStopsTheLegLoop)
{
    // The position and speed of row 3 are fine, so the fault is not met until the leg loop needs
    // the delay. By then the results of row 2 and the distance of row 3 have been written.
    Worksheet ws = sheetWithRows(
        {{"0", "0", "100"}, {"0", "1", "100"}, {"0", "2", "100", "soon"}, {"0", "3", "100"}, {"0", "4", "100"}});
    // The planted texts show that the result cells are emptied at the start: neither is
    // overwritten by this run, and neither may survive it.
    ws.setCell(colLegT, 3, "old");
    ws.setCell(colSpeedKt, 1, "old");
    RecordingPrompt prompt;
    // Calculate shows its message and still lets the conversion error out, so a caller has to
    // expect both.
    try {
        Calculate(ws, prompt);
        FAIL() << "no conversion error";
    } catch (const text::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'soon' is not a valid floating point value");
    }
    ASSERT_EQ(prompt.captions(), std::vector<std::string>{"DelayTime or Altitude Input Error ..."});
    EXPECT_EQ(ws.cell(colDistKm, 2), "111.13");
    EXPECT_EQ(ws.cell(colLegT, 2), "00:19");
    EXPECT_EQ(ws.cell(colDistKm, 3), "111.13");
    EXPECT_EQ(ws.cell(colDistNm, 3), "60.00");
    // The run stops between the distance of the leg and its sums, so row 3 keeps a distance
    // without a cumulative one.
    EXPECT_EQ(ws.cell(colCumDistKm, 3), "");
    EXPECT_EQ(ws.cell(colLegT, 3), "");  // emptied first, and not reached by the stopped run
    EXPECT_EQ(ws.cell(colSpeedKt, 1), "");
}

TEST(Calculate, NoResultCellKeepsAValueOfAnEarlierRun)
{
    // One sheet is used throughout, since leftovers can appear only where an earlier run has
    // written.
    Worksheet ws = sheetWithRows({{"0", "0", "100"}, {"0", "1", "100"}, {"0", "2", "100"}});
    RecordingPrompt prompt;
    ASSERT_TRUE(Calculate(ws, prompt).validated);
    ASSERT_NE(ws.cell(colLegT, 3), "");

    // A shorter flight: the third row's times go with its distances.
    ws.setCell(colLat, 3, "");
    // An empty latitude ends the flight there, even though the longitude and speed of row 3 are
    // still filled in.
    EXPECT_TRUE(Calculate(ws, prompt).validated);
    EXPECT_EQ(ws.waypointCount(), 2);
    // The loop relies on the result columns lying next to each other, from colCumLegT to
    // colAltitudeKft; a column added between them is checked as well.
    for (int c = colCumLegT; c <= colAltitudeKft; ++c) EXPECT_EQ(ws.cell(c, 3), "") << c;

    // A rejected run: no result of the passing run before it stays beside the inputs.
    ws.setCell(colLat, 3, "2");
    ASSERT_TRUE(Calculate(ws, prompt).validated);
    ws.setCell(colLat, 2, "95");
    const CalcResult rejected = Calculate(ws, prompt);
    EXPECT_FALSE(rejected.validated);
    for (int r = 1; r <= 3; ++r)
        for (int c = colCumLegT; c <= colAltitudeKft; ++c) {
            // These two cells of row 1 are the start clocks, which are inputs, so clearing the
            // results must leave them alone.
            if (r == 1 && (c == colUTC || c == colLocalT)) continue;
            EXPECT_EQ(ws.cell(c, r), "") << c << "," << r;
        }
    EXPECT_EQ(ws.cell(colLocalT, 1), "Enter_initial_value_here");
}

TEST(Calculate, SpeedAndAltitudeUnits)
{
    // Knots are rounded to whole numbers, so 0.1 m/s shows as 0 although it is a valid speed.
    // Altitudes may be negative: -304.8 m is -1000 ft, written as -1.000 kft.
    Calculation run =
        calculate({{"0", "0", "160", "0", "10000"}, {"0", "1", "0.1", "0", "-304.8"}, {"0", "2", "187", "0", "0"}});
    EXPECT_EQ(run.ws.cell(colSpeedKt, 1), "311");
    EXPECT_EQ(run.ws.cell(colAltitudeKft, 1), "32.808");
    EXPECT_EQ(run.ws.cell(colSpeedKt, 2), "0");
    EXPECT_EQ(run.ws.cell(colAltitudeKft, 2), "-1.000");
    EXPECT_EQ(run.ws.cell(colSpeedKt, 3), "364");  // 1 kt = 0.51444 m/s; 1852/3600 would give 363
}

}  // namespace
}  // namespace korvane::calc
