#include "worksheet/clipboard_text.h"

#include <vector>

namespace korvane::worksheet {

namespace {

// The text as rows of fields. Every tab (and a line feed inside a line that ends at a CR) ends
// one field, so an empty field is a field too: it empties its cell, as pasting an empty
// spreadsheet cell does, and a copied rectangle comes back exactly, empty cells included.
// Spreadsheets put a cell that holds a line break, a tab or begins with a quote in quotes
// ("climb<LF>then turn", a quote inside doubled): such a field is one cell, whatever it holds,
// when its closing quote ends the field; otherwise the quote is an ordinary character.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : s_(text), hasCr_(text.find('\r') != std::string_view::npos) {}

    // The next row's fields; false at the end of the text.
    bool nextRow(std::vector<std::string>& fields)
    {
        fields.clear();
        if (i_ >= s_.size()) return false;
        for (;;) {
            fields.push_back(quoted() ? std::move(quotedText_) : plain());
            if (i_ >= s_.size()) return true;  // a last line without a line end
            const char c = s_[i_++];
            if (c == '\t' || (c == '\n' && hasCr_)) continue;
            if (c == '\r' && i_ < s_.size() && s_[i_] == '\n') ++i_;  // the LF of CR LF
            return true;
        }
    }

private:
    bool endsField(char c) const { return c == '\t' || c == '\n' || (hasCr_ && c == '\r'); }

    std::string plain()
    {
        const size_t start = i_;
        while (i_ < s_.size() && !endsField(s_[i_])) ++i_;
        return std::string(s_.substr(start, i_ - start));
    }

    // A field in quotes, read into quotedText_ with i_ after its closing quote.
    bool quoted()
    {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        std::string text;
        for (size_t j = i_ + 1; j < s_.size(); ++j) {
            if (s_[j] != '"') {
                text += s_[j];
            } else if (j + 1 < s_.size() && s_[j + 1] == '"') {
                text += '"';
                ++j;
            } else if (j + 1 == s_.size() || endsField(s_[j + 1])) {
                quotedText_ = std::move(text);
                i_ = j + 1;
                return true;
            } else {
                return false;
            }
        }
        return false;
    }

    std::string_view s_;
    bool hasCr_;
    size_t i_ = 0;
    std::string quotedText_;
};

// A cell as one field of the copied text: a text that begins with a quote is put in quotes, so
// that pasting it back (here or in a spreadsheet) gives the text itself.
void appendField(std::string& out, const std::string& cell)
{
    if (cell.empty() || cell[0] != '"') {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string copyText(const Worksheet& ws, const CellRect& r)
{
    std::string out;
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col) {
            appendField(out, ws.cell(col, row));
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
    FieldReader reader(text);
    std::vector<std::string> fields;
    for (int row = top; row <= waypointRows && reader.nextRow(fields); ++row) {
        int col = left;
        for (std::string& field : fields) {
            if (col > colComments) break;
            ws.setCell(col++, row, std::move(field));
        }
    }
    return true;
}

}  // namespace korvane::worksheet
