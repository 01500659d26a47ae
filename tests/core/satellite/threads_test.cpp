// The overpass run on one thread and on several gives the same documents, byte for byte, on
// every layout and on the awkward inputs (CR LF, broken and overlong lines, no final line break).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/scratch_dir.h"
#include "core/test_support.h"
#include "satellite/batch.h"
#include "satellite/overpass_writer.h"
#include "satellite/reader.h"

namespace korvane::satellite {
namespace {

namespace fs = std::filesystem;

// What goes wrong in a file, on purpose.
struct Faults {
    bool crlf = false;
    bool broken = false;     // broken, blank and overlong lines among the records
    bool finalBreak = true;  // a line break after the last record
    bool gap = false;        // 10 minutes without records in the middle: a jump in latitude
};

// records lines at 1-second steps from 20120815T000000 along a polar orbit of 100 minutes,
// with values numbers each (2: the ground track; 6: edge A, track, edge B; 8: four tracks).
std::string fovText(int records, int values, const Faults& f)
{
    const char* eol = f.crlf ? "\r\n" : "\n";
    std::string text;
    for (int i = 0; i < 6; ++i) text += std::string("# header") + eol;
    const double inc = 98.0 * M_PI / 180.0;
    char line[256];
    for (int t = 0; t < records; ++t) {
        if (f.gap && t == records / 2) t += 600;
        const double u = 2 * M_PI * t / 6000.0;
        const double lat = std::asin(std::sin(inc) * std::sin(u)) * 180 / M_PI;
        const double lon =
            std::remainder(std::atan2(std::cos(inc) * std::sin(u), std::cos(u)) * 180 / M_PI - t / 240.0, 360.0);
        int n = std::snprintf(line, sizeof line, "20120815T%02d%02d%02d.000Z", t / 3600, t / 60 % 60, t % 60);
        for (int v = 0; v < values; v += 2)
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " %.4f %.4f", lat,
                               lon + v - (values == 6 ? 2 : 0));
        text.append(line, static_cast<size_t>(n));
        if (t + 1 < records || f.finalBreak) text += eol;
        if (f.broken && t % 97 == 50) text += std::string("20120815T0000x0.000Z 1 2") + eol + eol;
        if (f.broken && t % 1500 == 700) text += std::string(70000, 'x') + eol;  // longer than any record line
        if (f.broken && t % 1500 == 900) {
            // A good record padded to the longest line that is still read.
            std::string padded = "20120815T000000.500Z";
            for (int v = 0; v < values; ++v) padded += " 1";
            padded.resize(f.crlf ? 65535 : 65536, ' ');  // the CR counts
            text += padded + eol;
        }
    }
    return text;
}

class OverpassThreads : public ::testing::Test {
protected:
    testing::ScratchDir scratch{"threads"};
    const WindowTexts day{"20120815", "0000", "20120815", "2400"};

    std::string input(const std::string& name, const std::string& content) const
    {
        const fs::path p = scratch.path() / "in" / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    // The documents of the run of one file (two for a constellation file) on threads threads.
    std::vector<std::string> documents(const std::string& in, int threads, long long& skipped, bool timeTags = false)
    {
        const fs::path out = scratch.path() / ("out" + std::to_string(threads));
        fs::remove_all(out);
        fs::create_directories(out);
        const OutputPaths paths = overpassKmlPath(out.string(), satNameFromFovFile(in), day);
        std::vector<std::string> docs;
        for (const std::string& path : {paths.kmlPath, paths.secondKmlPath}) {
            if (path.empty()) continue;
            testing::RecordingPrompt prompt;
            FileOutcome outcome;
            EXPECT_EQ(processFovFile(in, path, day, "/opt/korvane", prompt, outcome, nullptr, timeTags, threads), 0);
            EXPECT_TRUE(prompt.messages.empty());
            skipped = outcome.skippedLines;
            docs.push_back(testing::readBytes(path));
        }
        return docs;
    }
};

TEST_F(OverpassThreads, EveryLayoutIsTheSameOnOneThreadAndOnMany)
{
    const struct {
        const char* name;
        const char* file;
        int records, values;
        Faults faults;
        long long skipped;
        bool timeTags = false;
    } cases[] = {
        {"track only", "Vesk_subsat_prediction_20120815T000000.txt", 9000, 2, {}, 0},
        {"swath, cut at jumps, edges split every 3000",
         "Lumo_UBE_FOV_prediction_20120815T000000.txt",
         9000,
         6,
         {false, false, true, true},
         0},
        {"swath, cut at turning points", "Dorn_GELTAR_prediction_20120815T000000.txt", 7000, 6, {}, 0},
        {"derived swath", "Dorn_prediction_20120815T000000.txt", 9000, 2, {}, 0},
        {"the constellation's two documents", "Zo-Lint_subsatellite_prediction_20120815T000000.txt", 6000, 8, {}, 0},
        {"CR LF", "Vesk_subsat_prediction_20120815T000000.txt", 9000, 2, {true, false, true}, 0},
        // 72 broken and 5 overlong lines, less the 6 and 1 of the gap
        {"broken lines", "Lumo_UBE_FOV_prediction_20120815T000000.txt", 7000, 6, {false, true, true, true}, 77 - 7},
        {"no final line break", "Vesk_subsat_prediction_20120815T000000.txt", 5000, 2, {true, true, false}, 52 + 3},
        {"time tags", "Lumo_UBE_FOV_prediction_20120815T000000.txt", 9000, 6, {false, false, true, true}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = input(c.file, fovText(c.records, c.values, c.faults));
        long long skipped = -1;
        const std::vector<std::string> one = documents(in, 1, skipped, c.timeTags);
        EXPECT_EQ(skipped, c.skipped);
        ASSERT_FALSE(one.empty());
        for (const std::string& doc : one) {
            EXPECT_EQ(doc.rfind("</Folder>\n</Folder>\n</kml>\n"), doc.size() - 27);
            EXPECT_NE(doc.find("<name>Track 1</name>"), std::string::npos);  // more than one track
            EXPECT_EQ(doc.find("<TimeStamp>") != std::string::npos, c.timeTags);
        }
        for (int threads : {2, 3, 8, 16}) {
            SCOPED_TRACE(threads);
            long long skippedThere = -1;
            const std::vector<std::string> many = documents(in, threads, skippedThere, c.timeTags);
            EXPECT_EQ(skippedThere, skipped);
            ASSERT_EQ(many.size(), one.size());
            for (size_t d = 0; d < one.size(); ++d) EXPECT_TRUE(many[d] == one[d]) << "document " << d << " differs";
        }
        fs::remove(in);
    }
}

// What the progress dialog is told during a run on many threads, and from where.
class Steps : public BatchProgress {
public:
    void fileStarted(int, int, const std::string&) override {}
    void fileRecords(long long inWindow) override { records = inWindow; }
    void recordsWritten(long long n) override
    {
        written.push_back(n);
        if (std::this_thread::get_id() != caller) otherThread = true;
    }
    bool cancelled() const override { return false; }
    std::thread::id caller = std::this_thread::get_id();
    long long records = 0;
    std::vector<long long> written;
    bool otherThread = false;
};

TEST_F(OverpassThreads, TheProgressIsToldInOrderOnTheCallingThread)
{
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        const std::string in = input("Lumo_UBE_FOV_prediction_20120815T000000.txt", fovText(20000, 6, {}));
        Steps steps;
        testing::RecordingPrompt prompt;
        FileOutcome outcome;
        ASSERT_EQ(processFovFile(in, (scratch.path() / "LUMO-UBE_x.kml").string(), day, "/opt", prompt, outcome, &steps,
                                 false, threads),
                  0);
        EXPECT_EQ(steps.records, 20000);
        EXPECT_FALSE(steps.otherThread);
        ASSERT_GE(steps.written.size(), 3u);  // every 4096 records and at the end
        EXPECT_TRUE(std::is_sorted(steps.written.begin(), steps.written.end()));
        EXPECT_EQ(steps.written.back(), 20000);
    }
}

// Cancelled part-way, on one thread or many: no document, the old one kept.
TEST_F(OverpassThreads, ACancelledDocumentLeavesTheOldOne)
{
    FovSeries s;
    ReadStats stats;
    const std::string in = input("Vesk_subsat_prediction_20120815T000000.txt", fovText(20000, 2, {}));
    ASSERT_TRUE(readFovFile(in, FovLayout::TrackOnly,
                            {fovWindowText("20120815", "0000"), fovWindowText("20120815", "2400")},
                            columnMapFor("VESK", FovLayout::TrackOnly), s, stats));
    const std::string target = (scratch.path() / "VESK_x.kml").string();
    for (int threads : {1, 2, 8}) {
        SCOPED_TRACE(threads);
        std::ofstream(target, std::ios::binary) << "old";
        OverpassOptions o;
        o.key = "VESK";
        o.colour = "fff0ff17";
        o.appDir = "/opt";
        o.threads = threads;
        long long told = 0;
        o.onRecords = [&](long long n) { told = n; };
        o.cancelled = [&] { return told >= 4096; };
        testing::RecordingPrompt prompt;
        EXPECT_EQ(writeOverpassKml(target, s, o, prompt), -2);
        EXPECT_TRUE(prompt.messages.empty());
        EXPECT_EQ(testing::readBytes(target), "old");
        EXPECT_LT(told, 20000);
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(scratch.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u);  // the input folder and the old document, no temporary file
}

// The reader splits a file into blocks by where lines start; whatever the split, the series
// and the counts are the same.
TEST_F(OverpassThreads, TheReaderGivesOneSeriesForAnySplit)
{
    const std::string in = input("Lumo_UBE_FOV_prediction_20120815T000000.txt", fovText(30000, 6, {true, true, false}));
    const TimeWindow w{fovWindowText("20120815", "0000"), fovWindowText("20120815", "2400")};
    const ColumnMap columns = columnMapFor("LUMO-UBE", FovLayout::SwathFov);
    FovSeries first;
    ReadStats firstStats;
    ASSERT_TRUE(readFovFile(in, FovLayout::SwathFov, w, columns, first, firstStats, 1));
    EXPECT_EQ(first.count, 30000 + 20);  // the padded records are in the window too
    EXPECT_EQ(firstStats.inWindow, first.count);
    const struct {
        int threads;
        long blockBytes;  // 0: as the reader chooses
    } splits[] = {{2, 0}, {5, 0}, {8, 0}, {31, 0}, {1, 1000}, {3, 4099}, {4, 65536}, {2, 70001}, {1, 1 << 22}};
    for (const auto& split : splits) {
        SCOPED_TRACE(std::to_string(split.threads) + " threads, blocks of " + std::to_string(split.blockBytes));
        FovSeries s;
        ReadStats stats;
        ASSERT_TRUE(split.blockBytes ? detail::readFovFileInBlocks(in, FovLayout::SwathFov, w, columns, s, stats,
                                                                   split.threads, split.blockBytes)
                                     : readFovFile(in, FovLayout::SwathFov, w, columns, s, stats, split.threads));
        EXPECT_EQ(stats.inWindow, firstStats.inWindow);
        EXPECT_EQ(stats.skippedLines, firstStats.skippedLines);
        ASSERT_EQ(s.count, first.count);
        EXPECT_TRUE(s.dates == first.dates);
        EXPECT_TRUE(s.times == first.times);
        for (int r = 0; r < 3; ++r) {
            EXPECT_TRUE(s.lat[r] == first.lat[r]);
            EXPECT_TRUE(s.lon[r] == first.lon[r]);
        }
    }
}

// Memory goes to the records of the window only: a file of blank lines, broken lines and
// records of other days takes no room.
TEST_F(OverpassThreads, OnlyTheWindowsRecordsTakeRoom)
{
    std::string text = "h\nh\nh\nh\nh\nh\n" + std::string(3000000, '\n');
    for (int i = 0; i < 20000; ++i) text += "20120814T000000.000Z 1 2\n20120815T000000.000Z x y\n";
    text += "20120815T120000.000Z 1 2\n20120815T120001.000Z 3 4\n";
    const std::string in = input("Vesk_subsat_prediction_20120815T000000.txt", text);
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        FovSeries s;
        ReadStats stats;
        ASSERT_TRUE(readFovFile(in, FovLayout::TrackOnly,
                                {fovWindowText("20120815", "0000"), fovWindowText("20120815", "2400")},
                                columnMapFor("VESK", FovLayout::TrackOnly), s, stats, threads));
        EXPECT_EQ(s.count, 2);
        EXPECT_EQ(stats.skippedLines, 20000);
        EXPECT_LE(s.dates.capacity(), 20002u);  // the broken lines of the day, not the 3 million blank ones
        EXPECT_LE(s.lat[FovSeries::track].capacity(), 20002u);
    }
}

}  // namespace
}  // namespace korvane::satellite
