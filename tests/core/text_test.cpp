/*
 * Pins down the text helpers: strict number parsing, lenient reading of number and clock prefixes,
 * printf-style output, trimming and the check of a name's ending. Several tests walk a table of
 * inputs and expected results, while appendFixed3 and parseFloatToSingle are compared with
 * snprintf and parseFloat over edge cases and seeded pseudo-random input, so that a failure can be
 * repeated. One test switches the process-wide LC_NUMERIC locale and puts it back at its end,
 * because other tests here print and parse numbers in the same process.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace korvane::text {
namespace {

// value is compared only where ok is true; the 0 in rejected rows is a filler.
struct FloatCase {
    const char* text;
    bool ok;
    double value;
};

TEST(ParseFloat, AcceptsThePlatformFormAndNothingElse)
{
    const FloatCase cases[] = {
        {"45.5", true, 45.5},   {" 45.5 ", true, 45.5}, {"-90", true, -90},  {"+3", true, 3},
        {".5", true, 0.5},      {"5.", true, 5},        {"1e3", true, 1000}, {"1E-2", true, 0.01},
        {"-2.5e+1", true, -25}, {"   0   ", true, 0},   {"1e-999", true, 0}, {"007", true, 7},
        {"", false, 0},         {" ", false, 0},        {"abc", false, 0},   {"1,5", false, 0},
        {"1e", false, 0},       {"1e+", false, 0},      {"inf", false, 0},   {"nan", false, 0},
        {"0x10", false, 0},     {"45.5x", false, 0},    {"\t45", false, 0},  {"45\t", false, 0},
        {"--1", false, 0},      {".", false, 0},        {"+", false, 0},     {"1e999", false, 0},
        {"4 5", false, 0},      {"+37_30.0", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = parseFloat(c.text);
        // This has to be an ASSERT: it leaves the test before *v could read an empty optional.
        ASSERT_EQ(v.has_value(), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
}

TEST(ParseFloat, ConversionErrorCarriesThePlatformMessage)
{
    EXPECT_DOUBLE_EQ(*parseFloat(" 12 "), 12);
    EXPECT_STREQ(ConversionError("ten").what(), "'ten' is not a valid floating point value");
}

// Switches LC_NUMERIC to a German locale (decimal comma), compiling one into a temporary
// folder when the system has none.
bool useGermanNumbers()
{
    // setlocale returns null and changes nothing when the locale is not installed, so the fallback
    // starts from the old state.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
    const std::string dir = ::testing::TempDir() + "korvane-locales";
    const std::string cmd =
        "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    // A non-zero status covers both a failed mkdir and a missing or failing localedef; the caller
    // then skips its test.
    if (std::system(cmd.c_str()) != 0) return false;
    ::setenv("LOCPATH", dir.c_str(), 1);
    // glibc looks in LOCPATH when it loads a locale, so the second attempt works only after the
    // variable is set.
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(Numbers, IgnoreTheUsersLocale)
{
    // A Qt program runs with the user's locale; cells are read and written with a point.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!useGermanNumbers()) GTEST_SKIP() << "no German locale can be made here";
    // Proves that printf really writes a comma now. Without this, the checks below would pass even
    // if the helpers followed the locale.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale did not switch the decimal separator";
    EXPECT_DOUBLE_EQ(*parseFloat("37.5"), 37.5);
    EXPECT_FALSE(parseFloat("37,5"));
    EXPECT_DOUBLE_EQ(readNumberPrefix("37.5"), 37.5);
    EXPECT_EQ(format("%.2f", 1.5), "1.50");
    EXPECT_EQ(format("%.3f|%d", -0.5, 7), "-0.500|7");
    // saved is a copy, because the string setlocale returns may be overwritten by later calls.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ReadNumberPrefix, StopsAtTheFirstCharacterThatCannotContinue)
{
    // An exponent counts only with digits behind it: "1e5x" gives 100000, but "1e" and "1e+" give
    // 1. Where no number starts at all, as in "+-3" or "- 45", the result is 0 and not an error.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"37.5abc", 37.5}, {"abc", 0},   {"  -12_30", -12}, {"1e5x", 1e5},   {"1e", 1},     {"1e+", 1},
        {"+-3", 0},        {"\t\n7", 7}, {".5", 0.5},       {"-.25", -0.25}, {"nan", 0},    {"inf", 0},
        {"0x1p3", 0},      {"", 0},      {"- 45", 0},       {"north", 0},    {"45 30", 45}, {"12.34.56", 12.34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(readNumberPrefix(c.text), c.value);
    }
    // Overflow gives infinity here, while parseFloat rejects the same "1e999". Underflow gives 0
    // in both.
    EXPECT_TRUE(std::isinf(readNumberPrefix("1e999")));
    EXPECT_EQ(readNumberPrefix("1e-999"), 0.0);
}

TEST(ScanClock, ReadsLikePercentDPercentCPercentD)
{
    // Reading stops at the first part that does not match, and the parts after it stay 0. "12"
    // yields hours 12 with no separator; "+:5" has no digits for the hours, so the 5 is never
    // reached. Hours beyond the int range are clamped to its ends.
    const struct {
        const char* text;
        int hours;
        bool sepRead;
        char sep;
        int minutes;
    } cases[] = {
        {"08:60", 8, true, ':', 60},
        {"8.5", 8, true, '.', 5},
        {"23:30", 23, true, ':', 30},
        {"Enter_initial_value_here", 0, false, ':', 0},
        {"12", 12, false, ':', 0},
        {" 7: 15", 7, true, ':', 15},
        {"7 : 15", 7, true, ' ', 0},  // the blank is the separator, ':' is no number
        {"-3:-4", -3, true, ':', -4},
        {"10:30 and more", 10, true, ':', 30},
        {"99999999999:5", 2147483647, true, ':', 5},
        {"-99999999999:5", -2147483647 - 1, true, ':', 5},
        {"", 0, false, ':', 0},
        {"+:5", 0, false, ':', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ClockScan s = scanClock(c.text);
        EXPECT_EQ(s.hours, c.hours);
        EXPECT_EQ(s.separatorRead, c.sepRead);
        // Without a separator in the input, the sep column is a filler and says nothing about the
        // field's content.
        if (c.sepRead) {
            EXPECT_EQ(s.separator, c.sep);
        }
        EXPECT_EQ(s.minutes, c.minutes);
    }
}

TEST(Format, MatchesSnprintfIncludingTiesAndLongOutput)
{
    // Exact halves round to even, as printf does.
    EXPECT_EQ(format("%.2f", 0.125), "0.12");
    EXPECT_EQ(format("%.0f", 2.5), "2");
    EXPECT_EQ(format("%.0f", 3.5), "4");
    EXPECT_EQ(format("%02d:%02d", 5, 7), "05:07");
    // The result has 1002 characters, so output cut to a small fixed buffer would show up here.
    const std::string big(1000, 'x');
    EXPECT_EQ(format("<%s>", big.c_str()), "<" + big + ">");
}

TEST(Format, Fixed3EqualsSnprintfForEveryKindOfFloat)
{
    // Widening a float to double is exact, so snprintf rounds the very value that appendFixed3
    // receives.
    auto reference = [](float v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%1.3f", static_cast<double>(v));
        return std::string(buf);
    };
    auto check = [&](float v) {
        std::string mine;
        appendFixed3(mine, v);
        // Inside a lambda, ASSERT_EQ returns from the lambda only; the loops below go on and
        // report further mismatches.
        ASSERT_EQ(mine, reference(v)) << std::hexfloat << v;
    };
    // Exact ties: odd multiples of 1/16 end in 5 at the fourth decimal.
    for (int k = -4000; k <= 4000; ++k) check(static_cast<float>(k) / 16.0f);
    EXPECT_EQ(reference(0.0625f), "0.062");  // the tie rounds to even
    // Random bit patterns (every exponent, subnormals, NaN and infinities) and coordinates.
    std::mt19937 rng(7);
    // Each round checks two values: one from raw bits, which is mostly far outside any coordinate,
    // and one between -180 and 180. memcpy turns the bits into a float without breaking the
    // aliasing rules.
    for (int i = 0; i < 300000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(rng());
        float v;
        std::memcpy(&v, &bits, sizeof v);
        check(v);
        check(std::uniform_real_distribution<float>(-180.0f, 180.0f)(rng));
    }
    // These touch signs and carries: -0.0004 prints as "-0.000" with its sign kept, and 999.9995f
    // is stored slightly above that value, so it carries through every digit to "1000.000".
    for (float v : {0.0f, -0.0f, -0.0004f, -0.0005f, 0.0005f, 999.9995f, 1e15f, -1e15f, 123456789.0f}) check(v);
}

TEST(Trim, RemovesBlanksAndControlsAtBothEnds)
{
    EXPECT_EQ(trimBlanksAndControls("  \t a b \r\n"), "a b");
    EXPECT_EQ(trimBlanksAndControls(" \x01\x1f "), "");
    EXPECT_EQ(trimBlanksAndControls("\xc3\xa9"), "\xc3\xa9");  // UTF-8 bytes stay
}

}  // namespace
}  // namespace korvane::text

namespace korvane::text {
namespace {

// The short road for plain decimals gives what parseFloat rounded to a float gives.
TEST(Text, ParseFloatToSingleAgreesWithParseFloat)
{
    // Going through double and then to float is the definition of the right answer, including its
    // second rounding.
    auto expected = [](const std::string& t) -> std::optional<float> {
        const std::optional<double> d = parseFloat(t);
        if (!d) return std::nullopt;
        return static_cast<float>(*d);
    };
    auto same = [](std::optional<float> a, std::optional<float> b) {
        // Two rejections agree, a rejection and a number do not. The return also guards the
        // dereferences below.
        if (!a || !b) return !a && !b;
        return std::memcmp(&*a, &*b, sizeof(float)) == 0;  // -0 and 0 differ
    };
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and goes to the even
    // one, 16777216. The long digit strings lie on both sides of what a double can hold exactly,
    // and others differ only in sign, leading zeros or a missing digit before or after the point.
    const char* fixed[] = {"0",
                           "-0",
                           "-0.0000",
                           "0.0000",
                           "12.5",
                           "-179.9999",
                           "90.0000",
                           "16777217",
                           "16777219",
                           "0.1",
                           "123456789012345",
                           "1234567890123456",
                           "0.000000000000001",
                           "9999999999999999",
                           "12.",
                           ".5",
                           "+5",
                           "1e5",
                           "1e39",
                           "-",
                           "",
                           "1.2.3",
                           "12a",
                           "3.4028235677973366e38",
                           "340282356779733661637539395458142568448",
                           "00000000000000012.5"};
    for (const char* t : fixed) EXPECT_TRUE(same(parseFloatToSingle(t), expected(t))) << t;
    unsigned long long seed = 12345;
    // A linear congruential generator with a fixed start; unsigned overflow wraps by definition.
    auto next = [&]() { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
    for (int k = 0; k < 300000; ++k) {
        std::string t = next() % 2 ? "-" : "";
        const int intDigits = 1 + static_cast<int>(next() % 9), fracDigits = static_cast<int>(next() % 10);
        // Digits come from the upper bits, because the low bits of such a generator repeat in
        // short cycles.
        for (int d = 0; d < intDigits; ++d) t += static_cast<char>('0' + (next() >> 33) % 10);
        if (fracDigits) t += '.';
        for (int d = 0; d < fracDigits; ++d) t += static_cast<char>('0' + (next() >> 33) % 10);
        ASSERT_TRUE(same(parseFloatToSingle(t), expected(t))) << t;
    }
    // Halfway between two floats, as a decimal: the double is exact, the float rounds to even.
    for (unsigned m = (1u << 24) + 1; m < (1u << 24) + 200; m += 2) {
        const std::string t = std::to_string(m) + ".0";
        EXPECT_TRUE(same(parseFloatToSingle(t), expected(t))) << t;
    }
}

TEST(Text, EndsWithNoCaseIgnoresOnlyAsciiLetterCase)
{
    struct Case {
        const char* s;
        const char* end;
        bool ends;
    };
    // A text shorter than the ending does not match, an empty ending matches the empty text, and a
    // trailing blank is not ignored.
    const Case cases[] = {{"route.KML", ".kml", true},
                          {"route.kml", ".kml", true},
                          {"kml", ".kml", false},
                          {"route.kmz", ".kml", false},
                          {"", "", true},
                          {"a.gpx ", ".gpx", false}};
    for (const Case& c : cases) EXPECT_EQ(endsWithNoCase(c.s, c.end), c.ends) << c.s << " / " << c.end;
}

}  // namespace
}  // namespace korvane::text
