#include "satellite/reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::satellite {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) { return std::string(KORVANE_TEST_DATA) + "/fov/" + name; }

class FovFile {
public:
    explicit FovFile(const std::string& records)
    {
        static int n = 0;
        path_ = (fs::temp_directory_path() / ("korvane-fov-" + std::to_string(::getpid()) + "-" + std::to_string(n++) +
                                              "_prediction_20120815T000000.txt"))
                    .string();
        std::ofstream(path_, std::ios::binary) << "h1\nh2\nh3\nh4\nh5\nh6\n" << records;
    }
    ~FovFile() { fs::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TimeWindow window(const char* d1, const char* t1, const char* d2, const char* t2)
{
    return {fovWindowText(d1, t1), fovWindowText(d2, t2)};
}

long long count(const std::string& path, const TimeWindow& w, FovLayout layout = FovLayout::TrackOnly)
{
    ReadStats stats;
    EXPECT_TRUE(countFovRecords(path, layout, w, stats));
    return stats.inWindow;
}

TEST(FovReader, WindowText) { EXPECT_EQ(fovWindowText("20120815", "2400"), "20120815T240000.000Z"); }

TEST(FovReader, WindowEdgesCompareAsText)
{
    FovFile f("20120814T235959.999Z 1 1\n20120815T000000.000Z 1 1\n20120815T120000.000Z 1 1\n"
              "20120815T120000.500Z 1 1\n20120815T235959.999Z 1 1\n20120816T000000.000Z 1 1\n");
    EXPECT_EQ(count(f.path(), window("20120815", "0000", "20120815", "2400")), 4);
    EXPECT_EQ(count(f.path(), window("20120815", "0000", "20120815", "1200")), 2);  // .500 is past the stop
    EXPECT_EQ(count(f.path(), window("20120815", "1200", "20120815", "1200")), 1);  // the same minute
    EXPECT_EQ(count(f.path(), window("20120816", "0000", "20120815", "0000")), 0);
}

TEST(FovReader, BothPassesApplyOneRecordRule)
{
    const std::string path = fixture("Keldri_subsat_prediction_20120815T000000.txt");
    const TimeWindow w = window("20120815", "0000", "20120815", "2400");
    ReadStats stats;
    ASSERT_TRUE(countFovRecords(path, FovLayout::TrackOnly, w, stats));
    EXPECT_EQ(stats.inWindow, 11);     // 10 good lines and the last line without a line break
    EXPECT_EQ(stats.skippedLines, 6);  // the blank line is not one of them
    FovSeries s;
    s.resize(static_cast<int>(stats.inWindow));
    ASSERT_TRUE(readFovRecords(path, FovLayout::TrackOnly, w, columnMapFor("KELDRI", FovLayout::TrackOnly), s));
    EXPECT_EQ(s.count, 11);
    EXPECT_STREQ(s.dates[10].data(), "20120815");
    EXPECT_STREQ(s.times[10].data(), "00:20:00");
    EXPECT_FLOAT_EQ(s.lat[FovSeries::track][10], 5.0f);
    EXPECT_FLOAT_EQ(s.lon[FovSeries::track][10], 6.0f);
    EXPECT_FLOAT_EQ(s.lat[FovSeries::edgeA][10], 0.0f);
}

TEST(FovReader, StoresDateTimeAndMappedColumns)
{
    FovFile f("20120815T123456.000Z 1 2 3 4 5 6 7 8\n20120815T123457.250Z 11 12 13 14 15 16 17 18\r\n");
    const TimeWindow w = window("20120815", "0000", "20120815", "2400");
    ASSERT_EQ(count(f.path(), w, FovLayout::Constellation), 2);
    FovSeries s;
    s.resize(2);
    readFovRecords(f.path(), FovLayout::Constellation, w, columnMapFor("FENWA", FovLayout::Constellation), s);
    EXPECT_STREQ(s.dates[0].data(), "20120815");
    EXPECT_STREQ(s.times[0].data(), "12:34:56");
    EXPECT_FLOAT_EQ(s.lat[FovSeries::track][0], 3);
    EXPECT_FLOAT_EQ(s.lon[FovSeries::track][1], 14);
    // Eight-value lines are broken records for a two-value layout.
    ReadStats stats;
    countFovRecords(f.path(), FovLayout::TrackOnly, w, stats);
    EXPECT_EQ(stats.inWindow, 0);
    EXPECT_EQ(stats.skippedLines, 2);
}

TEST(FovReader, HostileFilesKeepTheirLimits)
{
    ReadStats stats;
    EXPECT_FALSE(countFovRecords("/nonexistent/x_prediction_1.txt", FovLayout::TrackOnly,
                                 window("20120815", "0000", "20120815", "2400"), stats));
    std::string huge(3 << 20, 'x');  // one line of 3 MB: no record
    FovFile f("20120815T000000.000Z 1 2\n" + huge + "\n20120815T000100.000Z 3 4\n" + std::string("\0\0\0", 3) + "\n");
    ASSERT_TRUE(countFovRecords(f.path(), FovLayout::TrackOnly, window("20120815", "0000", "20120815", "2400"), stats));
    EXPECT_EQ(stats.inWindow, 2);
    EXPECT_EQ(stats.skippedLines, 2);
}

TEST(FovReader, AStampOfAnotherFormOrANumberThatIsNotFiniteBreaksTheRecord)
{
    const struct {
        const char* line;
        bool record;
    } cases[] = {
        {"20120815T000000.000Z 10 20", true},     {"20120815T235959.999Z 1e38 -1e38", true},
        {"200<&]]>T]]><&x.000Z 10 20", false},    {"2012081xT000000.000Z 10 20", false},
        {"20120815T00000x.000Z 10 20", false},    {"20120815T000000.00xZ 10 20", false},
        {"20120815T000000.000X 10 20", false},    {"20120815T0000000.000Z 10 20", false},  // seven time digits
        {"20120815T000000.0000Z 10 20", false},   {"20120815T000000.000Z 10 20", false},
        {"20120815T000000.000Z 1e30 20", true},   // finite in single precision
        {"20120815T000000.000Z 1e39 20", false},  // no float holds it
        {"20120815T000000.000Z 10 -1e39", false}, {"20120815T000000.000Z inf 20", false},
        {"20120815T000000.000Z nan 20", false},
    };
    const TimeWindow any = window("20070101", "0000", "20991231", "2400");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FovFile f(std::string(c.line) + "\n");
        ReadStats stats;
        ASSERT_TRUE(countFovRecords(f.path(), FovLayout::TrackOnly, any, stats));
        EXPECT_EQ(stats.inWindow, c.record ? 1 : 0);
        EXPECT_EQ(stats.skippedLines, c.record ? 0 : 1);
    }
}

TEST(FovReader, OnlyRegularFilesAreRead)
{
    const fs::path dir = fs::temp_directory_path() / ("korvane-fov-special-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Vesk_subsat_prediction_20120815T000000.txt");
    const std::string fifo = (dir / "Dorn_prediction_20120815T000000.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string inputs[] = {fifo, "/dev/zero", (dir / "Vesk_subsat_prediction_20120815T000000.txt").string()};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        ReadStats stats;
        EXPECT_FALSE(
            countFovRecords(input, FovLayout::TrackOnly, window("20120815", "0000", "20120815", "2400"), stats));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace korvane::satellite
