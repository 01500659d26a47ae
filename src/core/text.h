#pragma once
// Text helpers shared by the whole core: printf-style formatting and the number readers.
// Every reader here is locale-independent: the decimal separator is always a point.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane::text {

// A command stopped because a cell held text that is not a number where one was needed.
// what() is the full message for the standard exception box.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& cellText);
};

// A value grew past what the program can show (a delay of 1e300 minutes, say).
class RangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// snprintf into a std::string; the output is exactly what C's printf would print.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The strict string-to-number rule used for worksheet cells: blanks (spaces only) before and
// after, an optional sign, digits with an optional point and fraction, an optional exponent.
// Anything else, the empty text included, gives no value. A value too large for a double
// gives no value; one too small reads as 0.
std::optional<double> parseFloat(std::string_view s);

// parseFloat rounded to single precision, the way the FOV reader takes its values. Plain
// decimals ([-]digits[.digits], at most 15 digits) take a short road with the same result.
std::optional<float> parseFloatToSingle(std::string_view s);

// The prefix rule for decimal-degree texts: leading white space is skipped, then the longest
// start of the rest that forms a decimal number is read; a text that does not begin with a
// number reads as 0. Overflow reads as +-infinity. Hexadecimal, "inf" and "nan" are not numbers.
double readNumberPrefix(std::string_view s);

// The result of scanning a text in the manner of C's sscanf(s, "%d%c%d", &h, &sep, &m).
// Fields that were not reached keep their initial values. Integers saturate at the int range.
struct ClockScan {
    int hours = 0;
    char separator = ':';
    bool separatorRead = false;
    int minutes = 0;
};
ClockScan scanClock(std::string_view s);

// path, with ext (".txt", ".kml") appended unless its file name already ends in ext, compared
// without regard to ASCII letter case: plan -> plan.txt, plan.TXT stays, plan.csv -> plan.csv.txt.
std::string withExtension(const std::string& path, std::string_view ext);

// Equality without regard to ASCII letter case.
bool equalsNoCase(std::string_view a, std::string_view b);
// Whether s ends in end, without regard to ASCII letter case: the extension rules (".kml").
bool endsWithNoCase(std::string_view s, std::string_view end);

// Appends what printf("%1.3f", v) prints for a float v, ties rounded to even as printf does,
// without printf's cost: a float times 1000 is exact in a double, so rounding that product to
// an integer is the exact decimal rounding.
void appendFixed3(std::string& out, float v);

// The length of the longest start of s of at most limit bytes that does not end inside a UTF-8
// character (s.size() when s is no longer than limit).
size_t utf8PrefixLength(std::string_view s, size_t limit);

// Removes bytes up to and including the blank (control characters and blanks) from both ends.
std::string_view trimBlanksAndControls(std::string_view s);

}  // namespace korvane::text
