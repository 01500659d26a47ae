/*
 * Turns text into numbers and numbers into text independently of the user's locale, and compares,
 * extends, cuts and trims strings byte by byte. Reading floating point takes two steps: scanNumber
 * finds how far a number reaches, then convertSpan converts that span and reports range errors.
 * The strict and the lenient readers share these steps and differ in what may surround the span
 * and in how they treat overflow. Writing goes through format, which switches the thread's locale
 * for the call, or through appendFixed3, which builds the digits itself.
 */
#include "text.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace korvane::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The span of a decimal number in s starting at i: [sign] digits [. digits] [e [sign] digits].
// The exponent is taken only when it has digits. Returns the end, or i when there is no number.
struct NumberSpan {
    size_t end = 0;
    bool found = false;
    bool incompleteExponent = false;  // an 'e' followed by no digits
};

NumberSpan scanNumber(std::string_view s, size_t i)
{
    NumberSpan span;
    const size_t n = s.size();
    size_t p = i;
    if (p < n && (s[p] == '+' || s[p] == '-')) ++p;
    size_t digits = 0;
    while (p < n && isDigit(s[p])) {
        ++p;
        ++digits;
    }
    if (p < n && s[p] == '.') {
        ++p;
        while (p < n && isDigit(s[p])) {
            ++p;
            ++digits;
        }
    }
    // Digits on both sides of the point count together, so "5." and ".5" are numbers while "." and
    // "-" are not.
    if (digits == 0) return span;
    span.found = true;
    span.end = p;
    if (p < n && (s[p] == 'e' || s[p] == 'E')) {
        size_t q = p + 1;
        if (q < n && (s[q] == '+' || s[q] == '-')) ++q;
        size_t expDigits = 0;
        while (q < n && isDigit(s[q])) {
            ++q;
            ++expDigits;
        }
        // For "5e+" the span ends after the 5 and the flag is set: parseFloat refuses such text,
        // readNumberPrefix takes the 5.
        if (expDigits > 0)
            span.end = q;
        else
            span.incompleteExponent = true;
    }
    return span;
}

enum class Range { Ok, Overflow, Underflow };

// Converts a span already checked by scanNumber. std::from_chars is locale-independent.
Range convertSpan(std::string_view num, double& out)
{
    // The sign is taken off first because from_chars accepts no leading plus; it is put back on
    // every result, zero and infinity included.
    bool negative = false;
    if (!num.empty() && (num.front() == '+' || num.front() == '-')) {
        negative = num.front() == '-';
        num.remove_prefix(1);
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), value, std::chars_format::general);
    (void)ptr;
    // from_chars reports both directions with the same error and leaves value untouched, so the
    // text itself must tell them apart.
    if (ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the position of the first significant digit.
        long long magnitude = 0;  // decimal exponent of the first significant digit, roughly
        size_t i = 0;
        long long intDigits = 0;
        bool seenSignificant = false;
        long long leadingFractionZeros = 0;
        for (; i < num.size() && isDigit(num[i]); ++i) {
            if (num[i] != '0') seenSignificant = true;
            if (seenSignificant) ++intDigits;
        }
        if (i < num.size() && num[i] == '.') {
            for (++i; i < num.size() && isDigit(num[i]); ++i) {
                if (seenSignificant) break;
                if (num[i] != '0') {
                    seenSignificant = true;
                    break;
                }
                ++leadingFractionZeros;
            }
        }
        // "1e400" has one integer digit, so 1 + 400 = 401 means overflow; "0.001e-400" has two
        // zeros after the point, so -2 - 400 = -402 means underflow.
        magnitude = intDigits > 0 ? intDigits : -leadingFractionZeros;
        size_t e = num.find_first_of("eE");
        if (e != std::string_view::npos) {
            size_t q = e + 1;
            bool expNegative = false;
            if (q < num.size() && (num[q] == '+' || num[q] == '-')) expNegative = num[q++] == '-';
            // The exponent stops growing once it is past 100000000, so a long run of digits cannot
            // overflow it.
            long long exponent = 0;
            for (; q < num.size() && isDigit(num[q]); ++q)
                exponent = exponent > 100000000 ? exponent : exponent * 10 + (num[q] - '0');
            magnitude += expNegative ? -exponent : exponent;
        }
        if (magnitude > 0) {
            out = negative ? -HUGE_VAL : HUGE_VAL;
            return Range::Overflow;
        }
        out = negative ? -0.0 : 0.0;
        return Range::Underflow;
    }
    out = negative ? -value : value;
    return Range::Ok;
}

}  // namespace

ConversionError::ConversionError(const std::string& cellText)
    : std::runtime_error("'" + cellText + "' is not a valid floating point value")
{
}

namespace {

// printf's decimal point follows LC_NUMERIC, which a Qt program sets from the user's
// environment; the program's texts always use a point.
class CLocaleScope {
public:
    CLocaleScope()
    {
        // Created once, on first use, and kept for the life of the program. uselocale changes the
        // calling thread only, so other threads keep their locale; if newlocale fails, the scope
        // changes nothing.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (c) previous_ = uselocale(c);
    }
    ~CLocaleScope()
    {
        if (previous_) uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

std::string format(const char* fmt, ...)
{
    const CLocaleScope cLocale;
    char small[256];
    va_list args;
    va_start(args, fmt);
    // The first vsnprintf uses up args, so a second pass over the arguments needs its own copy,
    // ended on every way out.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return std::string();
    }
    // n leaves out the closing zero byte: 255 characters still fit in small, 256 need the second
    // pass with n + 1 bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(copy);
        return std::string(small, static_cast<size_t>(n));
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

// The whole text must be one number, with only spaces (no tabs) around it. Overflow gives nothing,
// while underflow gives a zero with the text's sign.
std::optional<double> parseFloat(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    const NumberSpan span = scanNumber(s, i);
    if (!span.found || span.incompleteExponent) return std::nullopt;
    size_t j = span.end;
    while (j < s.size() && s[j] == ' ') ++j;
    if (j != s.size()) return std::nullopt;
    double value = 0;
    if (convertSpan(s.substr(i, span.end - i), value) == Range::Overflow) return std::nullopt;
    return value;
}

std::optional<float> parseFloatToSingle(std::string_view s)
{
    // At most 15 digits and their power of ten are exact doubles, so their quotient is the
    // correctly rounded double of the text, which is what from_chars gives.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const size_t n = s.size();
    size_t i = 0;
    const bool negative = n > 0 && s[0] == '-';
    if (negative) ++i;
    unsigned long long mantissa = 0;
    int digits = 0, fraction = 0;
    const size_t intStart = i;
    // More than 19 digits may wrap mantissa, which does no harm: plain is then false and the value
    // is discarded.
    for (; i < n && isDigit(s[i]); ++i, ++digits) mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
    bool plain = i > intStart && digits <= 15;
    if (plain && i < n && s[i] == '.') {
        const size_t fracStart = ++i;
        for (; i < n && isDigit(s[i]) && digits <= 15; ++i, ++digits, ++fraction)
            mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
        plain = i > fracStart;
    }
    // For "-12.345" mantissa is 12345 and fraction 3, giving 12345 / 1000 negated. At least one
    // digit stands before the point, so fraction is at most 14 here. Other forms, such as "+1",
    // ".5", "1e5" or a 16th digit, go through parseFloat.
    if (plain && i == n && digits <= 15) {
        const double v = static_cast<double>(mantissa) / powersOfTen[fraction];
        return static_cast<float>(negative ? -v : v);
    }
    const std::optional<double> d = parseFloat(s);
    if (!d) return std::nullopt;
    return static_cast<float>(*d);
}

// Lenient counterpart of parseFloat: leading white space and anything after the number are
// ignored, so "12abc" gives 12. Text without a number gives 0, and overflow gives a signed
// infinity.
double readNumberPrefix(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && isCSpace(s[i])) ++i;
    const NumberSpan span = scanNumber(s, i);
    if (!span.found) return 0.0;
    double value = 0;
    convertSpan(s.substr(i, span.end - i), value);
    return value;
}

namespace {

// One "%d" of sscanf: white space skipped, a sign, at least one digit. Saturates at the int range.
bool scanInt(std::string_view s, size_t& i, int& out)
{
    // Works on a copy of the position, so i and out stay unchanged when there is no number.
    size_t p = i;
    while (p < s.size() && isCSpace(s[p])) ++p;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    if (p >= s.size() || !isDigit(s[p])) return false;
    long long value = 0;
    for (; p < s.size() && isDigit(s[p]); ++p) {
        // Past 2147483648 further digits are consumed but no longer added, so value stays far
        // inside long long: "99999999999" stops at 9999999999 and is then cut to INT_MAX.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (s[p] - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    out = static_cast<int>(value);
    i = p;
    return true;
}

}  // namespace

// "12:30" gives 12, ':' and 30. The separator may be any single character, and scanning stops at
// the first part that is missing, leaving the later fields as ClockScan initialises them.
ClockScan scanClock(std::string_view s)
{
    ClockScan scan;
    size_t i = 0;
    if (!scanInt(s, i, scan.hours)) return scan;
    if (i >= s.size()) return scan;
    scan.separator = s[i++];
    scan.separatorRead = true;
    scanInt(s, i, scan.minutes);
    return scan;
}

void appendFixed3(std::string& out, float v)
{
    const double d = v;
    // Below 1e15 the scaled value stays under 1e18, which fits n; larger values, infinities and
    // NaN are left to printf.
    if (!std::isfinite(d) || std::fabs(d) >= 1e15) {
        out += format("%1.3f", d);
        return;
    }
    // A float times 1000 is exact in a double, so ties are real ones: 0.0625 becomes 62.5, then
    // 62, and is written "0.062".
    const double scaled = std::nearbyint(std::fabs(d) * 1000.0);  // ties to even
    unsigned long long n = static_cast<unsigned long long>(scaled);
    char digits[32];
    char* end = digits + sizeof digits;
    char* p = end;
    for (int i = 0; i < 3; ++i) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    *--p = '.';
    // Digits are filled in from the back; do-while writes the "0" before the point even when
    // nothing is left of n.
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    // Taken from d rather than the rounded number, so -0.0001 gives "-0.000", as printf does.
    if (std::signbit(d)) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

// Folds only A to Z; bytes of non-ASCII letters must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && equalsNoCase(s.substr(s.size() - end.size()), end);
}

std::string withExtension(const std::string& path, std::string_view ext)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A point in a directory name does not count: "/maps.kml/track" still gets ".kml" added, while
    // "track.KML" stays as it is.
    if (dot != std::string::npos && dot >= nameStart && equalsNoCase(std::string_view(path).substr(dot), ext))
        return path;
    return path + std::string(ext);
}

size_t utf8PrefixLength(std::string_view s, size_t limit)
{
    if (s.size() <= limit) return s.size();
    // s[n] is the first byte left out. While it is a continuation byte the cut would split a
    // character, so n moves back: a two-byte character with limit 1 gives 0.
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

std::string_view trimBlanksAndControls(std::string_view s)
{
    // The casts to unsigned char keep UTF-8 bytes from 0x80 up from comparing as negative and
    // being trimmed where char is signed.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

}  // namespace korvane::text
