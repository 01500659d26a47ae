/*
 * Checks how a rectangle of worksheet cells becomes tab-separated text and how such text is laid
 * back into cells. copyText reads a CellRect, clearCells empties one, and pasteText splits its
 * text into lines and fields and writes them rightward and downward from a given column and row.
 * Cells are addressed column first, both counted from 1, within 16 columns and 100 rows. Several
 * tests send the output of copyText through pasteText and compare, so quoting, empty fields and
 * line ends must agree in both directions.
 */
#include "worksheet/clipboard_text.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace korvane::worksheet {
namespace {

// Each text names its own cell, column before row: column 2, row 3 holds "2.3". A paste that lands
// one cell off, or swaps column and row, therefore shows in the text itself.
Worksheet numbered()
{
    Worksheet ws;
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c) ws.setCell(c, r, std::to_string(c) + "." + std::to_string(r));
    return ws;
}

TEST(ClipboardCopy, TabsBetweenCellsAndCrLfAfterEveryRow)
{
    const Worksheet ws = numbered();
    // A CellRect is left, top, right, bottom with both ends included, so {1, 1, 3, 2} is three
    // columns by two rows.
    EXPECT_EQ(copyText(ws, {1, 1, 3, 2}), "1.1\t2.1\t3.1\r\n1.2\t2.2\t3.2\r\n");
    // One empty cell still gives its row's CR LF, so the copied text is not empty; pasteText
    // returns false for empty text.
    EXPECT_EQ(copyText(Worksheet(), {4, 7, 4, 7}), "\r\n");
}

TEST(ClipboardCutPaste, CutThenPasteRestoresACellsWithText)
{
    Worksheet ws = numbered();
    const CellRect r{2, 3, 5, 6};
    const std::string text = copyText(ws, r);
    clearCells(ws, r);
    EXPECT_EQ(ws.cell(2, 3), "");
    EXPECT_EQ(ws.cell(5, 6), "");
    // Column 6 is the first one right of the rectangle, so clearing must stop at column 5.
    EXPECT_EQ(ws.cell(6, 6), "6.6");
    ASSERT_TRUE(pasteText(ws, 2, 3, text));  // true: the results no longer match the cells
    EXPECT_EQ(copyText(ws, r), text);
}

TEST(ClipboardPaste, Placement)
{
    // If the text holds a CR, lines end at CR or CR LF and a lone LF separates fields; without a
    // CR, LF ends the lines. Quotes enclose a cell only when they open the field and the closing
    // one ends it. Inside them each control character becomes one blank, so "a CR LF b" gives two
    // blanks between a and b.
    const struct {
        const char* name;
        std::string text;
        int left, top;
        std::vector<std::tuple<int, int, std::string>> cells;  // col, row, text after the paste
    } cases[] = {
        {"block at row 10",
         "a\tb\tc\td\te\r\nf\tg\th\ti\tj\r\nk\tl\tm\tn\to\r\n",
         1,
         10,
         {{1, 10, "a"}, {5, 10, "e"}, {1, 12, "k"}, {5, 12, "o"}, {6, 10, ""}, {1, 13, ""}}},
        {"doubled tab: an empty field between", "10\t\t20\r\n", 1, 1, {{1, 1, "10"}, {2, 1, ""}, {3, 1, "20"}}},
        {"spreadsheet row with an empty delay",
         "45.5\t-120.25\t150\t\t2000\r\n",
         1,
         1,
         {{colLat, 1, "45.5"}, {colSpeed, 1, "150"}, {colDelayT, 1, ""}, {colAltitude, 1, "2000"}}},
        {"no CR: tabs and line feeds in one text without CR are lines at LF",
         "1\t2\n3\t4\n",
         3,
         2,
         {{3, 2, "1"}, {4, 2, "2"}, {3, 3, "3"}, {4, 3, "4"}}},
        {"no line end at all: one row", "x\ty\tz", 14, 1, {{14, 1, "x"}, {16, 1, "z"}}},
        {"last line without CR LF", "a\r\nb", 1, 1, {{1, 1, "a"}, {1, 2, "b"}}},
        {"lone CR ends a line and keeps the next character", "a\rb\r", 1, 1, {{1, 1, "a"}, {1, 2, "b"}}},
        {"LF inside a CR line separates fields", "a\nb\r\n", 1, 1, {{1, 1, "a"}, {2, 1, "b"}}},
        {"blanks are kept", " 12 \r\n", 4, 1, {{4, 1, " 12 "}}},
        {"leading and trailing tabs are empty fields",
         "\t\ta\t\r\n",
         2,
         1,
         {{2, 1, ""}, {3, 1, ""}, {4, 1, "a"}, {5, 1, ""}}},
        {"control characters become blanks",
         "a\x01"
         "b\x1b\tc\x7f\r\n",
         1,
         1,
         {{1, 1, "a b "}, {2, 1, "c "}}},
        {"an empty line keeps its row", "a\r\n\r\nb\r\n", 1, 1, {{1, 1, "a"}, {1, 2, ""}, {1, 3, "b"}}},
        // A spreadsheet's cell with a line break or a tab comes in quotes: one cell.
        {"a quoted cell with a line break",
         "40\t-70\t\"climb\nthen turn\"\r\n41\t-71\r\n",
         1,
         1,
         {{1, 1, "40"}, {3, 1, "climb then turn"}, {4, 1, ""}, {1, 2, "41"}, {2, 2, "-71"}}},
        {"a quoted cell with CR LF and a tab inside",
         "\"a\r\nb\tc\"\td\r\n",
         16 - 1,
         1,
         {{15, 1, "a  b c"}, {16, 1, "d"}, {15, 2, ""}}},
        {"doubled quotes inside quotes", "\"say \"\"hi\"\"\"\tb\r\n", 1, 1, {{1, 1, "say \"hi\""}, {2, 1, "b"}}},
        {"a quoted last field without a line end", "x\t\"y\"", 1, 1, {{1, 1, "x"}, {2, 1, "y"}}},
        {"no closing quote: the quote is text", "\"open\tb\r\nc\r\n", 1, 1, {{1, 1, "\"open"}, {2, 1, "b"}, {1, 2, "c"}}},
        {"text after the closing quote: the quotes are text",
         "\"a\"b\tc\r\n",
         1,
         1,
         {{1, 1, "\"a\"b"}, {2, 1, "c"}}},
        {"a quote inside a field is text", "a\"b\"\tc\r\n", 1, 1, {{1, 1, "a\"b\""}, {2, 1, "c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Worksheet ws;
        // A false result ends the whole test, later cases included, since ASSERT_TRUE returns from
        // the function; the cell checks below carry on after a mismatch.
        ASSERT_TRUE(pasteText(ws, c.left, c.top, c.text));
        for (const auto& [col, row, text] : c.cells) EXPECT_EQ(ws.cell(col, row), text) << col << "," << row;
    }
}

TEST(ClipboardPaste, EmptyFieldsEmptyTheirCells)
{
    // Every cell of the rectangle receives its field, so stale texts under the target go.
    Worksheet ws;
    // The filler tells a cell emptied by the paste from one it did not touch, which a new
    // worksheet could not show.
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c) ws.setCell(c, r, "old");
    // Each line touches as many cells as it has fields: three in row 5, one in row 6, three in row
    // 7. The final CR LF starts no further row, so row 8 keeps its text.
    pasteText(ws, 3, 5, "\ta\t\r\n\r\nb\t\tc\r\n");
    const std::vector<std::tuple<int, int, std::string>> cells = {
        {3, 5, ""},  {4, 5, "a"},   {5, 5, ""},  {6, 5, "old"},  // right of the last field: kept
        {3, 6, ""},  {4, 6, "old"},                              // an empty line: one empty field
        {3, 7, "b"}, {4, 7, ""},    {5, 7, "c"}, {3, 8, "old"}, {2, 5, "old"}};
    for (const auto& [col, row, text] : cells) EXPECT_EQ(ws.cell(col, row), text) << col << "," << row;
}

TEST(ClipboardCopyPaste, CopyThenPasteIsAnExactRoundTrip)
{
    // A rectangle with empty cells at its edges and inside, pasted over other texts.
    Worksheet from;
    const CellRect r{2, 10, 9, 16};
    // Leaves a gap wherever column plus row divides by 3, and all of row 13, which is then copied
    // as tabs alone.
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col)
            if ((row + col) % 3 != 0 && row != 13) from.setCell(col, row, std::to_string(col * 100 + row));
    from.setCell(r.left, r.top, "");
    // This corner held 916, as 9 + 16 does not divide by 3; emptying it makes the text end in an
    // empty field.
    from.setCell(r.right, r.bottom, "");
    const std::string text = copyText(from, r);

    Worksheet to;
    for (int row = 1; row <= 100; ++row)
        for (int col = 1; col <= 16; ++col) to.setCell(col, row, "x");
    ASSERT_TRUE(pasteText(to, 5, 40, text));
    // The 8 by 7 block lands on columns 5 to 12 and rows 40 to 46. An "x" left under an empty
    // field would show here; the three checks below look just left, right and below.
    EXPECT_EQ(copyText(to, {5, 40, 5 + r.right - r.left, 40 + r.bottom - r.top}), text);
    EXPECT_EQ(to.cell(4, 40), "x");
    EXPECT_EQ(to.cell(13, 40), "x");
    EXPECT_EQ(to.cell(5, 47), "x");
}

// A cell that begins with a quote is copied in quotes, as spreadsheets do, and comes back as it was.
TEST(ClipboardCopyPaste, CellsThatBeginWithAQuoteComeBackAsTheyWere)
{
    Worksheet from;
    const char* const texts[] = {"\"x\"", "\"", "\"\"", "\"a\"b", "a\"b", "\"open"};
    int col = 1;
    for (const char* t : texts) from.setCell(col++, 1, t);
    // The loop leaves col one past the last text, at 7, so the copied row ends at column 6.
    const std::string text = copyText(from, {1, 1, col - 1, 1});
    // The cell's own two quotes are doubled and a pair is put around the whole: three characters
    // become seven.
    EXPECT_EQ(text.substr(0, text.find('\t')), "\"\"\"x\"\"\"");
    Worksheet to;
    ASSERT_TRUE(pasteText(to, 1, 1, text));
    for (int c = 1; c < col; ++c) EXPECT_EQ(to.cell(c, 1), from.cell(c, 1)) << c;
}

TEST(ClipboardPaste, DropsWhatFallsOutsideTheWorksheet)
{
    Worksheet ws;
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += "f" + std::to_string(i) + (i < 20 ? "\t" : "\r\n");
    // From column 5, f12 reaches column 16, and f13 to f20 have no column left.
    pasteText(ws, 5, 1, twenty);
    EXPECT_EQ(ws.cell(5, 1), "f1");
    EXPECT_EQ(ws.cell(16, 1), "f12");
    EXPECT_EQ(ws.cell(4, 1), "");

    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += "L" + std::to_string(i) + "\r\n";
    // From row 95, L6 reaches row 100, and L7 to L10 are dropped.
    pasteText(ws, 1, 95, ten);
    EXPECT_EQ(ws.cell(1, 95), "L1");
    EXPECT_EQ(ws.cell(1, 100), "L6");

    std::string hundred;
    for (int i = 1; i <= 100; ++i) hundred += std::to_string(i) + "\r\n";
    Worksheet full;
    pasteText(full, 1, 1, hundred);
    EXPECT_EQ(full.cell(1, 1), "1");
    EXPECT_EQ(full.cell(1, 100), "100");
}

TEST(ClipboardPaste, EmptyTextChangesNothing)
{
    Worksheet ws;
    EXPECT_FALSE(pasteText(ws, 1, 1, ""));
    // Compares with a new worksheet instead of "", so the check holds whatever a new one contains.
    for (int r = 1; r <= waypointRows; ++r)
        for (int c = 1; c < columnCount; ++c) EXPECT_EQ(ws.cell(c, r), Worksheet().cell(c, r));
}

TEST(ClipboardPaste, UntouchedCellsOfTheRowKeepTheirTexts)
{
    Worksheet ws;
    for (int c = 1; c <= 6; ++c) ws.setCell(c, 4, "old");
    // Three fields from column 2 cover columns 2 to 4, so columns 1 and 5 are the nearest
    // neighbours that must stay.
    pasteText(ws, 2, 4, "a\tb\tc\r\n");
    EXPECT_EQ(ws.cell(1, 4), "old");
    EXPECT_EQ(ws.cell(4, 4), "c");
    EXPECT_EQ(ws.cell(5, 4), "old");
}

}  // namespace
}  // namespace korvane::worksheet
