// korvane-cli gpx, import and kml -o TRACK.kmz.

#include <gtest/gtest.h>

#include "cli_support.h"
#include "core/scratch_dir.h"

namespace {

using namespace korvane::testing;

// Binary mode keeps the CR LF line ends as they are given. The temporary stream closes at the end
// of the statement, so a program started next finds the whole file.
void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Gives each test a folder of its own for what the program writes. Several tests use the output of
// one command as the input of the next, so a format is checked by what can be read back from it
// and not by its text alone. The folder name comes from scratch, which therefore has to be
// declared first.
class ExchangeCli : public ::testing::Test {
protected:
    ScratchDir scratch{"exchcli"};
    const fs::path dir = scratch.path();
    std::string in(const std::string& name) const { return shellQuote((dir / name).string()); }
};

TEST_F(ExchangeCli, GpxWritesAValidFileAndPrintsItsPath)
{
    const Outcome o = run("gpx " + data("five_waypoints.txt") + " -o " + in("flight"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The ending .gpx was not given but added, and the path printed is that of the file really
    // written.
    EXPECT_EQ(o.out, (dir / "flight.gpx").string() + "\n");
    // Checks the file against the GPX 1.1 schema; xmllint ends with a code other than 0 if the
    // file breaks it or can't be read.
    const std::string check =
        "xmllint --noout --schema " + data("exchange/gpx-1.1.xsd") + " " + in("flight.gpx") + " 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
    EXPECT_NE(readBytes(dir / "flight.gpx").find("<rtept lat=\"38\" lon=\"-75\">"), std::string::npos);
}

TEST_F(ExchangeCli, GpxPointsGetTheirTimesWithAFlightDate)
{
    // The seventh and eighth cells of the first row hold the UTC and the local start time. The
    // first point must get 13:30, not 09:30.
    writeFile(dir / "timed.txt", "header\r\n37.5, -76.5, 160, 0, 300,  , 13:30, 09:30\r\n38, -75, 160, 10, 6000\r\n");
    Outcome o = run("gpx " + in("timed.txt") + " -o " + in("t.gpx"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(readBytes(dir / "t.gpx").find("<time>"), std::string::npos);  // no date, no times
    // Writes over the file of the run before, so the times found below can only come from the run
    // with a date.
    o = run("gpx " + in("timed.txt") + " -o " + in("t.gpx") + " --date 2012-08-15");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string gpx = readBytes(dir / "t.gpx");
    // The schema fixes the order of the elements: ele has to stand before time.
    EXPECT_NE(
        gpx.find(
            "<rtept lat=\"37.5\" lon=\"-76.5\">\r\n      <ele>300</ele>\r\n      <time>2012-08-15T13:30:00Z</time>"),
        std::string::npos)
        << gpx;
    size_t times = 0;
    // Moves one character past each match, or the same one would be found again without end. The
    // day is part of the search, so a time that fell on another date would be left out of the
    // four.
    for (size_t at = 0; (at = gpx.find("<time>2012-08-15T", at)) != std::string::npos; ++at) ++times;
    EXPECT_EQ(times, 4u);
    const std::string check =
        "xmllint --noout --schema " + data("exchange/gpx-1.1.xsd") + " " + in("t.gpx") + " 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(ExchangeCli, GpxOfARejectedWorksheetWritesNothing)
{
    const Outcome o = run("gpx " + data("bad_speed.txt") + " -o " + in("x.gpx"));
    EXPECT_EQ(o.exitCode, 2);
    // The worksheet is rejected before there is any output, so not even an empty file may remain.
    EXPECT_FALSE(fs::exists(dir / "x.gpx"));
}

TEST_F(ExchangeCli, ImportWritesAWorksheetThatKeepsEveryPointAndCalculates)
{
    // The speed goes into each row checked below.
    const Outcome o = run("import " + data("exchange/flight_bag.gpx") + " -o " + in("bag.txt") + " --speed 150");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, (dir / "bag.txt").string() + "\n");
    EXPECT_EQ(o.err, "");
    const std::string sheet = readBytes(dir / "bag.txt");
    // Every row keeps its altitude and comment; the cells between stay empty.
    EXPECT_NE(sheet.find("\r\n37.0853, -76.3809, 150,  , 10,  , Enter_initial_value_here, Enter_initial_value_here, "
                         " ,  ,  ,  ,  ,  ,  , KPHF - Depart\r\n"),
              std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("\r\n39.2, -74.1, 150,  , 6096, "), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(", LEG2 - Under the pass\r\n"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(",  , KPHF - Land\r\n"), std::string::npos) << sheet;
    // The first row still has the words Enter_initial_value_here in the two start time cells. That
    // calc ends with 0 shows that it accepts them as not yet filled in.
    const Outcome calc = run("calc " + in("bag.txt"));
    EXPECT_EQ(calc.exitCode, 0) << calc.err;
}

TEST_F(ExchangeCli, TrackCommentsTravelOnlyWhenAsked)
{
    // A track written as always carries no comment data, so it stays the document it was;
    // with --comments an import gives every comment back.
    ASSERT_EQ(
        run("kml " + data("../../examples/survey_flight.txt") + " -o " + in("plain") + " --app-dir " + in("")).exitCode,
        0);
    // Comments are carried in ExtendedData, so its absence shows that they stay out unless
    // --comments is given.
    EXPECT_EQ(readBytes(dir / "plain.kml").find("ExtendedData"), std::string::npos);
    ASSERT_EQ(run("kml " + data("../../examples/survey_flight.txt") + " -o " + in("noted") + " --app-dir " + in("") +
                  " --comments")
                  .exitCode,
              0);
    const Outcome o = run("import " + in("noted.kml") + " -o " + in("back.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string sheet = readBytes(dir / "back.txt");
    // The comments are looked for in the worksheet, not in the KML, so both the writing and the
    // reading back have to work.
    for (const char* comment : {"Depart Langley", "end of survey line", "return"})
        EXPECT_NE(sheet.find(comment), std::string::npos) << comment << "\n" << sheet;
}

TEST_F(ExchangeCli, ImportAndGpxGiveBackTheFlight)
{
    ASSERT_EQ(run("gpx " + data("five_waypoints.txt") + " -o " + in("f.gpx")).exitCode, 0);
    const Outcome o = run("import " + in("f.gpx") + " -o " + in("back.txt") + " --speed 160");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string sheet = readBytes(dir / "back.txt");
    // Position and altitude survive the way through GPX, while speed and delay do not. The second
    // row, 38, -75, 150, 10, 6000, comes back with the 160 of --speed and with an empty delay.
    EXPECT_NE(sheet.find("\r\n37.5, -76.5, 160,  , 300\r\n38, -75, 160,  , 6000\r\n39.2, -74.1, 160,  , 9000\r\n"
                         "38.6, -73.2, 160,  , 9000\r\n37.5, -76.5, 160,  , 100\r\n"),
              std::string::npos)
        << sheet;
}

TEST_F(ExchangeCli, KmlToKmzWritesOnlyThePackage)
{
    const Outcome o = run("kml " + data("five_waypoints.txt") + " -o " + in("f.kmz") + " --app-dir " +
                          shellQuote(fs::path(KORVANE_TEST_DATA).parent_path().parent_path().string()));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // One line of output: the package is the only file reported, with no track or collection file
    // beside it.
    EXPECT_EQ(o.out, (dir / "f.kmz").string() + "\n");
    // unzip -t reads each entry and compares its checksum, so 0 means that the archive is whole.
    EXPECT_EQ(std::system(("unzip -tq " + in("f.kmz") + " >/dev/null").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "ZeDazodaDeriro.kml"));
    const Outcome back = run("import " + in("f.kmz") + " -o " + in("k.txt"));
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // This import was given no --speed, so the speed cell stays empty instead of getting a made-up
    // value.
    EXPECT_NE(readBytes(dir / "k.txt").find("\r\n37.5, -76.5,  ,  , 300\r\n38, -75,  ,  , 6000\r\n"), std::string::npos)
        << readBytes(dir / "k.txt");
}

TEST_F(ExchangeCli, OverpassKmzWritesPackages)
{
    const std::string top = fs::path(KORVANE_TEST_DATA).parent_path().parent_path().string();
    const Outcome o = run("overpass --start-date 20120815 --start-time 0000 --stop-date 20120815 --stop-time 2400 -o " +
                          shellQuote(dir.string()) + " --app-dir " + shellQuote(top) + " --kmz " +
                          shellQuote(top + "/examples/Lumo_UBE_FOV_prediction_20120815T000000.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The name is made of the satellite key and the start and end of the window; Lumo_UBE in the
    // input name becomes LUMO-UBE.
    const fs::path kmz = dir / "LUMO-UBE_20120815_0000_20120815_2400.kmz";
    EXPECT_EQ(o.out, kmz.string() + "\n");
    EXPECT_EQ(std::system(("unzip -tq " + shellQuote(kmz.string()) + " >/dev/null").c_str()), 0);
    // The KML belongs inside the package, so no loose copy may be left beside it.
    EXPECT_FALSE(fs::exists(dir / "LUMO-UBE_20120815_0000_20120815_2400.kml"));
}

TEST_F(ExchangeCli, ExitCodesAsTheOtherCommands)
{
    // Both elements are left open, so the file can be read but is not well-formed XML.
    writeFile(dir / "broken.gpx", "<gpx><rte>");
    // A file that can't be opened gives 1, as wrong arguments do; one that opens but has unusable
    // contents gives 2. Thus missing.gpx ends with 1 and broken.gpx with 2. The case with --speed
    // as the last word has no value to read at all.
    const struct {
        std::string args;
        int code;
        const char* err;
    } cases[] = {
        {"gpx", 1, "no worksheet given"},
        {"gpx " + data("five_waypoints.txt"), 1, "no output file given"},
        {"gpx " + data("five_waypoints.txt") + " -o " + in("a") + " --bogus", 1, "unknown option '--bogus'"},
        {"gpx " + data("five_waypoints.txt") + " -o " + in("a") + " --date 2012-13-01", 1,
         "--date needs a date YYYY-MM-DD"},
        {"import " + in("x.csv") + " -o " + in("w.txt"), 1, "FILE must end in .gpx, .kml or .kmz"},
        {"import " + data("exchange/flight_bag.gpx") + " -o " + in("w.txt") + " --speed 0", 1, "--speed needs"},
        {"import " + data("exchange/flight_bag.gpx") + " -o " + in("w.txt") + " --speed", 1, "--speed needs"},
        {"import " + in("missing.gpx") + " -o " + in("w.txt"), 1, "Import GPX ..."},
        {"import " + in("broken.gpx") + " -o " + in("w.txt"), 2, "Can't import \"broken.gpx\": line 1:"},
        {"import " + data("exchange/flight_bag.gpx") + " -o " + shellQuote((dir / "no" / "w.txt").string()), 1,
         "Open File Error..."},
        {"kml " + data("five_waypoints.txt") + " -o " + in("f.kmz") + " --keep", 1,
         "--keep is for the collection file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, c.code);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    }
    // The import cases name w.txt in this folder as their output, except the one that aims at a
    // folder that does not exist. One check after the loop thus covers them together.
    EXPECT_FALSE(fs::exists(dir / "w.txt"));
}

}  // namespace
