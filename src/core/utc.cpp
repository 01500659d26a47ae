/*
 * Converts between calendar or clock texts and seconds since 1970 in UTC. Parsing goes through
 * digits, which reads fixed-width number fields, and then checked, which turns away dates that do
 * not exist. Printing an instant goes through split, which rounds once and then cuts the count
 * into a date and a time of day. Both directions rest on the integer day count of daysFromCivil
 * and civilFromDays, and no result depends on an earlier call.
 */
#include "utc.h"

#include <cmath>
#include <cstdio>

namespace korvane::utc {

namespace {

// On failure value may hold a partial number, so callers use it only after true. A sign or a blank
// fails like any other non-digit.
bool digits(std::string_view s, size_t from, size_t n, int& value)
{
    value = 0;
    for (size_t i = from; i < from + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

std::optional<Date> checked(int y, int m, int d)
{
    if (y < 1000 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
    return Date{y, m, d};
}

struct Parts {
    Date date;
    int hours, minutes, seconds;
};

Parts split(double seconds)
{
    // Rounding comes before the split so that a carry reaches every field: 59.6 becomes 60 and
    // shows as 00:01:00, not as second 60.
    const long long whole = std::llround(seconds);
    long long days = whole / 86400, rest = whole % 86400;
    // Integer division truncates toward zero, so an instant before 1970 leaves a negative rest: -1
    // gives day 0, rest -1, corrected to day -1, rest 86399 (23:59:59).
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return {civilFromDays(days), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

}  // namespace

std::optional<Date> parseIsoDate(std::string_view t)
{
    int y, m, d;
    // The length test must stay first, since it makes t[4] and t[7] valid to read.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !digits(t, 0, 4, y) || !digits(t, 5, 2, m) ||
        !digits(t, 8, 2, d))
        return std::nullopt;
    return checked(y, m, d);
}

std::optional<Date> parseCompactDate(std::string_view t)
{
    int y, m, d;
    if (t.size() != 8 || !digits(t, 0, 4, y) || !digits(t, 4, 2, m) || !digits(t, 6, 2, d)) return std::nullopt;
    return checked(y, m, d);
}

std::string isoDateText(const Date& date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The civil-calendar conversions of H. Hinnant's "chrono-Compatible Low-Level Date Algorithms".
long long daysFromCivil(const Date& date)
{
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes y 1969, era
    // 4, yoe 369, mp 10, doy 306, doe 135080, and the sum is 0.
    const long long y = date.month <= 2 ? date.year - 1 : date.year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (date.month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date civilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460, a 29 February, gives 1459 / 365 =
    // 3; plain division would give 4, the next year.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return Date{static_cast<int>(y), m, d};
}

double midnight(const Date& date) { return static_cast<double>(daysFromCivil(date)) * 86400.0; }

std::string isoInstantText(double seconds)
{
    const Parts p = split(seconds);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.date.year, p.date.month, p.date.day, p.hours,
                  p.minutes, p.seconds);
    return buf;
}

std::string clockText(double seconds)
{
    const Parts p = split(seconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hours, p.minutes, p.seconds);
    return buf;
}

std::optional<double> instantFromFov(const char* date, const char* time)
{
    const std::optional<Date> d = parseCompactDate(std::string_view(date));
    const std::string_view t(time);
    int h, m, s;
    // Hour 24 and second 60 are accepted, and the sum below carries them into the next day:
    // 24:00:00 is the following midnight.
    if (!d || t.size() != 8 || t[2] != ':' || t[5] != ':' || !digits(t, 0, 2, h) || !digits(t, 3, 2, m) ||
        !digits(t, 6, 2, s) || h > 24 || m > 59 || s > 60)
        return std::nullopt;
    return midnight(*d) + h * 3600.0 + m * 60.0 + s;
}

}  // namespace korvane::utc
