#pragma once
// Calendar dates and instants in UTC. An instant is seconds since 1970-01-01T00:00:00Z held in
// a double (whole seconds are exact for any date a flight can have); dates are proleptic
// Gregorian.

#include <optional>
#include <string>
#include <string_view>

namespace korvane::utc {

struct Date {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..days of that month
    friend bool operator==(const Date& a, const Date& b)
    {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
    friend bool operator!=(const Date& a, const Date& b) { return !(a == b); }
};

// Exactly "YYYY-MM-DD" with a date that exists (2012-02-30 does not), years 1000..9999.
std::optional<Date> parseIsoDate(std::string_view text);
// Exactly "YYYYMMDD", the form of FOV record dates, with the same rules.
std::optional<Date> parseCompactDate(std::string_view text);
std::string isoDateText(const Date& date);  // "2012-08-15"

int daysInMonth(int year, int month);
// Days since 1970-01-01 (negative before it) and back.
long long daysFromCivil(const Date& date);
Date civilFromDays(long long days);

// Seconds since the epoch of the date's midnight.
double midnight(const Date& date);
// "2012-08-15T14:07:00Z": the instant rounded to the nearest whole second.
std::string isoInstantText(double seconds);
// "14:07:00", rounded the same way.
std::string clockText(double seconds);

// A FOV record's "YYYYMMDD" and "HH:MM:SS" as an instant; nullopt when either is malformed.
std::optional<double> instantFromFov(const char* date, const char* time);

}  // namespace korvane::utc
