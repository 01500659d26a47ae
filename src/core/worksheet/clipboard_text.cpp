#include "worksheet/clipboard_text.h"

#include <vector>

namespace korvane::worksheet {

namespace {

void writeFields(Worksheet& ws, int left, int row, std::string_view line)
{
    int col = left;
    size_t i = 0;
    while (i < line.size() && col <= colComments) {
        while (i < line.size() && (line[i] == '\t' || line[i] == '\n')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != '\t' && line[j] != '\n') ++j;
        ws.setCell(col++, row, std::string(line.substr(i, j - i)));
        i = j;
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
