// Arguments that could make korvane-cli write somewhere else than the user meant are refused.

#include <gtest/gtest.h>

#include <fstream>

#include "cli_support.h"
#include "core/scratch_dir.h"

namespace {

using namespace korvane::testing;

// Runs the command-line program with argument lists that have to be refused, plus a few at the
// edge that have to be taken, and then looks at the exit code, both output streams and the folder
// itself. GoogleTest builds a new fixture for each test, so the folder starts out without files of
// another test and a check that it is empty means that the run wrote nothing there. The strings
// made here are already quoted for the shell and are joined straight into a command line.
class ArgumentsCli : public ::testing::Test {
protected:
    // Has to stand before dir, which is initialised from it: members are built in the order of
    // their declaration.
    ScratchDir scratch{"argscli"};
    const fs::path dir = scratch.path();
    // Two folders above the test data: /x/tests/data gives /x. The examples folder and a usable
    // --app-dir are found from there.
    const std::string top = fs::path(KORVANE_TEST_DATA).parent_path().parent_path().string();
    // in("") gives the folder itself with a slash at its end, which serves as --app-dir or as an
    // output folder.
    std::string in(const char* name) const { return shellQuote((dir / name).string()); }
    // Begins with a blank, so that it can follow the command name directly.
    const std::string window = " --start-date 20120815 --start-time 0000 --stop-date 20120815 --stop-time 2400";
    std::string fov() const { return shellQuote(top + "/examples/Lumo_UBE_FOV_prediction_20120815T000000.txt"); }
};

TEST_F(ArgumentsCli, AnOutputNamedAsAFolderIsRefused)
{
    // Adding ".kml" or ".gpx" to such a name made a hidden file ".kml" in that folder.
    fs::create_directories(dir / "sub");
    // Both commands add an ending to the name given with -o, so both have to refuse a name that
    // has no file part.
    for (const char* command : {"kml", "gpx"}) {
        // The run stands in sub, where no second sub exists. The names that begin with sub/ must
        // therefore be refused for their form, not because such a folder was found.
        for (const char* name : {".", "..", "sub/", "sub/.", "sub/..", "./"}) {
            SCOPED_TRACE(std::string(command) + " -o " + name);
            // The std::string makes this a comparison of text; two char pointers would be compared
            // by address. Only kml is given --app-dir here.
            const std::string appDir = command == std::string("kml") ? " --app-dir " + in("") : "";
            const Outcome o = runIn(dir / "sub", std::string(command) + " " + data("five_waypoints.txt") + " -o " +
                                                     shellQuote(name) + appDir);
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_NE(o.err.find("-o needs"), std::string::npos) << o.err;
            EXPECT_EQ(o.out, "");
        }
    }
    // The names lead to sub or to its parent, so this check and the next one together would find a
    // stray hidden file in either place.
    EXPECT_TRUE(fs::is_empty(dir / "sub"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // sub alone
    // A name beside a folder of that name is a file name: "sub" becomes sub.kml.
    const Outcome o = runIn(dir, "kml " + data("five_waypoints.txt") + " -o sub --app-dir " + in(""));
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "sub.kml"));
}

TEST_F(ArgumentsCli, NothingLandsElsewhereWhenTheCurrentFolderIsGone)
{
    // The collection file went to the root folder, "/ZeDazodaDeriro.kml", and relative names
    // were written as they stood.
    const fs::path gone = dir / "gone";
    const std::string flight = data("five_waypoints.txt");
    // In each case one name is relative while the others are absolute, so the message has to name
    // just that one. The empty name '' stands for the current folder itself.
    const struct {
        std::string args;
        const char* path;  // the name that has no place
    } cases[] = {
        {"kml " + flight + " -o " + in("track"), "''"},  // the collection file's folder: the current one
        {"kml " + flight + " -o track --app-dir " + in(""), "'track'"},
        {"kml " + flight + " -o track.kmz --app-dir " + shellQuote(top), "'track.kmz'"},
        {"overpass" + window + " -o " + in("") + " " + fov(), "''"},
        {"overpass" + window + " -o out --app-dir " + shellQuote(top) + " " + fov(), "'out'"},
        {"overpass" + window + " -o " + in("") + " --app-dir folder " + fov(), "'folder'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Needed on each pass, since the command run below removes the folder before the program
        // starts.
        fs::create_directories(gone);
        const Outcome o = runIn(gone, c.args, true);
        EXPECT_EQ(o.exitCode, 1);
        // The exit code alone would not do: a failed cd or rmdir in the shell also ends with a
        // code other than 0. This text shows that the program itself ran and refused.
        EXPECT_NE(o.err.find(std::string(": the current folder cannot be found (No such file or directory), so ") +
                             c.path + " has no place\n"),
                  std::string::npos)
            << o.err;
        EXPECT_EQ(o.out, "");
        // Empty also means that gone was really removed, not just that no file was written beside
        // it.
        EXPECT_TRUE(fs::is_empty(dir)) << "nothing written";
    }
}

TEST_F(ArgumentsCli, NumbersAndDatesOutsideTheirRangeAreUsageErrors)
{
    // Ends with the option and a blank, so a case adds the value alone. The shell takes the quotes
    // off: '' arrives as an empty argument and '150 kt' as one argument with a blank in it.
    const std::string bag = "import " + data("exchange/flight_bag.gpx") + " -o " + in("w.txt") + " --speed ";
    const std::string coincide = "coincide " + data("meridian_flight.txt") + " " + fov() + " --date 2012-08-15 ";
    const std::string gpx = "gpx " + data("five_waypoints.txt") + " -o " + in("g") + " --date ";
    // 1e400 is above the largest double (about 1.8e308) and 1e-400 below the smallest one. 20100.5
    // lies just over the 20100 that is accepted further down. 2023 is no leap year, so it has no
    // 29 February, while 2024-2-29 is a real day in the wrong form. 0999-12-31 has the right form
    // and is a real day, so its year must be the reason.
    const struct {
        std::string args;
        const char* err;
    } cases[] = {
        {bag + "nan", "--speed needs"},
        {bag + "inf", "--speed needs"},
        {bag + "1e400", "--speed needs"},
        {bag + "-150", "--speed needs"},
        {bag + "1e-400", "--speed needs"},  // reads as 0
        {bag + "0x96", "--speed needs"},
        {bag + "''", "--speed needs"},
        {bag + "'150 kt'", "--speed needs"},
        {coincide + "--max-km -1", "--max-km needs"},
        {coincide + "--max-km nan", "--max-km needs"},
        {coincide + "--max-km 1e400", "--max-km needs"},
        {coincide + "--max-km 20100.5", "--max-km needs"},
        {coincide + "--within 1e400", "--within needs"},
        {coincide + "--within -0.5", "--within needs"},
        {gpx + "2024-02-30", "--date needs a date YYYY-MM-DD"},
        {gpx + "2023-02-29", "--date needs a date YYYY-MM-DD"},
        {gpx + "2024-2-29", "--date needs a date YYYY-MM-DD"},
        {gpx + "' 2024-02-29'", "--date needs a date YYYY-MM-DD"},
        {gpx + "0999-12-31", "--date needs a date YYYY-MM-DD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
    // Has to come before the accepted runs below, which write w.txt and the gpx file into this
    // folder.
    EXPECT_TRUE(fs::is_empty(dir));
    // The edges themselves are taken.
    EXPECT_EQ(run(bag + "1000").exitCode, 0);
    EXPECT_EQ(run(coincide + "--max-km 20100 --within 0").exitCode, 0);
    EXPECT_EQ(run(gpx + "2024-02-29").exitCode, 0);
}

TEST_F(ArgumentsCli, OpenSaysWhenNoApplicationCouldBeStarted)
{
    // --open gave exit 0 and no word when xdg-open was missing or failed.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path opened = dir / "opened.txt";
    // Makes a folder of its own for each fake xdg-open and returns that folder, quoted, to be used
    // as the whole PATH. The choice of folder thus decides which opener the program can find.
    auto tool = [&](const char* name, const std::string& body) {
        const fs::path path = bin / name / "xdg-open";
        fs::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the script is complete
        // before it is run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // Without the execute permission the script could not be started, and the working case
        // would look like the failing ones.
        fs::permissions(path, fs::perms::owner_all);
        return shellQuote(path.parent_path().string());
    };
    // Appends its first argument as one line, so a second start would show up as a second line.
    const std::string works = tool("works", "printf '%s\\n' \"$1\" >>" + shellQuote(opened.string()) + "; exit 0");
    const std::string fails = tool("fails", "exit 3");
    const std::string none = shellQuote((bin / "empty").string());
    fs::create_directories(bin / "empty");
    // With a .kml track the collection file is what gets opened; with a .kmz track it is the
    // package itself, as the cases show.
    const std::string collection = (dir / "out" / "ZeDazodaDeriro.kml").string();
    fs::create_directories(dir / "out");
    const std::string kml = "kml " + data("five_waypoints.txt") + " --open --app-dir " + in("out") + " -o ";
    const struct {
        std::string path;  // of the tool
        std::string args;
        int code;
        std::string opened;  // what the tool was given
    } cases[] = {
        {works, kml + in("out/a"), 0, collection + "\n"},
        {works, kml + in("out/a.kmz") + " --app-dir " + shellQuote(top), 0, (dir / "out" / "a.kmz").string() + "\n"},
        {fails, kml + in("out/a"), 1, ""},
        {none, kml + in("out/a"), 1, ""},
        {none, kml + in("out/a.kmz") + " --app-dir " + shellQuote(top), 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.args);
        // The tool appends, so a line left by the case before would be taken for one of this case.
        fs::remove(opened);
        // The assignment before the command holds for that one command; the PATH of the test
        // process stays as it was.
        const Outcome o = runShell("PATH=" + c.path, c.args, "");
        EXPECT_EQ(o.exitCode, c.code) << o.err;
        // Where the opener fails or is not found nothing writes this file, and the expected text
        // is empty.
        EXPECT_EQ(readBytes(opened), c.opened);
        if (c.code != 0) {
            EXPECT_NE(o.err.find("Google Earth did not open ...\nNo application could be started for "),
                      std::string::npos)
                << o.err;
        } else {
            EXPECT_EQ(o.err, "");
        }
        EXPECT_NE(o.out, "");  // the paths written are printed either way
    }
}

}  // namespace
