// What korvane-cli prints on standard output is checked: a full disk or a reader that went
// away is an error on standard error and a non-zero exit, never a silent success. The same
// holds for the files it writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_support.h"
#include "core/kml/kml_check.h"
#include "core/scratch_dir.h"

namespace {

using namespace korvane::testing;

struct PipeOutcome {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    std::string err;
};

// Runs the tool with standard output into a pipe whose reading end is already closed;
// ignoreSigpipe as a caller that ignores SIGPIPE leaves it to its children.
PipeOutcome runIntoClosedPipe(const std::string& args, const fs::path& errFile, bool ignoreSigpipe)
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    ::close(fds[0]);
    const std::string cmd = shellQuote(KORVANE_CLI) + " " + args;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGPIPE, ignoreSigpipe ? SIG_IGN : SIG_DFL);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    PipeOutcome o;
    o.exited = WIFEXITED(status);
    o.exitCode = o.exited ? WEXITSTATUS(status) : -1;
    o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    o.err = readBytes(errFile);
    return o;
}

class StandardOutputCli : public ::testing::Test {
protected:
    ScratchDir scratch{"stdoutcli"};
    const fs::path dir = scratch.path();
    const std::string top = fs::path(KORVANE_TEST_DATA).parent_path().parent_path().string();
    std::string in(const char* name) const { return shellQuote((dir / name).string()); }
    std::string fov() const { return shellQuote(top + "/examples/Lumo_UBE_FOV_prediction_20120815T000000.txt"); }

    struct Command {
        std::string args;
        const char* prefix;  // of the message: "korvane-cli calc"
    };
    std::vector<Command> commands()
    {
        const std::string window = " --start-date 20120815 --start-time 0000 --stop-date 20120815 --stop-time 2400";
        return {
            {"--help", "korvane-cli"},
            {"calc " + data("five_waypoints.txt"), "korvane-cli calc"},
            {"kml " + data("five_waypoints.txt") + " -o " + in("track") + " --app-dir " + in(""), "korvane-cli kml"},
            {"kml " + data("five_waypoints.txt") + " -o " + in("track.kmz") + " --app-dir " + shellQuote(top),
             "korvane-cli kml"},
            {"gpx " + data("five_waypoints.txt") + " -o " + in("flight"), "korvane-cli gpx"},
            {"import " + data("exchange/flight_bag.gpx") + " -o " + in("bag.txt"), "korvane-cli import"},
            {"overpass" + window + " -o " + in("") + " --app-dir " + shellQuote(top) + " " + fov(),
             "korvane-cli overpass"},
            {"coincide " + data("meridian_flight.txt") + " " + fov() + " --date 2012-08-15", "korvane-cli coincide"},
        };
    }
};

TEST_F(StandardOutputCli, EveryCommandPrintingIntoAFullDiskFails)
{
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(run(c.args).exitCode, 0) << run(c.args).err;  // it works where it can print
        const Outcome o = run(c.args, ">/dev/full");
        EXPECT_EQ(o.exitCode, 1);
        const std::string message =
            std::string(c.prefix) + ": cannot write to standard output: No space left on device\n";
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find(message), o.err.rfind(message)) << "said once: " << o.err;
    }
}

TEST_F(StandardOutputCli, EveryCommandPrintingIntoAClosedPipeFails)
{
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.args);
        // As a shell runs it: SIGPIPE ends the tool, as it ends any other.
        const PipeOutcome killed = runIntoClosedPipe(c.args, dir / "err.txt", false);
        EXPECT_FALSE(killed.exited && killed.exitCode == 0);
        EXPECT_EQ(killed.signal, SIGPIPE);
        // Under a caller that ignores SIGPIPE the write fails with EPIPE instead.
        const PipeOutcome o = runIntoClosedPipe(c.args, dir / "err.txt", true);
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(std::string(c.prefix) + ": cannot write to standard output: Broken pipe\n"),
                  std::string::npos)
            << o.err;
    }
}

TEST_F(StandardOutputCli, ClosedStandardOutputFails)
{
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args, ">&-");
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find(std::string(c.prefix) + ": cannot write to standard output: Bad file descriptor\n"),
                  std::string::npos)
            << o.err;
    }
}

TEST_F(StandardOutputCli, MessagesNeverLandInAFileWhenOutputAndErrorAreClosed)
{
    // The first file opened took the number of the closed standard error, and the warning
    // about the circle went into the track document, which was no XML any more.
    const Outcome o =
        run("kml " + data("five_waypoints.txt") + " -o " + in("track") + " --app-dir " + in("") + " --circle 9:10",
            ">&- 2>&-");
    EXPECT_EQ(o.exitCode, 1);  // the paths could not be printed
    const std::string track = readBytes(dir / "track.kml");
    EXPECT_TRUE(parseKml(track)) << parseKml(track).errors << track.substr(0, 200);
    EXPECT_EQ(track.find("WayPoint #9"), std::string::npos);
    EXPECT_EQ(readBytes(dir / "ZeDazodaDeriro.kml").find("Korvane\n"), std::string::npos);
}

// A folder no file can be created in, also when the tests run as root.
std::string unwritableFolder(const fs::path& base)
{
    if (::geteuid() == 0) return "/proc";
    const fs::path dir = base / "readonly";
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0555);
    return dir.string();
}

TEST_F(StandardOutputCli, EveryCommandWritingIntoAnUnwritableFolderFails)
{
    const std::string no = unwritableFolder(dir);
    auto at = [&](const char* name) { return shellQuote(no + "/" + name); };
    const std::string window = " --start-date 20120815 --start-time 0000 --stop-date 20120815 --stop-time 2400";
    const std::string coincide = "coincide " + data("meridian_flight.txt") + " " + fov() + " --date 2012-08-15";
    const struct {
        std::string args;
        int code;
        const char* err;
    } cases[] = {
        {"calc " + data("five_waypoints.txt") + " -o " + at("c.txt"), 1, "Can't create destination file."},
        {"kml " + data("five_waypoints.txt") + " -o " + at("track") + " --app-dir " + in(""), 1,
         "Can't create destination file."},
        {"kml " + data("five_waypoints.txt") + " -o " + in("track") + " --app-dir " + shellQuote(no), 1,
         "Can't create KML file = ZeDazodaDeriro.kml"},
        {"kml " + data("five_waypoints.txt") + " -o " + at("track.kmz") + " --app-dir " + shellQuote(top), 1,
         "Can't create destination file."},
        {"gpx " + data("five_waypoints.txt") + " -o " + at("flight"), 1, "Can't create destination file."},
        {"import " + data("exchange/flight_bag.gpx") + " -o " + at("bag.txt"), 1, "Can't create destination file."},
        // A batch goes on past a failed file; its code is that of a run with failed files.
        {"overpass" + window + " -o " + shellQuote(no) + " --app-dir " + shellQuote(top) + " " + fov(), 2,
         "(failed: File Error)"},
        {"overpass" + window + " --kmz -o " + shellQuote(no) + " --app-dir " + shellQuote(top) + " " + fov(), 2,
         "(failed: File Error)"},
        {coincide + " --csv " + at("c.csv"), 1, "Can't create destination file."},
        {coincide + " --kml " + at("c.kml"), 1, "Can't create destination file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, c.code);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        EXPECT_EQ(o.out.find(no + "/"), std::string::npos) << "no path printed that was not written: " << o.out;
    }
}

}  // namespace
