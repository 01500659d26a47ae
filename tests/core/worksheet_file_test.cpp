/*
 * Fixes the worksheet's text format from both sides: worksheetFileText turns cells into a header
 * line and comma-separated rows, and readWorksheet turns such text back into cells. Most checks
 * stay in memory, with readText feeding a string to the reader; the last ones go through
 * loadWorksheetFile and saveWorksheetFile on disk. The two sides depend on each other: the reader
 * merges adjacent separators, so the writer must put a blank into an empty cell to keep later
 * cells in their columns. The reader's limits, 100 rows and 16 MiB of a line, are tested with
 * oversized input.
 */
#include "worksheet/worksheet_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace korvane::worksheet {
namespace {

// Ends with its own line end, so a test can append the expected rows directly.
const std::string headerLine =
    "Lat(+-90), Lon(+-180), Speed(m/s), delayT(min), Altitude(m), CumLegT(hh:mm), UTC(hh:mm), "
    "LocalT(hh:mm), LegT(hh:mm), Dist(km), CumDist(km), Dist(nm), CumDist(nm), Speed(kt), "
    "Altitude(kft), Comments\r\n";

// ws is taken by value: a test can pass the same prepared worksheet several times, and each read
// starts from it unchanged.
Worksheet readText(const std::string& text, Worksheet ws = Worksheet())
{
    std::istringstream in(text);
    readWorksheet(ws, in);
    return ws;
}

TEST(WorksheetFileWrite, WritesEveryRowUpToItsLastFilledCell)
{
    // An empty cell before the last filled one is one blank; an empty row before the last
    // filled one is an empty line; the file ends with one empty line.
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        std::string lines;  // after the header line
    } cases[] = {
        {"contiguous rows, as files have always been",
         {{"37.5", "-76.5", "160", "0", "300"}, {"38", "-75", "150"}},
         "37.5, -76.5, 160, 0, 300\r\n38, -75, 150\r\n\r\n"},
        {"empty delay before altitude and comment",
         {{"45.5", "-120.25", "150", "", "3000", "", "", "", "", "", "", "", "", "", "", "climb"}},
         "45.5, -120.25, 150,  , 3000,  ,  ,  ,  ,  ,  ,  ,  ,  ,  , climb\r\n\r\n"},
        {"rows below an empty row", {{"1", "2", "3"}, {}, {"4", "5", "6"}}, "1, 2, 3\r\n\r\n4, 5, 6\r\n\r\n"},
        {"a row without latitude", {{"", "", "150"}}, " ,  , 150\r\n\r\n"},
        {"control characters in a cell", {{"1\r\n2", "a\tb", "x\x01\x7f"}}, "1  2, a b, x  \r\n\r\n"},
    };
    // Every expected text starts with the header, so a change to a default column title fails all
    // these cases at once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(worksheetFileText(testing::sheetWithRows(c.rows)), headerLine + c.lines);
    }
}

TEST(WorksheetFileWrite, StartClocksAreWrittenWhenTheyHoldAnEntry)
{
    Worksheet ws = testing::sheetWithRows({{"37.5", "-76.5", "160"}});
    EXPECT_EQ(worksheetFileText(ws), headerLine + "37.5, -76.5, 160\r\n\r\n");
    ws.setCell(colUTC, 1, "13:30");
    EXPECT_EQ(worksheetFileText(ws), headerLine + "37.5, -76.5, 160,  ,  ,  , 13:30\r\n\r\n");
    // With the first three cells cleared, row 1 holds only columns 7 and 8. The clocks alone keep
    // the row alive, and six blank cells stand before them.
    ws.setCell(colLat, 1, "");
    ws.setCell(colLon, 1, "");
    ws.setCell(colSpeed, 1, "");
    ws.setCell(colLocalT, 1, "09:30");
    EXPECT_EQ(worksheetFileText(ws), headerLine + " ,  ,  ,  ,  ,  , 13:30, 09:30\r\n\r\n");
}

TEST(WorksheetFileWrite, NoCellBreaksALine)
{
    // Whatever reaches a cell, the file has the header line, one line per row and the
    // closing empty line: 1 + 100 line ends for a full worksheet.
    Worksheet ws;
    // Besides the line ends, each cell gets the control character numbered like its column, 1 to
    // 16, and a NUL.
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c) ws.setCell(c, r, std::string("a\r\nb\nc\rd\te") + char(c) + char(0));
    const std::string text = worksheetFileText(ws);
    size_t lf = 0, cr = 0;
    // CR and LF are counted apart, so a lone one of either kind would be noticed as well.
    for (char ch : text) lf += ch == '\n', cr += ch == '\r';
    EXPECT_EQ(lf, 101u);
    EXPECT_EQ(cr, 101u);
}

TEST(WorksheetFileWrite, EmptyWorksheetAndFullWorksheet)
{
    EXPECT_EQ(worksheetFileText(Worksheet()), headerLine + "\r\n");

    Worksheet full;
    // Row 100 is filled, so no empty line follows it: the 101 line ends are the header's and those
    // of 100 rows. The last six characters are the end of row 99, "10", and the end of row 100.
    for (int r = 1; r <= 100; ++r) full.setCell(colLat, r, std::to_string(r % 90));
    const std::string text = worksheetFileText(full);
    size_t lines = 0;
    // Stepping over both characters of the pair is needed, as find would otherwise return the same
    // position forever.
    for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 101u);
    EXPECT_EQ(text.substr(text.size() - 6), "\r\n10\r\n");  // row 100 holds 100 % 90
}

TEST(WorksheetFileWrite, HeadersOfTheTimeColumnsAreWrittenAsTheyStand)
{
    Worksheet ws;
    // Row 0 holds the column titles, and the writer takes this one from the cell instead of from a
    // constant.
    ws.setCell(colCumLegT, 0, "CumLegT(d hh:mm)");
    EXPECT_NE(worksheetFileText(ws).find("Altitude(m), CumLegT(d hh:mm), UTC(hh:mm)"), std::string::npos);
}

TEST(WorksheetFileRead, RoundTripOfCellsWithCommentsAndEmptyDelays)
{
    Worksheet ws = testing::sheetWithRows({
        {"37.5", "-76.5", "160", "0", "300", "00:00", "12:00", "08:00", "00:00", "0", "0", "0", "0", "311", "0.984",
         "climb, then hold"},
        {"38", "-75", "150", "", "200", "", "", "", "", "", "", "", "", "", "", "kept"},
        {"39", "-74", "150", "5", "200", "", "", "", "", "", "", "", "", "", "", ""},
    });
    const Worksheet back = readText(worksheetFileText(ws));
    EXPECT_EQ(back.waypointCount(), 3);
    // The comma splits the comment into two fields. Reading joins them again with one blank after
    // each, so the comma is gone and a blank ends the text.
    EXPECT_EQ(back.cell(colComments, 1), "climb then hold ");
    EXPECT_EQ(back.cell(colUTC, 1), "12:00");
    EXPECT_EQ(back.cell(colSpeedKt, 1), "311");
    EXPECT_EQ(back.cell(colSpeed, 2), "150");
    EXPECT_EQ(back.cell(colDelayT, 2), "");
    EXPECT_EQ(back.cell(colAltitude, 2), "200");  // in its column, behind the empty delay cell
    EXPECT_EQ(back.cell(colComments, 2), "kept ");
    EXPECT_EQ(back.cell(colAltitude, 3), "200");
    // The empty line that closes the file must not leave anything in the row after the last one.
    EXPECT_EQ(back.cell(colLat, 4), "");
}

TEST(WorksheetFileRead, ASaveThenAnOpenGivesBackEveryCell)
{
    // Cells scattered over the worksheet with empty cells and empty rows between them. The
    // comment comes back with the one blank that reading always appends to it.
    Worksheet ws;
    // In a row, the first condition empties every fifth column, and the second empties whole rows:
    // 4, 13, 22 and so on.
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c)
            if ((r * 7 + c * 3) % 5 != 0 && r % 9 != 4)
                ws.setCell(c, r, "v" + std::to_string(c) + "-" + std::to_string(r));
    // Row 97 loses its latitude, and of rows 98 to 100 only a comment in row 99 remains. The
    // writer must therefore keep going past an empty row and fill 15 blank cells before the
    // comment.
    ws.setCell(colLat, 97, "");
    for (int r = 98; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c) ws.setCell(c, r, "");
    ws.setCell(colComments, 99, "last words");
    const Worksheet back = readText(worksheetFileText(ws));
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c) {
            const std::string& cell = ws.cell(c, r);
            const std::string expected = c == colComments && !cell.empty() ? cell + " " : cell;
            EXPECT_EQ(back.cell(c, r), expected) << "column " << c << ", row " << r;
        }
    // And the text written again is the same, but for the appended blanks.
    const Worksheet again = readText(worksheetFileText(back));
    // The appended blank does not pile up: a comment that already ends in one comes back with one,
    // so further saves no longer change the text.
    EXPECT_EQ(worksheetFileText(again), worksheetFileText(back));
}

// The file separates cells with commas and has no escape: a comma typed into a cell of columns
// 1-15 ("37,5" with a decimal comma, "5, 10") is written as a blank, so that every cell after it
// keeps its column. The comment, which takes every remaining field, loses its commas as always.
TEST(WorksheetFileRead, CommasInsideCellsMoveNoOtherCell)
{
    Worksheet ws;
    // "5, 10" comes back with two blanks, one from the comma and one that was there. A cell
    // holding just a comma is written as blanks and reads as empty.
    const struct {
        int col;
        const char* typed;
        const char* back;
    } cells[] = {
        {colLat, "37,5", "37 5"},   {colLon, "-76.5", "-76.5"}, {colSpeed, "150", "150"},
        {colDelayT, "5, 10", "5  10"}, {colAltitude, "6000", "6000"}, {colLegT, ",", ""},
        {colDistKm, "12", "12"},    {colComments, "climb, then turn", "climb then turn "},
    };
    for (const auto& c : cells) ws.setCell(c.col, 2, c.typed);
    // The pair is row, then column. Three cells of row 2 hold a comma outside the comment, and the
    // leftmost is reported.
    EXPECT_EQ(firstCellWithComma(ws), std::make_optional(std::make_pair(2, colLat)));
    const Worksheet back = readText(worksheetFileText(ws));
    for (const auto& c : cells) EXPECT_EQ(back.cell(c.col, 2), c.back) << "column " << c.col;

    ws.setCell(colLat, 2, "37.5");
    ws.setCell(colDelayT, 2, "5");
    ws.setCell(colLegT, 2, "");
    EXPECT_FALSE(firstCellWithComma(ws));  // a comma in the comment is no concern
}

TEST(WorksheetFileRead, ControlCharactersInsideAFieldBecomeBlanks)
{
    // The NUL is added as a char because a C string would end at it. The literal is split after
    // \x7f because the following d would be read as another hex digit.
    const Worksheet ws = readText(std::string("h\n1\x01") + '\0' +
                                  "2, a\x0b\x0c\x1b[31mb,c\x7f"
                                  "d \n");
    // Each control character becomes its own blank: \x01 and NUL give two between 1 and 2. Those
    // at the end of a field are trimmed away.
    EXPECT_EQ(ws.cell(colLat, 1), "1  2");
    EXPECT_EQ(ws.cell(colLon, 1), "a   [31mb");
    EXPECT_EQ(ws.cell(colSpeed, 1), "c d");
}

TEST(WorksheetFileRead, FieldSplittingRules)
{
    // nWP depends on the length of the line and not on its cells: four characters do not count,
    // five do. Cells are filled either way. Tabs separate like commas, and a run of separators
    // counts as one, so "10,,20" puts 20 into column 2, while "1, , 3" keeps column 2 empty.
    const struct {
        const char* line;
        std::vector<std::string> cells;  // columns 1.. of row 1
        int nWP;
    } cases[] = {
        {"10,,20", {"10", "20", ""}, 1},
        {"1,2", {"1", "2", ""}, 0},    // three characters: not counted
        {"1,23", {"1", "23", ""}, 0},  // four characters: not counted
        {"1,234", {"1", "234", ""}, 1},
        {",,1\t2,\t,3,,", {"1", "2", "3", ""}, 1},  // separators at both ends make no field
        {"1, , 3", {"1", "", "3"}, 1},              // a blank between separators: an empty cell
        {"  a b  ,c", {"a b", "c"}, 1},
        {"", {"", ""}, 0},
        {",,,,,,", {""}, 1},  // counted, but fills nothing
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
    // Fields 16 to 18 are trimmed and joined with a blank after each; the doubled comma adds no
    // field and so no extra blank.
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
    // Holds both clocks and a leftover in row 50, to tell what a read keeps from what it clears.
    Worksheet before;
    before.setCell(colUTC, 1, "12:00");
    before.setCell(colLocalT, 1, "08:00");
    before.setCell(colLat, 50, "stale");

    // Six fields end just before the UTC column, so the clocks survive while the leftover is
    // cleared.
    Worksheet ws = readText("h\r\n1,2,3,4,5,6\r\n", before);
    EXPECT_EQ(ws.cell(colUTC, 1), "12:00");
    EXPECT_EQ(ws.cell(colLocalT, 1), "08:00");
    EXPECT_EQ(ws.cell(colLat, 50), "");

    // Fields 7 and 8 are present now and take the place of the old clocks.
    ws = readText("h\r\n1,2,3,4,5,6,14:00,10:00\r\n", before);
    EXPECT_EQ(ws.cell(colUTC, 1), "14:00");
    EXPECT_EQ(ws.cell(colLocalT, 1), "10:00");

    // Even a text without rows clears the cells, but the clocks stay.
    ws = readText("only a header\r\n", before);
    EXPECT_EQ(ws.waypointCount(), 0);
    EXPECT_EQ(ws.cell(colLat, 1), "");
    EXPECT_EQ(ws.cell(colUTC, 1), "12:00");
}

// The notation's check mark describes the opened cells, whatever it said before.
TEST(WorksheetFileRead, TheNotationMarkFollowsTheOpenedCells)
{
    // Both files with rows mix the two notations, and the mark follows the first row. Without rows
    // it is cleared.
    const struct {
        const char* text;
        bool markBefore, markAfter;
    } cases[] = {
        {"h\r\n37.5, -76.5, 160\r\n+38_0.0, -75_0.0, 150\r\n", true, false},
        {"h\r\n+37_30.0, -76_30.0, 160\r\n38, -75, 150\r\n", false, true},
        {"h\r\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Worksheet before;
        before.setDegMinNotation(c.markBefore);
        EXPECT_EQ(readText(c.text, before).degMinNotation(), c.markAfter);
    }
}

TEST(WorksheetFileRead, ReadsAtMost100LinesAndALastLineWithoutLineEnd)
{
    std::string text = "h\n";
    // Line i starts with i.5, so "100.5" in row 100 shows that the first hundred lines were kept,
    // in order.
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
    // The empty line takes up row 2 but is not counted, so the count, 2, is less than the last
    // filled row, 3.
    EXPECT_EQ(ws.waypointCount(), 2);
    EXPECT_EQ(ws.cell(colLat, 2), "");
    EXPECT_EQ(ws.cell(colLat, 3), "4.5");
}

TEST(WorksheetFileRead, HostileBytesKeepTheLimits)
{
    // The seed is fixed, so the same garbage is read on each run. Only the row limit can be stated
    // for it.
    std::mt19937 rng(42);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) garbage.push_back(static_cast<char>(rng() & 0xff));
    Worksheet ws = readText(garbage);
    EXPECT_LE(ws.waypointCount(), 100);

    // NUL bytes and a line of 4 MB are one row each.
    std::string nul = std::string("h\n1") + '\0' + "2,3\n" + std::string(4 << 20, 'x') + "\n5,6\n";
    ws = readText(nul);
    // The line with the NUL has five characters and counts, as does the long one; "5,6" has three
    // and does not, though its cells are filled.
    EXPECT_EQ(ws.waypointCount(), 2);
    EXPECT_EQ(ws.cell(colLat, 2).size(), size_t(4) << 20);
    EXPECT_EQ(ws.cell(colLat, 3), "5");

    // A line of 20 MB is one row; what lies past 16 MiB of it is not kept.
    ws = readText("h\n" + std::string(20 << 20, 'y') + "\n7,8\n");
    EXPECT_EQ(ws.cell(colLat, 1).size(), size_t(16) << 20);
    // The surplus must be skipped up to the line end; otherwise it would spill into row 2, where
    // the 7 belongs.
    EXPECT_EQ(ws.cell(colLat, 2), "7");

    std::string many = "h\n";
    for (int i = 0; i < 10000; ++i) many += "1,2,3\n";
    ws = readText(many);
    EXPECT_EQ(ws.cell(colLat, 100), "1");
}

TEST(WorksheetFileRead, AFileThatCannotBeOpenedLeavesTheWorksheet)
{
    Worksheet ws = testing::sheetWithRows({{"1", "2", "3"}});
    // sheetWithRows only sets cells, so the count is set by hand to show that a failed load leaves
    // it alone too.
    ws.setWaypointCount(1);
    EXPECT_FALSE(loadWorksheetFile("/nonexistent/plan.txt", ws));
    EXPECT_FALSE(loadWorksheetFile(std::filesystem::temp_directory_path().string(), ws));
    EXPECT_EQ(ws.cell(colLat, 1), "1");
    EXPECT_EQ(ws.waypointCount(), 1);
}

TEST(WorksheetFileRead, OnlyRegularFilesAreRead)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("korvane-ws-kinds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero-link");
    ASSERT_TRUE(saveWorksheetFile((dir / "plan.txt").string(), testing::sheetWithRows({{"37.5", "-76.5", "160"}})));
    std::filesystem::create_symlink(dir / "plan.txt", dir / "plan-link.txt");
    const struct {
        std::string path;
        bool read;
    } cases[] = {
        {"/dev/zero", false},                   // endless
        {(dir / "fifo").string(), false},       // would wait for a writer
        {(dir / "zero-link").string(), false},  // the link's target counts
        {"/dev/null", false},
        {dir.string(), false},
        {(dir / "plan.txt").string(), true},
        {(dir / "plan-link.txt").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // In a child with an alarm, so that a read that never ends fails instead of hanging.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(10);
            Worksheet ws = testing::sheetWithRows({{"1", "2", "3"}});
            // The exit code carries the result to the parent: 10 for loaded with the plan's
            // latitude, 11 for loaded with something else, 20 for refused with the worksheet
            // untouched, 21 for refused but changed. _exit skips the exit handlers and buffered
            // output that the child inherited from the test program.
            const bool loaded = loadWorksheetFile(c.path, ws);
            const bool untouched = ws.cell(colLat, 1) == "1";
            ::_exit(loaded ? (ws.cell(colLat, 1) == "37.5" ? 10 : 11) : (untouched ? 20 : 21));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child ended by its alarm did not exit normally, so a hanging read is reported here
        // with its signal.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.read ? 10 : 20);
    }
    std::filesystem::remove_all(dir);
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
    // Saving reports a missing folder by returning false.
    EXPECT_FALSE(saveWorksheetFile("/nonexistent-dir/plan.txt", ws));
}

TEST(WorksheetFile, TxtExtensionRule)
{
    // Only .txt, in any letter case, is accepted as it is. Any other ending is kept and .txt is
    // added behind it, so plan.csv becomes plan.csv.txt, and a dot in a folder name has no effect.
    const struct {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"plan", "plan.txt"},
        {"plan.TXT", "plan.TXT"},
        {"plan.csv", "plan.csv.txt"},
        {"plan.dat", "plan.dat.txt"},
        {"/a/b.d/plan", "/a/b.d/plan.txt"},
        {"/a/route.Txt", "/a/route.Txt"},
        {"plan.txt.bak", "plan.txt.bak.txt"},
        {"plan.", "plan..txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(withTxtExtension(c.chosen), c.saved) << c.chosen;
}

}  // namespace
}  // namespace korvane::worksheet
