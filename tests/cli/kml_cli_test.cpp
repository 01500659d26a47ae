// korvane-cli kml on fixture worksheets.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/scratch_dir.h"

#include "cli_support.h"
#include "core/kml/kml_check.h"

namespace {

using namespace korvane::testing;

// gtest builds a fresh fixture object for each test, so no test sees files that another one wrote.
class KmlCli : public ::testing::Test {
protected:
    korvane::testing::ScratchDir scratch{"kmlcli"};
    // Members are initialised in declaration order, so scratch has to stay above dir, which takes
    // its path.
    const fs::path dir = scratch.path();
    // Gives the path quoted for a command line; code that opens the file itself uses dir / name
    // unquoted.
    std::string in(const char* name) const { return shellQuote((dir / name).string()); }
};

TEST_F(KmlCli, WritesTrackAndCollectionInTheAppFolder)
{
    // The -o name has no extension, yet flight.kml is expected. The app folder and the output
    // folder are both the scratch folder, so the track and the collection land side by side.
    const Outcome o =
        run("kml " + data("five_waypoints.txt") + " -o " + in("flight") + " --app-dir " + shellQuote(dir.string()) +
            " --color 00FF00 --labels --icon-scale 0.4 --circle 2:25 --circle 2:100:0000FF");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // The whole output is compared: track first, then collection, one path a line, so an extra
    // line fails too.
    EXPECT_EQ(o.out, (dir / "flight.kml").string() + "\n" + (dir / "ZeDazodaDeriro.kml").string() + "\n");
    const std::string doc = readBytes(dir / "flight.kml");
    // KML orders colour bytes alpha, blue, green, red. 00FF00 reads the same in either order, so
    // this line checks the B2 alpha and the CRLF ending; the 0000FF circle below, expected as
    // B2FF0000, checks the swap.
    EXPECT_NE(doc.find("\t\t<color>B200FF00</color>\r\n"), std::string::npos);
    EXPECT_NE(doc.find("<name>WP #5</name>"), std::string::npos);
    EXPECT_NE(doc.find("<scale>0.4</scale>"), std::string::npos);
    EXPECT_NE(doc.find("<href>" + dir.string() + "/img/1.gif</href>"), std::string::npos);
    EXPECT_NE(doc.find("<geomColor>B20000FF</geomColor>"), std::string::npos);  // row 1's default: red
    EXPECT_NE(doc.find("<geomColor>B2FF0000</geomColor>"), std::string::npos);  // 0000FF given: blue
    EXPECT_TRUE(parseKml(doc)) << parseKml(doc).errors;
    const std::string list = readBytes(dir / "ZeDazodaDeriro.kml");
    EXPECT_NE(list.find("<href>" + (dir / "flight.kml").string() + "</href>"), std::string::npos);
    EXPECT_TRUE(parseKml(list));
}

TEST_F(KmlCli, KeepCarriesEarlierTracks)
{
    // Both runs share one app folder and therefore one collection file, which the second run
    // extends because of --keep.
    const std::string common = " --app-dir " + shellQuote(dir.string());
    ASSERT_EQ(run("kml " + data("five_waypoints.txt") + " -o " + in("a.kml") + common).exitCode, 0);
    const Outcome o = run("kml " + data("five_waypoints.txt") + " -o " + in("b.kml") + common + " --keep");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string list = readBytes(dir / "ZeDazodaDeriro.kml");
    // Order is compared by offset in the text: the newer track is listed ahead of the one carried
    // over.
    EXPECT_LT(list.find("b.kml</name>"), list.find("a.kml</name>"));
}

TEST_F(KmlCli, RejectedInputWritesNothing)
{
    // A worksheet that is read but rejected gives exit code 2, where usage and file errors give 1.
    const Outcome o = run("kml " + data("bad_speed.txt") + " -o " + in("x") + " --app-dir " + shellQuote(dir.string()));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_FALSE(fs::exists(dir / "x.kml"));
    EXPECT_FALSE(fs::exists(dir / "ZeDazodaDeriro.kml"));
}

TEST_F(KmlCli, AFileSizeLimitGivesTheCannotCreateMessage)
{
    // ulimit -f 1: files up to 1024 bytes. The collection would fit, the track does not; the
    // limit's signal does not kill the program, and the collection is not written for a track
    // that was not.
    const std::string cmd =
        "bash -c " +
        shellQuote("ulimit -f 1; exec " + shellQuote(KORVANE_CLI) + " kml " + data("five_waypoints.txt") + " -o " +
                   in("t") + " --app-dir " + shellQuote(dir.string()) + " 2>" + shellQuote((dir / "err").string()));
    // The script is quoted twice, its paths for bash and the whole for the shell that std::system
    // starts. The result is a wait status, not an exit code, so it must go through WIFEXITED and
    // WEXITSTATUS.
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readBytes(dir / "err").find("Can't create destination file."), std::string::npos)
        << readBytes(dir / "err");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Directory order is unspecified, hence the sort. The lock file and the redirected error text
    // may remain, but no partial track.
    EXPECT_EQ(names, (std::vector<std::string>{".ZeDazodaDeriro.kml.lock", "err"}));
}

TEST_F(KmlCli, UsageAndFileErrorsExitOne)
{
    // The last two cases differ in which folder is missing: without the app folder the message
    // names the collection, without the output folder it is the track's message.
    const struct {
        std::string args;
        const char* errPart;
    } cases[] = {
        {"kml " + data("five_waypoints.txt"), "no track file given"},
        {"kml -o x.kml", "no worksheet given"},
        {"kml " + data("five_waypoints.txt") + " -o x --color red", "--color needs RRGGBB"},
        {"kml " + data("five_waypoints.txt") + " -o x --icon-scale 0.3", "--icon-scale must be one of"},
        {"kml " + data("five_waypoints.txt") + " -o x --circle 2", "--circle needs WP:MILES"},
        {"kml " + data("five_waypoints.txt") + " -o x --circle 2:1.5", "--circle needs WP:MILES"},
        {"kml " + data("five_waypoints.txt") + " -o x --bogus", "unknown option '--bogus'"},
        {"kml " + data("five_waypoints.txt") + " -o " + in("t") + " --app-dir " +
             shellQuote((dir / "missing").string()),
         "Can't create KML file = ZeDazodaDeriro.kml"},
        {"kml " + data("five_waypoints.txt") + " -o " + shellQuote((dir / "missing" / "t").string()) + " --app-dir " +
             shellQuote(dir.string()),
         "Can't create destination file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o.err;
    }
    std::string nine = "kml " + data("five_waypoints.txt") + " -o x";
    // The circles are well formed and identical, so repeats count one by one and the ninth exceeds
    // the limit of 8.
    for (int i = 0; i < 9; ++i) nine += " --circle 1:1";
    EXPECT_NE(run(nine).err.find("at most 8 range circles"), std::string::npos);
}

}  // namespace
