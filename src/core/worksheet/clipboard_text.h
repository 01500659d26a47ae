#pragma once
// The clipboard's text form of a rectangle of cells, as spreadsheet programs exchange it:
// cells separated by tabs, every row ended by CR LF.

#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace korvane::worksheet {

// The largest clipboard text that Paste takes, in bytes. The worksheet holds 1600 cells; a
// larger text is no block of cells but a mistake, and taking it would stall the window.
constexpr size_t pasteLimitBytes = size_t(1) << 20;

// Columns left..right and rows top..bottom, inclusive (worksheet addresses).
struct CellRect {
    int left, top, right, bottom;
};

std::string copyText(const Worksheet& ws, const CellRect& r);

// Empties every cell of the rectangle (Cut).
void clearCells(Worksheet& ws, const CellRect& r);

// Writes text into the worksheet from (left, top): one line per row, downward; one field per
// column, rightward. Every tab separates one field, so an empty field empties its cell (as an
// empty spreadsheet cell does) and copyText of a rectangle pastes back exactly; an empty line
// is one empty field. Rows past 100 and columns past 16 are dropped; cells right of a line's
// last field keep their texts. Lines end at CR LF or a lone CR; in a text without any CR they
// end at LF (text from a Linux spreadsheet). A last line without a line end is taken too.
// Within a line that ends at a CR, a line feed separates fields like a tab. A field in quotes,
// as spreadsheets write a cell that holds a line break or a tab or begins with a quote, is one
// cell ("" inside for a quote) when its closing quote ends the field; else its quotes are text.
// Control characters that reach a cell become blanks. copyText puts a cell that begins with a
// quote in quotes, so that it pastes back as it was.
// Returns false, and changes nothing, when text is empty. Otherwise true: the results and the
// saved file no longer match the cells (the caller clears both ChangeFlags).
bool pasteText(Worksheet& ws, int left, int top, std::string_view text);

}  // namespace korvane::worksheet
