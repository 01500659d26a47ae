#include "satellite/reader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "input_file.h"
#include "text.h"

namespace korvane::satellite {

namespace {

constexpr int headerLines = 6;
constexpr size_t maxLineLength = 1 << 16;  // longer lines are no records

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One record line taken apart: the stamp and its values.
struct Record {
    std::string_view stamp;
    float values[8];
};

// YYYYMMDDTHHMMSS.sssZ with digits where digits stand: the stamp goes into the document as it
// is, so nothing else may pass.
bool isStamp(std::string_view s)
{
    static constexpr char form[] = "99999999T999999.999Z";
    if (s.size() != sizeof form - 1) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (form[i] == '9' ? (s[i] < '0' || s[i] > '9') : s[i] != form[i]) return false;
    }
    return true;
}

enum class LineKind { Blank, Record, Broken };

LineKind parseRecordLine(std::string_view line, int values, Record& rec)
{
    size_t i = 0;
    auto token = [&]() {
        while (i < line.size() && isBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        return line.substr(start, i - start);
    };
    rec.stamp = token();
    if (rec.stamp.empty()) return LineKind::Blank;
    if (!isStamp(rec.stamp)) return LineKind::Broken;
    for (int v = 0; v < values; ++v) {
        const std::string_view tok = token();
        const std::optional<double> d = text::parseFloat(tok);
        if (tok.empty() || !d) return LineKind::Broken;
        rec.values[v] = static_cast<float>(*d);
        if (!std::isfinite(rec.values[v])) return LineKind::Broken;  // 1e39 is no position
    }
    if (!token().empty()) return LineKind::Broken;  // more values than the layout has
    return LineKind::Record;
}

// Calls onRecord for every record of the window, in file order. A last line without a line
// break is read like the others.
bool forEachRecord(const std::string& path, FovLayout layout, const TimeWindow& window, ReadStats& stats,
                   const std::function<void(const Record&)>& onRecord)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fopenRegularFile(path), &std::fclose);
    if (!file) return false;
    const int values = valueCount(layout);
    std::vector<char> buffer(1 << 20);
    std::string carry;  // a line that runs over the end of a buffer
    bool carryTooLong = false;
    long long lineNumber = 0;

    auto handleLine = [&](std::string_view line, bool tooLong) {
        ++lineNumber;
        if (lineNumber <= headerLines) return;
        if (tooLong) {
            ++stats.skippedLines;
            return;
        }
        Record rec;
        switch (parseRecordLine(line, values, rec)) {
        case LineKind::Blank:
            return;
        case LineKind::Broken:
            ++stats.skippedLines;
            return;
        case LineKind::Record:
            break;
        }
        if (rec.stamp < window.start || rec.stamp > window.stop) return;
        ++stats.inWindow;
        onRecord(rec);
    };

    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        std::string_view chunk(buffer.data(), n);
        size_t start = 0;
        for (size_t nl; (nl = chunk.find('\n', start)) != std::string_view::npos; start = nl + 1) {
            std::string_view piece = chunk.substr(start, nl - start);
            if (!carry.empty() || carryTooLong) {
                if (!carryTooLong) carry.append(piece);
                handleLine(carry, carryTooLong || carry.size() > maxLineLength);
                carry.clear();
                carryTooLong = false;
            } else {
                handleLine(piece, piece.size() > maxLineLength);
            }
        }
        if (!carryTooLong) {
            carry.append(chunk.substr(start));
            if (carry.size() > maxLineLength) {
                carry.clear();
                carryTooLong = true;
            }
        }
    }
    if (!carry.empty() || carryTooLong) handleLine(carry, carryTooLong);
    return true;
}

void storeTime(std::array<char, 9>& out, std::string_view hhmmss)
{
    const char s[9] = {hhmmss[0], hhmmss[1], ':', hhmmss[2], hhmmss[3], ':', hhmmss[4], hhmmss[5], '\0'};
    std::memcpy(out.data(), s, 9);
}

// The first three digits after the point, padded with zeros: ".5Z" gives "500".
void storeFraction(std::array<char, 4>& out, std::string_view afterPoint)
{
    size_t i = 0;
    for (; i < 3 && i < afterPoint.size() && afterPoint[i] >= '0' && afterPoint[i] <= '9'; ++i) out[i] = afterPoint[i];
    for (; i < 3; ++i) out[i] = '0';
    out[3] = '\0';
}

float value(const Record& rec, int column) { return column == 0 ? 0.0f : rec.values[column - 1]; }

}  // namespace

std::string fovWindowText(const std::string& date, const std::string& time) { return date + "T" + time + "00.000Z"; }

void FovSeries::resize(int n)
{
    count = n;
    dates.assign(static_cast<size_t>(n), {});
    times.assign(static_cast<size_t>(n), {});
    fractions.assign(static_cast<size_t>(n), {'0', '0', '0', '\0'});
    for (int r = 0; r < 3; ++r) {
        lat[r].assign(static_cast<size_t>(n), 0.0f);
        lon[r].assign(static_cast<size_t>(n), 0.0f);
    }
}

bool countFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, ReadStats& stats)
{
    stats = ReadStats();
    return forEachRecord(path, layout, window, stats, [](const Record&) {});
}

bool readFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap& columns,
                    FovSeries& series)
{
    ReadStats stats;
    int next = 0;
    const ColumnPair pairs[3] = {columns.edgeA, columns.track, columns.edgeB};
    const bool opened = forEachRecord(path, layout, window, stats, [&](const Record& rec) {
        if (next >= series.count) return;  // the file changed between the passes
        const size_t i = static_cast<size_t>(next++);
        const size_t t = rec.stamp.find('T');
        std::memcpy(series.dates[i].data(), rec.stamp.data(), 8);
        series.dates[i][8] = '\0';
        storeTime(series.times[i], rec.stamp.substr(t + 1, 6));
        storeFraction(series.fractions[i], rec.stamp.substr(rec.stamp.find('.', t) + 1));
        for (int r = 0; r < 3; ++r) {
            series.lat[r][i] = value(rec, pairs[r].lat);
            series.lon[r][i] = value(rec, pairs[r].lon);
        }
    });
    if (next < series.count) series.count = next;
    return opened;
}

}  // namespace korvane::satellite
