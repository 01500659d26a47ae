#include "satellite/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "input_file.h"
#include "parallel.h"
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
        const std::optional<float> f = text::parseFloatToSingle(tok);
        if (tok.empty() || !f) return LineKind::Broken;
        rec.values[v] = *f;
        if (!std::isfinite(rec.values[v])) return LineKind::Broken;  // 1e39 is no position
    }
    if (!token().empty()) return LineKind::Broken;  // more values than the layout has
    return LineKind::Record;
}

// Reads len bytes at offset (fewer at the end of the file); what was read.
size_t readAt(int fd, char* into, size_t len, off_t offset)
{
    size_t done = 0;
    while (done < len) {
        const ssize_t n = ::pread(fd, into + done, len - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// The offset just after the header's last line break; the file's size when it has no more.
off_t recordsBegin(int fd, off_t size)
{
    char buf[1 << 16];
    int lines = 0;
    for (off_t at = 0; at < size;) {
        const size_t n = readAt(fd, buf, sizeof buf, at);
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i)
            if (buf[i] == '\n' && ++lines == headerLines) return at + static_cast<off_t>(i) + 1;
        at += static_cast<off_t>(n);
    }
    return size;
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

// The record lines of a regular file read in one pass: the lines are split into blocks by
// where they start, each block's lines are counted and parsed on its own (on any thread), its
// records stored from the first index the counts give it, and the blocks joined in order.
class FovFileReader {
public:
    FovFileReader(int fd, off_t size, FovLayout layout, const TimeWindow& window, const ColumnMap* columns,
                  FovSeries* series)
        : fd_(fd), size_(size), values_(valueCount(layout)), window_(window), series_(series)
    {
        if (columns) pairs_ = {columns->edgeA, columns->track, columns->edgeB};
    }

    // blockBytes 0: blocks of 64 KiB to 8 MiB, about four per thread so that uneven ones
    // even out.
    void read(int threads, off_t blockBytes, ReadStats& stats)
    {
        begin_ = recordsBegin(fd_, size_);
        const off_t bytes = size_ - begin_;
        const off_t perThread = bytes / (4 * std::max(threads, 1));
        blockSize_ = blockBytes > 0 ? blockBytes : std::clamp<off_t>(perThread, 64 << 10, 8 << 20);
        const size_t blocks = bytes <= 0 ? 0 : static_cast<size_t>((bytes + blockSize_ - 1) / blockSize_);
        blocks_.assign(blocks, Block());
        const int workers = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), blocks));

        if (series_) each(workers, [this](Block& b, size_t k, std::vector<char>& buf) { countCandidates(b, k, buf); });
        long long lines = 0;
        for (Block& b : blocks_) {
            b.first = lines;
            lines += b.lines;
        }
        if (series_) {
            // At most as many records as such lines; the int count of the series bounds both.
            const int room = static_cast<int>(std::min<long long>(lines, std::numeric_limits<int>::max()));
            series_->resize(room);
            for (Block& b : blocks_) {
                b.first = std::min<long long>(b.first, room);
                b.lines = std::min<long long>(b.lines, room - b.first);
            }
        }
        each(workers, [this](Block& b, size_t k, std::vector<char>& buf) { parseLines(b, k, buf); });

        stats = ReadStats();
        long long stored = 0;
        for (Block& b : blocks_) {
            stats.inWindow += b.inWindow;
            stats.skippedLines += b.skipped;
            if (series_ && b.stored > 0 && b.first != stored) moveRecords(b.first, stored, b.stored);
            stored += b.stored;
        }
        if (series_) shrink(static_cast<int>(stored));
    }

private:
    struct Block {
        long long lines = 0;  // lines that start in the block with a stamp of the window
        long long first = 0;  // index of its first record in the series
        long long stored = 0;
        long long inWindow = 0;  // records of the window, stored or not
        long long skipped = 0;
    };

    off_t blockStart(size_t k) const { return begin_ + static_cast<off_t>(k) * blockSize_; }
    off_t blockEnd(size_t k) const { return std::min(size_, blockStart(k) + blockSize_); }

    // Runs work over every block, the blocks shared out among workers threads, each with a
    // buffer of its own.
    template <class Work> void each(int workers, Work work)
    {
        std::atomic<size_t> next{0};
        runOnThreads(workers, [&](int) {
            std::vector<char> buf;
            for (size_t k; (k = next.fetch_add(1)) < blocks_.size();) work(blocks_[k], k, buf);
        });
    }

    // Calls onLine(line, tooLong) for every line that starts in block k. A line starts at the
    // records' beginning and after every line break before the end of the file.
    template <class OnLine> void eachLine(size_t k, std::vector<char>& buf, OnLine onLine)
    {
        const off_t from = blockStart(k) - 1, end = blockEnd(k);
        // The block's last line may run on past its end by up to the longest record line.
        const off_t to = std::min<off_t>(size_, end + static_cast<off_t>(maxLineLength) + 1);
        buf.resize(static_cast<size_t>(to - from));
        const size_t n = readAt(fd_, buf.data(), buf.size(), from);
        const char* data = buf.data();
        const bool toEndOfFile = from + static_cast<off_t>(n) >= size_;
        size_t at = 0;
        // The block's lines start after the line breaks at data[0 .. end - from - 1).
        const size_t lastStart = static_cast<size_t>(std::min<off_t>(end - from - 1, static_cast<off_t>(n)));
        for (;;) {
            const void* nl = at < lastStart ? std::memchr(data + at, '\n', lastStart - at) : nullptr;
            if (!nl) break;
            const size_t start = static_cast<size_t>(static_cast<const char*>(nl) - data) + 1;
            if (start >= n) break;  // a line break at the very end of the file starts nothing
            const void* stop = std::memchr(data + start, '\n', n - start);
            const size_t lineEnd = stop ? static_cast<size_t>(static_cast<const char*>(stop) - data) : n;
            const bool complete = stop || toEndOfFile;  // else longer than the longest record line
            onLine(std::string_view(data + start, lineEnd - start), !complete);
            at = lineEnd;
        }
    }

    // The room a block needs: its lines whose stamp lies in the window (their values are read
    // later), so that blank, broken or other lines cost no memory.
    void countCandidates(Block& b, size_t k, std::vector<char>& buf)
    {
        eachLine(k, buf, [&](std::string_view line, bool tooLong) {
            if (tooLong || line.size() > maxLineLength) return;
            size_t i = 0;
            while (i < line.size() && isBlank(line[i])) ++i;
            size_t e = i;
            while (e < line.size() && !isBlank(line[e])) ++e;
            const std::string_view stamp = line.substr(i, e - i);
            if (isStamp(stamp) && stamp >= window_.start && stamp <= window_.stop) ++b.lines;
        });
    }

    void parseLines(Block& b, size_t k, std::vector<char>& buf)
    {
        eachLine(k, buf, [&](std::string_view line, bool tooLong) { handleLine(b, line, tooLong); });
    }

    void handleLine(Block& b, std::string_view line, bool tooLong)
    {
        if (tooLong || line.size() > maxLineLength) {
            ++b.skipped;
            return;
        }
        Record rec;
        switch (parseRecordLine(line, values_, rec)) {
        case LineKind::Blank:
            return;
        case LineKind::Broken:
            ++b.skipped;
            return;
        case LineKind::Record:
            break;
        }
        if (rec.stamp < window_.start || rec.stamp > window_.stop) return;
        ++b.inWindow;
        // A file that changed between counting and parsing can hold more records than counted.
        if (!series_ || b.stored >= b.lines) return;
        store(static_cast<size_t>(b.first + b.stored++), rec);
    }

    void store(size_t i, const Record& rec)
    {
        FovSeries& s = *series_;
        std::memcpy(s.dates[i].data(), rec.stamp.data(), 8);
        s.dates[i][8] = '\0';
        storeTime(s.times[i], rec.stamp.substr(9, 6));
        storeFraction(s.fractions[i], rec.stamp.substr(16));
        for (int r = 0; r < 3; ++r) {
            s.lat[r][i] = value(rec, pairs_[r].lat);
            s.lon[r][i] = value(rec, pairs_[r].lon);
        }
    }

    // Moves n records from index from down to index to (to < from), in order.
    void moveRecords(long long from, long long to, long long n)
    {
        FovSeries& s = *series_;
        auto move = [&](auto& v) {
            std::memmove(v.data() + to, v.data() + from, static_cast<size_t>(n) * sizeof v[0]);
        };
        move(s.dates);
        move(s.times);
        move(s.fractions);
        for (int r = 0; r < 3; ++r) {
            move(s.lat[r]);
            move(s.lon[r]);
        }
    }

    void shrink(int n)
    {
        FovSeries& s = *series_;
        s.count = n;
        s.dates.resize(static_cast<size_t>(n));
        s.times.resize(static_cast<size_t>(n));
        s.fractions.resize(static_cast<size_t>(n));
        for (int r = 0; r < 3; ++r) {
            s.lat[r].resize(static_cast<size_t>(n));
            s.lon[r].resize(static_cast<size_t>(n));
        }
    }

    const int fd_;
    const off_t size_;
    const int values_;
    const TimeWindow& window_;
    FovSeries* series_;
    std::array<ColumnPair, 3> pairs_{};
    off_t begin_ = 0;
    off_t blockSize_ = 1;
    std::vector<Block> blocks_;
};

bool readFile(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap* columns,
              FovSeries* series, ReadStats& stats, int threads, long blockBytes = 0)
{
    stats = ReadStats();
    const int fd = openRegularFile(path);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        FovFileReader reader(fd, st.st_size, layout, window, columns, series);
        try {
            reader.read(threads > 0 ? threads : defaultWorkers(), static_cast<off_t>(blockBytes), stats);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    ::close(fd);
    return ok;
}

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

bool readFovFile(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap& columns,
                 FovSeries& series, ReadStats& stats, int threads)
{
    return readFile(path, layout, window, &columns, &series, stats, threads);
}

bool detail::readFovFileInBlocks(const std::string& path, FovLayout layout, const TimeWindow& window,
                                 const ColumnMap& columns, FovSeries& series, ReadStats& stats, int threads,
                                 long blockBytes)
{
    return readFile(path, layout, window, &columns, &series, stats, threads, std::max(blockBytes, 1L));
}

bool countFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, ReadStats& stats)
{
    return readFile(path, layout, window, nullptr, nullptr, stats, 0);
}

bool readFovRecords(const std::string& path, FovLayout layout, const TimeWindow& window, const ColumnMap& columns,
                    FovSeries& series)
{
    ReadStats stats;
    return readFovFile(path, layout, window, columns, series, stats);
}

}  // namespace korvane::satellite
