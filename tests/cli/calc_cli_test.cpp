// Runs the built korvane-cli on fixture files, as a user would from a shell.

#include <gtest/gtest.h>

#include "cli_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace korvane::testing;

TEST(CalcCli, CalculatesAWorksheetToStandardOutput)
{
    const Outcome o = run("calc " + data("five_waypoints.txt"));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Row 2: the leg from (37.5, -76.5) to (38, -75) at 160 m/s with a 10-minute delay.
    EXPECT_NE(
        o.out.find(
            "\r\n38, -75, 150, 10, 6000, 00:25, 00:25, 00:25, 00:25, 143.03, 143.03, 77.23, 77.23, 292, 19.685\r\n"),
        std::string::npos)
        << o.out;
    EXPECT_EQ(o.out.substr(o.out.size() - 4), "\r\n\r\n");
}

TEST(CalcCli, WritesToAFileAndReportsAnUnwritableOne)
{
    const fs::path out = fs::temp_directory_path() / ("korvane-calc-" + std::to_string(::getpid()) + ".txt");
    Outcome o = run("calc " + data("five_waypoints.txt") + " -o " + shellQuote(out.string()));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "");
    const std::string written = readBytes(out);
    EXPECT_EQ(written, run("calc " + data("five_waypoints.txt")).out);
    fs::remove(out);

    o = run("calc " + data("five_waypoints.txt") + " -o /nonexistent-dir/x.txt");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("Can't create destination file."), std::string::npos);
    EXPECT_NE(o.err.find("/nonexistent-dir/x.txt"), std::string::npos);
}

TEST(CalcCli, RejectedInputExitsTwoAndStillWritesTheWorksheet)
{
    Outcome o = run("calc " + data("bad_speed.txt"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, "Leg Speed Input Error ...\nInvalid Leg Speed #2 value entered = fast\n");
    EXPECT_NE(o.out.find("11, 20, fast\r\n"), std::string::npos);

    o = run("calc " + data("latitude_out_of_range.txt"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, "Latitude Input Error ...\nLatitude #1 entered invalid, value = 95.000000\n");

    o = run("calc " + data("delay_word.txt"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("DelayTime or Altitude Input Error ...\nWARNING: Invalid DelayTime or Altitude #3 value."),
              std::string::npos);
    EXPECT_NE(o.err.find("Korvane\n'soon' is not a valid floating point value\n"), std::string::npos) << o.err;
    // Row 2 has its results; row 3 goes on past its empty altitude cell, which the failed
    // delay left unfilled, to the cells that hold text.
    EXPECT_NE(
        o.out.find("0, 1, 100, 0, 0, 00:19, 00:19, 00:19, 00:19, 111.13, 111.13, 60.00, 60.00\r\n0, 2, 100, soon,  , "),
        std::string::npos)
        << o.out;
}

TEST(CalcCli, ARejectedWorksheetIsWrittenWithEveryCell)
{
    // An empty delay before an altitude and a comment, an empty row before a last row: the
    // worksheet comes back as it was read (the comment with the blank that reading appends).
    const fs::path in = fs::temp_directory_path() / ("korvane-gaps-" + std::to_string(::getpid()) + ".txt");
    const std::string fixture = readBytes(std::string(KORVANE_TEST_DATA) + "/five_waypoints.txt");
    const std::string header = fixture.substr(0, fixture.find("\r\n") + 2);
    const std::string rows = "45.5, -120.25, 150,  , 3000,  ,  ,  ,  ,  ,  ,  ,  ,  ,  , climb \r\n"
                             "95, -120, 150\r\n"
                             "\r\n"
                             "47, -118, 140,  , 2000\r\n"
                             "\r\n";
    std::ofstream(in, std::ios::binary) << header << rows;
    const Outcome o = run("calc " + shellQuote(in.string()));
    fs::remove(in);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, "Latitude Input Error ...\nLatitude #2 entered invalid, value = 95.000000\n");
    EXPECT_EQ(o.out, header + rows);
}

TEST(CalcCli, ARejectedWorksheetKeepsNoResultOfAnEarlierRun)
{
    // A calculated worksheet whose second latitude was then typed out of range.
    const Outcome o = run("calc " + data("stale_results_rejected.txt"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, "Latitude Input Error ...\nLatitude #2 entered invalid, value = 95.000000\n");
    EXPECT_NE(o.out.find("\r\n95, 1, 100, 0, 0"), std::string::npos) << o.out;
    for (const char* old : {"111.13", "60.00", "00:19", "194", "0.000"})
        EXPECT_EQ(o.out.find(old), std::string::npos) << old << "\n" << o.out;
    EXPECT_NE(o.out.find("climb"), std::string::npos);  // the inputs stay
}

TEST(CalcCli, UsageAndUnreadableInputExitOne)
{
    const struct {
        const char* args;
        const char* errPart;
    } cases[] = {
        {"", "usage: korvane-cli"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"calc", "usage: korvane-cli calc"},
        {"calc a b", "usage: korvane-cli calc"},
        {"calc a -o", "usage: korvane-cli calc"},
        {"calc --bogus a", "unknown option '--bogus'"},
        {"calc /nonexistent/plan.txt", "Can't open and import data from file."},
        {"calc /dev/zero", "Can't open and import data from file."},  // endless: not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o.err;
    }
}

}  // namespace
