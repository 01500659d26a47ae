#pragma once
// Reading a FOV prediction file for a time window. After six header lines every line is one
// record: a time stamp (20120815T123456.000Z) and 2, 6 or 8 numbers, separated by blanks.
// Both passes, counting and reading, use the same line rule, so they always agree; a record
// line that breaks the rule is skipped by both and counted as skipped.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "satellite/names.h"

namespace korvane::satellite {

// "%sT%s00.000Z" of a date (YYYYMMDD) and a time (HHMM).
std::string fovWindowText(const std::string& date, const std::string& time);

struct TimeWindow {
    std::string start, stop;  // records with start <= stamp <= stop, compared byte-wise
};

// The records of one file inside the window, in file order. Positions are decimal degrees in
// single precision; row index 0 = swath edge A, 1 = ground track, 2 = swath edge B.
struct FovSeries {
    enum Row { edgeA = 0, track = 1, edgeB = 2 };
    int count = 0;
    std::vector<std::array<char, 9>> dates;  // "YYYYMMDD"
    std::vector<std::array<char, 9>> times;  // "HH:MM:SS"
    std::vector<std::array<char, 4>> fractions;  // the stamp's fraction of a second: "000"..."999"
    std::array<std::vector<float>, 3> lat, lon;

    void resize(int n);
};

struct ReadStats {
    long long inWindow = 0;      // records inside the window
    long long skippedLines = 0;  // record lines that break the rule (any time)
};

// Counts the records of the window; false when the file cannot be opened (no message).
bool countFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, ReadStats& stats);

// Fills series (sized by the count) with the window's records, mapped by columns.
bool readFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap& columns,
                    FovSeries& series);

}  // namespace korvane::satellite
