#pragma once
// Texts and numbers of outside files made fit for worksheet cells.

#include <optional>
#include <string>
#include <string_view>

namespace korvane::exchange {

// A comment for the worksheet: control characters (line breaks, tabs) become blanks, runs of
// blanks one blank, blanks at both ends removed, at most maxBytes bytes (cut at a character
// boundary). The text is UTF-8 (the XML reader gives nothing else).
std::string cellComment(std::string_view text, size_t maxBytes = 1024);

// Joins the distinct non-empty comments with " - ".
void appendComment(std::string& comment, std::string_view more);

// Whether name is prefix followed by digits only ("WP 7" for "WP "): a label this program
// writes for its own points, which is no comment.
bool isNumberedLabel(std::string_view name, std::string_view prefix);

// The note of an import whose n points (n > 0) had times: the worksheet holds none.
std::string timesLeftOutNote(long long n);

// A number as a file gives it: XML white space (blank, tab, line feed, carriage return) around,
// sign, digits, point, exponent; at most 64 characters without the white space; finite only.
std::optional<double> readNumber(std::string_view text);

// A coordinate or altitude as a cell text: at most `decimals` decimals, without trailing zeros
// ("37.0853", "-76.5", "3000"); never "-0".
std::string numberCell(double value, int decimals);

}  // namespace korvane::exchange
