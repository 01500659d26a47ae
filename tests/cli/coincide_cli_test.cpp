// korvane-cli coincide and the time tags of korvane-cli kml, read back with libkml and GDAL.

#include <gtest/gtest.h>

#include <fstream>

#include "cli_support.h"
#include "core/kml/kml_check.h"
#include "core/scratch_dir.h"

namespace {

using namespace korvane::testing;

// ogrinfo's listing of a file (all layers, all features), or "" when GDAL cannot open it.
std::string ogrListing(const fs::path& file)
{
    // The listing goes into a file beside the input, so the input has to lie in a folder that can
    // be written. Messages on standard error land in the same text.
    const fs::path out = file.string() + ".ogr";
    const std::string cmd = "ogrinfo -ro -al " + shellQuote(file.string()) + " >" + shellQuote(out.string()) + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string text = readBytes(out);
    fs::remove(out);
    // The exit status has a meaning only if the shell ended normally, hence the order of the two
    // tests. If ogrinfo is not installed the result is also empty, and the checks for a found text
    // then fail.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

// Counts matches that don't overlap, as the search goes on behind each one: "aa" is found twice in
// "aaaa". The text searched for must not be empty, since the position would then never advance and
// the loop would not end.
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
    return n;
}

// Gives each test a folder of its own and a made-up satellite track whose crossing with the
// meridian flight can be worked out by hand. The tests pass both to the program and read the
// table, CSV or KML back. As dir is initialised from scratch, the order of these two members
// matters.
class CoincideCli : public ::testing::Test {
protected:
    ScratchDir scratch{"coincidecli"};
    const fs::path dir = scratch.path();
    std::string in(const char* name) const { return shellQuote((dir / name).string()); }

    // A ground track along the equator, latitude -0.45 to 0.45 while the longitude runs from
    // -4.5 to 4.5, one record a minute from 12:00: it passes (0, 0) at 12:04:30.
    std::string equatorFov(const char* name = "Test_prediction_20120815T000000.txt")
    {
        // The key in the results comes from the part of the name before _prediction: this default
        // name is reported as TEST.
        const fs::path path = dir / name;
        std::ofstream out(path, std::ios::binary);
        // Six header lines go before the records; the overpass test below writes the same number.
        for (int i = 0; i < 6; ++i) out << "# header\n";
        char line[96];
        for (int i = 0; i < 10; ++i) {
            // Record 4 is (-0.05, -0.5) at 12:04 and record 5 is (0.05, 0.5) at 12:05, so (0, 0)
            // lies halfway between them, at 12:04:30.
            std::snprintf(line, sizeof line, "20120815T12%02d00.000Z %.4f %.4f\n", i, -0.45 + 0.1 * i, -4.5 + i);
            out << line;
        }
        // The stream is closed as the function returns, so the file is complete before the caller
        // starts the program.
        return shellQuote(path.string());
    }
};

TEST_F(CoincideCli, MeridianFlightCrossesTheEquatorTrackOnceWithTheOffsetByHand)
{
    // One run gives all three outputs, so the table, the CSV and the KML describe the same result.
    const Outcome o = run("coincide " + data("meridian_flight.txt") + " " + equatorFov() + " --date 2012-08-15 --csv " +
                          in("c.csv") + " --kml " + in("c.kml"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The aircraft is at (0, 0) after 111.13 km at 100 m/s: 14:18:31; 134.0 minutes after the satellite.
    EXPECT_EQ(count(o.out, "\ncrossing\t"), 1u) << o.out;
    // 111130 m at 100 m/s take 1111.3 s, or 18 min 31 s after the start at 14:00:00. From 12:04:30
    // to 14:18:31 is 2 h 14 min 1 s, which is rounded to +134.0 minutes.
    EXPECT_NE(o.out.find("\ncrossing\tTEST\t0\t2012-08-15T14:18:31Z\t2012-08-15T12:04:30Z\t+134.0\t0.000\t0.000\t"),
              std::string::npos)
        << o.out;
    const std::string csv = readBytes(dir / "c.csv");
    // The CSV holds the same fields as the table, but with commas and with CR LF at the line ends.
    EXPECT_NE(csv.find("\r\ncrossing,TEST,0,2012-08-15T14:18:31Z,2012-08-15T12:04:30Z,+134.0,"), std::string::npos);

    const std::string kml = readBytes(dir / "c.kml");
    EXPECT_TRUE(parseKml(kml)) << parseKml(kml).errors;
    const std::string listing = ogrListing(dir / "c.kml");
    // The name of the point gives the satellite's time in hours and minutes, and the offset. That
    // GDAL lists it shows that another reader understands the file.
    EXPECT_NE(listing.find("Name (String) = TEST 12:04Z (+134.0 min)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("POINT"), std::string::npos);
}

// A spreadsheet takes a cell that begins with = for a formula, so the key =1+2 gets an apostrophe
// in front. The table on standard output has it as well as the CSV, because it too may be pasted
// into a sheet.
TEST_F(CoincideCli, ASatelliteKeyThatASpreadsheetWouldEvaluateIsQuoted)
{
    const Outcome o =
        run("coincide " + data("meridian_flight.txt") + " " + equatorFov("=1+2_subsat_prediction_20120815T000000.txt") +
            " --date 2012-08-15 --csv " + in("c.csv"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("\ncrossing\t'=1+2\t0\t"), std::string::npos) << o.out;
    const std::string csv = readBytes(dir / "c.csv");
    EXPECT_NE(csv.find("\r\ncrossing,'=1+2,0,2012-08-15T14:18:31Z,2012-08-15T12:04:30Z,+134.0,0.000,0.000,"),
              std::string::npos)
        << csv;
}

TEST_F(CoincideCli, NoRowsOutsideTheSpanAndClearErrors)
{
    const std::string fov = equatorFov();
    // The next day: nothing within 120 minutes of the flight.
    const Outcome later = run("coincide " + data("meridian_flight.txt") + " " + fov + " --date 2012-08-16");
    ASSERT_EQ(later.exitCode, 0) << later.err;
    EXPECT_EQ(count(later.out, "\n"), 1u) << later.out;  // the header line only

    // Exit code 1 stands for the arguments, the unset date and an output that can't be created; 2
    // stands for input files that can't be used, among them a worksheet without a UTC start time
    // and an FOV file that does not exist.
    const struct {
        std::string args;
        int exitCode;
        const char* message;
    } cases[] = {
        {data("meridian_flight.txt") + " " + fov, 1, "No flight date is set"},
        {data("five_waypoints.txt") + " " + fov + " --date 2012-08-15", 2, "UTC start time"},
        {data("bad_speed.txt") + " " + fov + " --date 2012-08-15", 2, "Speed"},
        {data("meridian_flight.txt") + " --date 2012-08-15", 1, "no FOV file given"},
        {data("meridian_flight.txt") + " " + fov + " --date 2012-02-30", 1, "--date needs a date"},
        {data("meridian_flight.txt") + " " + fov + " --date 2012-08-15 --within -5", 1, "--within needs"},
        {data("meridian_flight.txt") + " " + fov + " --date 2012-08-15 --max-km x", 1, "--max-km needs"},
        {data("meridian_flight.txt") + " " + in("nothing.txt") + " --date 2012-08-15", 2, "Filename Error"},
        {data("meridian_flight.txt") + " " + fov + " --date 2012-08-15 --csv " + in("no/such/dir/c.csv"), 1,
         "Can't create destination file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run("coincide " + c.args);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

TEST_F(CoincideCli, KmlTimeTagsReadByLibkmlAndGdalAndNothingChangesWithoutThem)
{
    const std::string common = " --app-dir " + shellQuote(dir.string());
    // ASSERT rather than EXPECT: the comparison below means nothing if one of the two files was
    // not written.
    ASSERT_EQ(run("kml " + data("meridian_flight.txt") + " -o " + in("plain.kml") + common).exitCode, 0);
    ASSERT_EQ(
        run("kml " + data("meridian_flight.txt") + " -o " + in("dated.kml") + common + " --date 2012-08-15").exitCode,
        0);
    // The two runs differ in the output name too, so equal bytes also show that the document does
    // not contain its own file name.
    EXPECT_EQ(readBytes(dir / "plain.kml"), readBytes(dir / "dated.kml"));  // a date alone changes nothing

    const Outcome o = run("kml " + data("meridian_flight.txt") + " -o " + in("tagged.kml") + common +
                          " --date 2012-08-15 --time-tags");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string doc = readBytes(dir / "tagged.kml");
    EXPECT_TRUE(parseKml(doc)) << parseKml(doc).errors;
    EXPECT_NE(doc.find("<TimeStamp><when>2012-08-15T14:00:00Z</when></TimeStamp>\r\n"), std::string::npos);
    EXPECT_NE(doc.find("<TimeStamp><when>2012-08-15T14:37:03Z</when></TimeStamp>\r\n"), std::string::npos);
    // The flight lasts from 14:00:00 to 14:37:03. The full minutes after the start are 14:01 to
    // 14:37, which makes 37; with the two waypoints the track has 39 times, and with the two
    // stamps there are 41.
    EXPECT_EQ(count(doc, "<when>"), 2u + 2 + 37);  // two stamps; the track: both waypoints and every minute
    EXPECT_EQ(count(doc, "<gx:coord>"), 2u + 37);

    const std::string listing = ogrListing(dir / "tagged.kml");
    EXPECT_NE(listing.find("timestamp (DateTime) = 2012/08/15 14:00:00"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Name (String) = Aircraft"), std::string::npos);
    EXPECT_NE(listing.find("end (DateTime) = 2012/08/15 14:37:03"), std::string::npos);

    const Outcome undated = run("kml " + data("meridian_flight.txt") + " -o " + in("x.kml") + common + " --time-tags");
    EXPECT_EQ(undated.exitCode, 1);
    EXPECT_NE(undated.err.find("No flight date is set"), std::string::npos);
    // The date is checked before anything is written, so a refused run leaves no file behind.
    EXPECT_FALSE(fs::exists(dir / "x.kml"));
}

TEST_F(CoincideCli, OverpassTimeTagsFromTheRecordStampsReadByGdal)
{
    const fs::path fov = dir / "Test_prediction_20120815T000000.txt";
    {
        // The inner block closes the stream, so the records are on disk before the first run reads
        // them.
        std::ofstream out(fov, std::ios::binary);
        for (int i = 0; i < 6; ++i) out << "# header\n";
        out << "20120815T120000.250Z 0.0 0.0\n20120815T120100.500Z 1.0 0.5\n20120815T120200Z 2.0 1.0\n"
               "20120815T120300.000Z 3.0 1.5\n";
    }
    const std::string window = " --start-date 20120815 --start-time 0000 --stop-date 20120815 --stop-time 2400 -o ";
    // Both runs make a file of the same name, built from the key and the time window; two folders
    // keep the second from replacing the first.
    fs::create_directories(dir / "plain");
    fs::create_directories(dir / "tagged");
    ASSERT_EQ(run("overpass" + window + in("plain") + " " + shellQuote(fov.string())).exitCode, 0);
    const Outcome o = run("overpass" + window + in("tagged") + " --time-tags " + shellQuote(fov.string()));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const fs::path doc = dir / "tagged" / "TEST_20120815_0000_20120815_2400.kml";
    const std::string text = readBytes(doc);
    EXPECT_TRUE(parseKml(text)) << parseKml(text).errors;
    // The stamp without a fraction (120200Z) breaks the record rule and is skipped.
    EXPECT_NE(text.find("<TimeSpan><begin>2012-08-15T12:00:00.250Z</begin><end>2012-08-15T12:03:00.000Z</end>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<TimeStamp><when>2012-08-15T12:01:00.500Z</when></TimeStamp>"), std::string::npos);
    // The beginning that TimeStamp and TimeSpan share, so one search rules out both.
    EXPECT_EQ(readBytes(dir / "plain" / "TEST_20120815_0000_20120815_2400.kml").find("<TimeS"), std::string::npos);
    const std::string listing = ogrListing(doc);
    EXPECT_NE(listing.find("begin (DateTime) = 2012/08/15 12:00:00.250"), std::string::npos) << listing;
    EXPECT_NE(listing.find("timestamp (DateTime) = 2012/08/15 12:01:00.500"), std::string::npos);
}

}  // namespace
