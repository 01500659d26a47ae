#include "worksheet/worksheet_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "test_support.h"

namespace korvane::worksheet {
namespace {

const std::string headerLine =
    "Lat(+-90), Lon(+-180), Speed(m/s), delayT(min), Altitude(m), CumLegT(hh:mm), UTC(hh:mm), "
    "LocalT(hh:mm), LegT(hh:mm), Dist(km), CumDist(km), Dist(nm), CumDist(nm), Speed(kt), "
    "Altitude(kft), Comments\r\n";

Worksheet readText(const std::string& text, Worksheet ws = Worksheet())
{
    std::istringstream in(text);
    readWorksheet(ws, in);
    return ws;
}

TEST(WorksheetFileWrite, WritesCellsUpToTheFirstEmptyCellAndAnEmptyLastLine)
{
    Worksheet ws = testing::sheetWithRows({{"37.5", "-76.5", "160", "0", "300"},
                                           {"38", "-75", "150", "", "200"}});
    EXPECT_EQ(worksheetFileText(ws), headerLine + "37.5, -76.5, 160, 0, 300\r\n38, -75, 150\r\n\r\n");
}

TEST(WorksheetFileWrite, EmptyWorksheetAndFullWorksheet)
{
    EXPECT_EQ(worksheetFileText(Worksheet()), headerLine + "\r\n");

    Worksheet full;
    for (int r = 1; r <= 100; ++r) full.setCell(colLat, r, std::to_string(r % 90));
    const std::string text = worksheetFileText(full);
    size_t lines = 0;
    for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 101u);
    EXPECT_EQ(text.substr(text.size() - 6), "\r\n10\r\n");  // row 100 holds 100 % 90
}

TEST(WorksheetFileWrite, HeadersOfTheTimeColumnsAreWrittenAsTheyStand)
{
    Worksheet ws;
    ws.setCell(colCumLegT, 0, "CumLegT(d hh:mm)");
    EXPECT_NE(worksheetFileText(ws).find("Altitude(m), CumLegT(d hh:mm), UTC(hh:mm)"), std::string::npos);
}

TEST(WorksheetFileRead, RoundTripOfCellsWithCommentsAndEmptyDelays)
{
    Worksheet ws = testing::sheetWithRows({
        {"37.5", "-76.5", "160", "0", "300", "00:00", "12:00", "08:00", "00:00", "0", "0", "0",
         "0", "311", "0.984", "climb, then hold"},
        {"38", "-75", "150", "", "200", "", "", "", "", "", "", "", "", "", "", "ignored"},
        {"39", "-74", "150", "5", "200", "", "", "", "", "", "", "", "", "", "", ""},
    });
    const Worksheet back = readText(worksheetFileText(ws));
    EXPECT_EQ(back.waypointCount(), 3);
    EXPECT_EQ(back.cell(colComments, 1), "climb then hold ");
    EXPECT_EQ(back.cell(colUTC, 1), "12:00");
    EXPECT_EQ(back.cell(colSpeedKt, 1), "311");
    EXPECT_EQ(back.cell(colSpeed, 2), "150");
    EXPECT_EQ(back.cell(colDelayT, 2), "");
    EXPECT_EQ(back.cell(colAltitude, 2), "");  // not written after the empty delay cell
    EXPECT_EQ(back.cell(colComments, 2), "");
    EXPECT_EQ(back.cell(colAltitude, 3), "200");
    EXPECT_EQ(back.cell(colLat, 4), "");
}

TEST(WorksheetFileRead, FieldSplittingRules)
{
    const struct {
        const char* line;
        std::vector<std::string> cells;  // columns 1.. of row 1
        int nWP;
    } cases[] = {
        {"10,,20", {"10", "20", ""}, 1},
        {"1,2", {"1", "2", ""}, 0},                 // three characters: not counted
        {"1,23", {"1", "23", ""}, 0},               // four characters: not counted
        {"1,234", {"1", "234", ""}, 1},
        {",,1\t2,\t,3,,", {"1", "2", "3", ""}, 1},  // separators at both ends make no field
        {"1, , 3", {"1", "", "3"}, 1},              // a blank between separators: an empty cell
        {"  a b  ,c", {"a b", "c"}, 1},
        {"", {"", ""}, 0},
        {",,,,,,", {""}, 1},                         // counted, but fills nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Worksheet ws = readText("header\r\n" + std::string(c.line) + "\r\n");
        EXPECT_EQ(ws.waypointCount(), c.nWP);
        for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(ws.cell(static_cast<int>(i) + 1, 1), c.cells[i]);
    }
}

TEST(WorksheetFileRead, CommentIsJoinedFromField16OnAndKeptWhole)
{
    std::string line = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,first, second,,third";
    Worksheet ws = readText("h\n" + line + "\n");
    EXPECT_EQ(ws.cell(colAltitudeKft, 1), "15");
    EXPECT_EQ(ws.cell(colComments, 1), "first second third ");

    const std::string longComment(500, 'c');
    ws = readText("h\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15," + longComment + "\n");
    EXPECT_EQ(ws.cell(colComments, 1), longComment + " ");

    // Exactly 15 fields: the comment cell stays empty.
    ws = readText("h\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n");
    EXPECT_EQ(ws.cell(colComments, 1), "");
}

TEST(WorksheetFileRead, StartClocksAreKeptUnlessTheFirstLineReplacesThem)
{
    Worksheet before;
    before.setCell(colUTC, 1, "12:00");
    before.setCell(colLocalT, 1, "08:00");
    before.setCell(colLat, 50, "stale");

    Worksheet ws = readText("h\r\n1,2,3,4,5,6\r\n", before);
    EXPECT_EQ(ws.cell(colUTC, 1), "12:00");
    EXPECT_EQ(ws.cell(colLocalT, 1), "08:00");
    EXPECT_EQ(ws.cell(colLat, 50), "");

    ws = readText("h\r\n1,2,3,4,5,6,14:00,10:00\r\n", before);
    EXPECT_EQ(ws.cell(colUTC, 1), "14:00");
    EXPECT_EQ(ws.cell(colLocalT, 1), "10:00");

    ws = readText("only a header\r\n", before);
    EXPECT_EQ(ws.waypointCount(), 0);
    EXPECT_EQ(ws.cell(colLat, 1), "");
    EXPECT_EQ(ws.cell(colUTC, 1), "12:00");
}

TEST(WorksheetFileRead, ReadsAtMost100LinesAndALastLineWithoutLineEnd)
{
    std::string text = "h\n";
    for (int i = 1; i <= 120; ++i) text += std::to_string(i) + ".5, 1, 100\n";
    Worksheet ws = readText(text);
    EXPECT_EQ(ws.waypointCount(), 100);
    EXPECT_EQ(ws.cell(colLat, 100), "100.5");

    ws = readText("h\r\n1.5, 2, 3\r\n4.5, 5, 6");
    EXPECT_EQ(ws.waypointCount(), 2);
    EXPECT_EQ(ws.cell(colSpeed, 2), "6");
}

TEST(WorksheetFileRead, AnEmptyLineLeavesAnEmptyRowBetween)
{
    const Worksheet ws = readText("h\r\n1.5, 2, 3\r\n\r\n4.5, 5, 6\r\n");
    EXPECT_EQ(ws.waypointCount(), 2);
    EXPECT_EQ(ws.cell(colLat, 2), "");
    EXPECT_EQ(ws.cell(colLat, 3), "4.5");
}

TEST(WorksheetFileRead, HostileBytesKeepTheLimits)
{
    std::mt19937 rng(42);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) garbage.push_back(static_cast<char>(rng() & 0xff));
    Worksheet ws = readText(garbage);
    EXPECT_LE(ws.waypointCount(), 100);

    // NUL bytes and a line of 4 MB are one row each.
    std::string nul = std::string("h\n1") + '\0' + "2,3\n" + std::string(4 << 20, 'x') + "\n5,6\n";
    ws = readText(nul);
    EXPECT_EQ(ws.waypointCount(), 2);
    EXPECT_EQ(ws.cell(colLat, 2).size(), size_t(4) << 20);
    EXPECT_EQ(ws.cell(colLat, 3), "5");

    // A line of 20 MB is one row; what lies past 16 MiB of it is not kept.
    ws = readText("h\n" + std::string(20 << 20, 'y') + "\n7,8\n");
    EXPECT_EQ(ws.cell(colLat, 1).size(), size_t(16) << 20);
    EXPECT_EQ(ws.cell(colLat, 2), "7");

    std::string many = "h\n";
    for (int i = 0; i < 10000; ++i) many += "1,2,3\n";
    ws = readText(many);
    EXPECT_EQ(ws.cell(colLat, 100), "1");
}

TEST(WorksheetFileRead, AFileThatCannotBeOpenedLeavesTheWorksheet)
{
    Worksheet ws = testing::sheetWithRows({{"1", "2", "3"}});
    ws.setWaypointCount(1);
    EXPECT_FALSE(loadWorksheetFile("/nonexistent/plan.txt", ws));
    EXPECT_FALSE(loadWorksheetFile(std::filesystem::temp_directory_path().string(), ws));
    EXPECT_EQ(ws.cell(colLat, 1), "1");
    EXPECT_EQ(ws.waypointCount(), 1);
}

TEST(WorksheetFile, SaveAndLoadThroughTheDisk)
{
    const auto path = std::filesystem::temp_directory_path() / ("korvane-ws-" + std::to_string(::getpid()) + ".txt");
    Worksheet ws = testing::sheetWithRows({{"37.5", "-76.5", "160"}});
    ASSERT_TRUE(saveWorksheetFile(path.string(), ws));
    Worksheet back;
    ASSERT_TRUE(loadWorksheetFile(path.string(), back));
    EXPECT_EQ(back.cell(colLon, 1), "-76.5");
    EXPECT_EQ(back.waypointCount(), 1);
    std::filesystem::remove(path);
    EXPECT_FALSE(saveWorksheetFile("/nonexistent-dir/plan.txt", ws));
}

TEST(WorksheetFile, TxtExtensionRule)
{
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"plan", "plan.txt"},           {"plan.TXT", "plan.TXT"},
        {"plan.csv", "plan.csv.txt"},   {"plan.dat", "plan.dat.txt"},
        {"/a/b.d/plan", "/a/b.d/plan.txt"}, {"/a/route.Txt", "/a/route.Txt"},
        {"plan.txt.bak", "plan.txt.bak.txt"}, {"plan.", "plan..txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(withTxtExtension(c.chosen), c.saved) << c.chosen;
}

}  // namespace
}  // namespace korvane::worksheet
