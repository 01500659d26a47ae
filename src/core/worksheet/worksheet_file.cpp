#include "worksheet/worksheet_file.h"

#include <algorithm>
#include <istream>
#include <vector>

#include "input_file.h"
#include "safe_file.h"
#include "text.h"

namespace korvane::worksheet {

namespace {

constexpr const char* lineEnd = "\r\n";

bool isFieldSeparator(char c) { return c == ',' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isFieldSeparator(line[i])) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && !isFieldSeparator(line[j])) ++j;
        fields.push_back(text::trimBlanksAndControls(line.substr(i, j - i)));
        i = j;
    }
    return fields;
}

// Reads one line (up to LF, which is not kept). Bytes past maxKeep are read and dropped, so
// a line of any length is one row and memory stays bounded. False at the end of the input.
bool readLine(std::istream& in, std::string& line, size_t maxKeep)
{
    line.clear();
    bool any = false;
    char buf[4096];
    for (;;) {
        in.get(buf, sizeof buf, '\n');
        const std::streamsize n = in.gcount();
        if (n > 0) {
            any = true;
            if (line.size() < maxKeep) line.append(buf, std::min(static_cast<size_t>(n), maxKeep - line.size()));
        }
        if (in.eof()) return any;
        if (in.fail()) in.clear();  // an empty piece: the next character is the LF
        if (in.peek() == '\n') {
            in.get();
            return true;
        }
        if (in.peek() == std::char_traits<char>::eof()) return any;
    }
}

constexpr size_t maxLineBytes = 16u << 20;

void readRow(Worksheet& ws, int row, std::string_view line)
{
    const std::vector<std::string_view> fields = splitFields(line);
    const size_t direct = fields.size() < 15 ? fields.size() : 15;
    for (size_t f = 0; f < direct; ++f) ws.setCell(static_cast<int>(f) + 1, row, std::string(fields[f]));
    if (fields.size() >= 16) {
        // The comment: every further field followed by one blank. Kept whole, however long.
        std::string comment;
        for (size_t f = 15; f < fields.size(); ++f) {
            comment.append(fields[f]);
            comment.push_back(' ');
        }
        ws.setCell(colComments, row, std::move(comment));
    }
}

// The last column (1..16) of row r that holds text; 0 for a row without any. A start clock that
// still holds the text the worksheet starts with counts as empty: it is no entry of the user's,
// and a file without it keeps the start clocks that stand in the worksheet when it is opened.
int lastFilledColumn(const Worksheet& ws, int r)
{
    for (int c = colComments; c >= colLat; --c) {
        const std::string& text = ws.cell(c, r);
        if (text.empty()) continue;
        if (r == 1 && (c == colUTC || c == colLocalT) && text == startClockText) continue;
        return c;
    }
    return 0;
}

// A cell's text as one field of its line: a control character would end the line or the
// field, so each one is written as a blank (cells hold none; this keeps the file sound
// whatever a cell holds).
void appendCellText(std::string& out, const std::string& text)
{
    const size_t start = out.size();
    out += text;
    blankControls(out, start);
}

}  // namespace

std::string worksheetFileText(const Worksheet& ws)
{
    std::string out;
    for (int c = 1; c <= 16; ++c) {
        appendCellText(out, ws.cell(c, 0));
        if (c < 16) out += ", ";
    }
    if (ws.flightDate) out += ", " + flightDateField(*ws.flightDate);
    out += lineEnd;
    int lastRow = 0;
    for (int r = 1; r <= waypointRows; ++r)
        if (lastFilledColumn(ws, r) > 0) lastRow = r;
    for (int r = 1; r <= lastRow; ++r) {
        const int last = lastFilledColumn(ws, r);
        for (int c = 1; c <= last; ++c) {
            const std::string& text = ws.cell(c, r);
            // An empty cell is one blank, which the reader turns back into an empty cell, so
            // every later field keeps its column.
            if (text.empty()) {
                out += ' ';
            } else {
                const size_t start = out.size();
                appendCellText(out, text);
                // Only the comment, the last field, may hold commas: it takes every field left.
                if (c < colComments) std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ',', ' ');
            }
            if (c < last) out += ", ";
        }
        out += lineEnd;
    }
    // The empty line after the last row that holds text, as files have always ended.
    if (lastRow < waypointRows) out += lineEnd;
    return out;
}

std::optional<std::pair<int, int>> firstCellWithComma(const Worksheet& ws)
{
    for (int r = 1; r <= waypointRows; ++r)
        for (int c = 1; c < colComments; ++c)
            if (ws.cell(c, r).find(',') != std::string::npos) return std::make_pair(r, c);
    return std::nullopt;
}

bool saveWorksheetFile(const std::string& path, const Worksheet& ws)
{
    return writeFileSafely(path, worksheetFileText(ws));
}

void readWorksheet(Worksheet& ws, std::istream& in)
{
    ws.setWaypointCount(0);
    ClearWorksheet(ws, true);
    std::string line;
    ws.flightDate.reset();
    if (!readLine(in, line, maxLineBytes)) return;  // the header line: only the flight date counts
    ws.flightDate = flightDateFromHeader(line);
    int count = 0;
    for (int r = 1; r <= waypointRows; ++r) {
        // A line ends at LF; a last line without one is read too.
        if (!readLine(in, line, maxLineBytes)) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 4) ++count;
        readRow(ws, r, line);
    }
    ws.setWaypointCount(count);
    ws.setDegMinNotation(cellsInDegMinNotation(ws));
}

bool loadWorksheetFile(const std::string& path, Worksheet& ws)
{
    // Only a regular file: a folder reads nothing, a FIFO or /dev/zero would never end.
    RegularFileStream in(path);
    if (!in.isOpen()) return false;
    readWorksheet(ws, in);
    return true;
}

std::string withTxtExtension(const std::string& path) { return text::withExtension(path, ".txt"); }

namespace {
constexpr std::string_view flightDateKey = "FlightDate=";
}

std::string flightDateField(const utc::Date& date) { return std::string(flightDateKey) + utc::isoDateText(date); }

std::optional<utc::Date> flightDateFromHeader(std::string_view headerLine)
{
    std::optional<utc::Date> date;
    for (std::string_view field : splitFields(headerLine))
        if (field.substr(0, flightDateKey.size()) == flightDateKey)
            date = utc::parseIsoDate(field.substr(flightDateKey.size()));
    return date;
}

}  // namespace korvane::worksheet
