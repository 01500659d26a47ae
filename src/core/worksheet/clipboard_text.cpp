#include "worksheet/clipboard_text.h"

#include <vector>

namespace korvane::worksheet {

namespace {

// Every tab (and a line feed inside a line that ends at a CR) ends one field, so an empty
// field is a field too: it empties its cell, as pasting an empty spreadsheet cell does, and
// a copied rectangle comes back exactly, empty cells included.
void writeFields(Worksheet& ws, int left, int row, std::string_view line)
{
    int col = left;
    size_t i = 0;
    for (;;) {
        if (col > colComments) break;
        size_t j = i;
        while (j < line.size() && line[j] != '\t' && line[j] != '\n') ++j;
        ws.setCell(col++, row, std::string(line.substr(i, j - i)));
        if (j >= line.size()) break;
        i = j + 1;
    }
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    const bool hasCr = text.find('\r') != std::string_view::npos;
    const char end = hasCr ? '\r' : '\n';
    size_t i = 0;
    while (i < text.size()) {
        const size_t j = text.find(end, i);
        if (j == std::string_view::npos) {
            lines.push_back(text.substr(i));  // a last line without a line end
            break;
        }
        lines.push_back(text.substr(i, j - i));
        i = j + 1;
        if (hasCr && i < text.size() && text[i] == '\n') ++i;  // the LF of CR LF
    }
    return lines;
}

}  // namespace

std::string copyText(const Worksheet& ws, const CellRect& r)
{
    std::string out;
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col) {
            out += ws.cell(col, row);
            if (col < r.right) out += '\t';
        }
        out += "\r\n";
    }
    return out;
}

void clearCells(Worksheet& ws, const CellRect& r)
{
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) ws.setCell(col, row, std::string());
}

bool pasteText(Worksheet& ws, int left, int top, std::string_view text)
{
    if (text.empty()) return false;
    if (left < colLat) left = colLat;
    if (top < 1) top = 1;
    int row = top;
    for (std::string_view line : splitLines(text)) {
        if (row > waypointRows) break;
        writeFields(ws, left, row++, line);
    }
    return true;
}

}  // namespace korvane::worksheet
