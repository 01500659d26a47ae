// korvane-cli overpass on the FOV fixtures.

#include <gtest/gtest.h>

#include "core/scratch_dir.h"

#include "cli_support.h"
#include "core/kml/kml_check.h"

namespace {

using namespace korvane::testing;

// Runs write into a scratch folder of their own for each test, which lets the tests check for
// exact names and for an empty folder.
class OverpassCli : public ::testing::Test {
protected:
    korvane::testing::ScratchDir scratch{"ovcli"};
    const fs::path dir = scratch.path();
    // Quotes the path of a fixture below the fov data folder, ready to be joined into a command
    // line.
    std::string fov(const char* name) const { return shellQuote(std::string(KORVANE_TEST_DATA) + "/fov/" + name); }
    // The spaces at both ends let the text be joined directly between the command name and the
    // next argument. 2400 is accepted as the stop time and appears unchanged in the output names.
    std::string window = " --start-date 20120815 --start-time 0000 --stop-date 20120815 --stop-time 2400 ";
};

TEST_F(OverpassCli, WritesEveryDocumentAndPrintsItsPath)
{
    // Two input files give three documents, so the number of printed paths does not follow from
    // the number of inputs.
    const Outcome o = run("overpass" + window + "-o " + shellQuote(dir.string()) + " --app-dir /opt/korvane " +
                          fov("Zo-Lint_subsatellite_prediction_20120815T000000.txt") + " " +
                          fov("vesk_vorna_fov_prediction_20120815T000000.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string base = dir.string() + "/";
    EXPECT_EQ(o.out, base + "FENWA_20120815_0000_20120815_2400.kml\n" + base +
                         "VESK_20120815_0000_20120815_2400.kml\n" + base +
                         "VESK-VORNA_20120815_0000_20120815_2400.kml\n");
    // The summary goes to standard error, which leaves standard output with nothing but paths for
    // a calling script to read.
    EXPECT_NE(o.err.find("ALL DONE.  Successfully created KML output files:"), std::string::npos);
    const std::string doc = readBytes(dir / "VESK-VORNA_20120815_0000_20120815_2400.kml");
    // The model link is built from the --app-dir text, not from the output folder.
    EXPECT_NE(doc.find("<href>/opt/korvane/models/ff7fff00.dae</href>"), std::string::npos);
    EXPECT_TRUE(parseKml(doc)) << parseKml(doc).errors;
}

TEST_F(OverpassCli, AReusedOutputNameIsNumberedAndPrinted)
{
    // Between them these inputs produce two documents with the same satellite and window, and so
    // the same base name.
    const Outcome o = run("overpass" + window + "-o " + shellQuote(dir.string()) + " " +
                          fov("Vesk_subsat_prediction_20120815T000000.txt") + " " +
                          fov("Zo-Lint_subsatellite_prediction_20120815T000000.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string base = dir.string() + "/";
    // The second VESK document gets _2 before its extension, so the first one is not overwritten,
    // and the printed path is the numbered one.
    const std::string printed = base + "VESK_20120815_0000_20120815_2400.kml\n" + base +
                                "FENWA_20120815_0000_20120815_2400.kml\n" + base +
                                "VESK_20120815_0000_20120815_2400_2.kml\n";
    EXPECT_EQ(o.out, printed);
    EXPECT_NE(o.err.find(printed), std::string::npos) << o.err;  // the summary lists the same names
    EXPECT_TRUE(fs::exists(base + "VESK_20120815_0000_20120815_2400_2.kml"));
}

TEST_F(OverpassCli, AFailedFileDoesNotStopTheRun)
{
    // The unreadable input comes first on purpose: the good file after it must still be processed.
    // Exit code 2 reports the failure although a document was written and printed.
    const Outcome o =
        run("overpass" + window + "-o " + shellQuote(dir.string()) +
            " /nonexistent/Dorn_prediction_20120815T000000.txt " + fov("Vesk_subsat_prediction_20120815T000000.txt"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.out, dir.string() + "/VESK_20120815_0000_20120815_2400.kml\n");
    EXPECT_NE(o.err.find("ALL DONE. However problems were encountered"), std::string::npos);
}

TEST_F(OverpassCli, ValidationAndUsage)
{
    // 2012mmdd has the length of a date but is none. It passes the option check and fails the
    // later validation, so the code is 2 and not the 1 of a usage error.
    Outcome o = run("overpass --start-date 2012mmdd --start-time 0000 --stop-date 20120815 --stop-time 2400 -o " +
                    shellQuote(dir.string()) + " " + fov("Vesk_subsat_prediction_20120815T000000.txt"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("Error: Start/Stop Dates and/or Times..."), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir));

    // The third case starts with a valid date, so the option check has to look at the whole text.
    // That matters because the window texts become part of the output file names.
    const struct {
        std::string args;
        const char* errPart;
    } usage[] = {
        {"overpass -o x a_prediction_1.txt", "the four window texts are needed"},
        {"overpass" + window + "a_prediction_1.txt", "no output folder given"},
        {"overpass --start-date 20120815/../x --start-time 0000 --stop-date 20120815 --stop-time 2400 -o x f",
         "--start-date needs YYYYMMDD"},
        {"overpass" + window + "-o x --frobnicate", "unknown option"},
    };
    for (const auto& c : usage) {
        // Names the failing command line in the report, since the cases share the same assertions.
        SCOPED_TRACE(c.args);
        o = run(c.args);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o.err;
    }
}

}  // namespace
