#pragma once
// The clipboard's text form of a rectangle of cells, as spreadsheet programs exchange it:
// cells separated by tabs, every row ended by CR LF.

#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace korvane::worksheet {

// Columns left..right and rows top..bottom, inclusive (worksheet addresses).
struct CellRect {
    int left, top, right, bottom;
};

std::string copyText(const Worksheet& ws, const CellRect& r);

// Empties every cell of the rectangle (Cut).
void clearCells(Worksheet& ws, const CellRect& r);

// Writes text into the worksheet from (left, top): one line per row, downward; one field per
// column, rightward. A run of tabs separates fields (so an empty field disappears); rows past
// 100 and columns past 16 are dropped; cells that receive no field keep their texts.
// Lines end at CR LF or a lone CR; in a text without any CR they end at LF (text from a Linux
// spreadsheet). A last line without a line end is taken too. Within a line that ends at a CR,
// a line feed separates fields like a tab.
// Returns false, and changes nothing, when text is empty. Otherwise true: the results and the
// saved file no longer match the cells (the caller clears both ChangeFlags).
bool pasteText(Worksheet& ws, int left, int top, std::string_view text);

}  // namespace korvane::worksheet
