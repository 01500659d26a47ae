#pragma once
// Reading a FOV prediction file for a time window. After six header lines every line is one
// record: a time stamp (20120815T123456.000Z) and 2, 6 or 8 numbers, separated by blanks.
// A record line that breaks the rule is skipped and counted as skipped; a last line without
// a line break is read like the others.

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
    std::vector<std::array<char, 9>> dates;      // "YYYYMMDD"
    std::vector<std::array<char, 9>> times;      // "HH:MM:SS"
    std::vector<std::array<char, 4>> fractions;  // the stamp's fraction of a second: "000"..."999"
    std::array<std::vector<float>, 3> lat, lon;

    void resize(int n);
};

struct ReadStats {
    long long inWindow = 0;      // records inside the window
    long long skippedLines = 0;  // record lines that break the rule (any time)
};

// Reads the records of the window into series (resized to them), in one pass over the file
// on threads workers (0: as many as suit the machine); stats tells how many there were and
// how many record lines broke the rule. Only a regular file is read; false when the path is
// none or cannot be opened (no message).
bool readFovFile(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap& columns,
                 FovSeries& series, ReadStats& stats, int threads = 0);

namespace detail {
// readFovFile with the file split into blocks of blockBytes, for the tests of the splitting.
bool readFovFileInBlocks(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap& columns,
                         FovSeries& series, ReadStats& stats, int threads, long blockBytes);
}  // namespace detail

// Counts the records of the window; false when the file cannot be opened (no message).
bool countFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, ReadStats& stats);

// Fills series with the window's records, mapped by columns (readFovFile without the counts).
bool readFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap& columns,
                    FovSeries& series);

}  // namespace korvane::satellite
