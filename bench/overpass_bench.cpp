// How fast korvane-cli turns FOV predictions at 1-second steps into overpass documents,
// against a dd-like write of the same number of bytes into the same folder, and how much
// memory it takes.
//
//   overpass_bench --cli PATH [--rounds N] [--fsync] [-v] [--case NAME]... WORKDIR
//
// Each case is run as a user runs it: korvane-cli as a child process, its peak memory taken
// from wait4. Rounds interleave the two commands (the order alternates from round to round),
// every run is preceded by `sync` with the previous outputs removed, and the figures are the
// minimum and the median over the rounds. --fsync makes the reference sync its file before
// closing it, as it must when the program's writer syncs.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    const char* input;  // the file name decides the layout and the catalogue row
    int values;         // 6: swath edges and ground track, 2: ground track only
    int days;
    double aim;  // the median ratio to the reference that the writer should reach
};

const Case cases[] = {
    {"day-swath", "Lumo_UBE_FOV_prediction_20120815T000000.txt", 6, 1, 1.3},
    {"day-track", "Vesk_subsat_prediction_20120815T000000.txt", 2, 1, 1.5},
    {"week-swath", "Lumo_UBE_FOV_prediction_20120815T000000.txt", 6, 7, 1.3},
};
constexpr double rssAimMb = 64;  // a week of 1-second records

// A sun-synchronous orbit: inclination 98 degrees, period 100 minutes; swath edges 1 degree
// of longitude to each side of the ground track.
bool generate(const std::string& path, int values, int days)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    for (int i = 0; i < 6; ++i) std::fputs("# header\n", f);
    const double inc = 98.0 * M_PI / 180.0;
    for (int t = 0; t < 86400 * days; ++t) {
        const double u = 2 * M_PI * t / 6000.0;
        const double lat = std::asin(std::sin(inc) * std::sin(u)) * 180 / M_PI;
        double lon = std::atan2(std::cos(inc) * std::sin(u), std::cos(u)) * 180 / M_PI - t * 360.0 / 86400.0;
        lon = std::fmod(std::fmod(lon + 180.0, 360.0) + 360.0, 360.0) - 180.0;
        const int day = 15 + t / 86400, s = t % 86400;
        std::fprintf(f, "201208%02dT%02d%02d%02d.000Z", day, s / 3600, s / 60 % 60, s % 60);
        if (values == 6)
            std::fprintf(f, " %.4f %.4f %.4f %.4f %.4f %.4f\n", lat, lon - 1, lat, lon, lat, lon + 1);
        else
            std::fprintf(f, " %.4f %.4f\n", lat, lon);
    }
    return std::fclose(f) == 0;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Run {
    double wall = 0;  // seconds
    long peakKb = 0;
    int status = -1;
};

// Runs argv as a child with its output thrown away; wall time and peak memory from wait4.
Run runChild(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Run r;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.wall = seconds(t0, Clock::now());
    r.peakKb = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The reference, in a child of its own: bytes written in 1 MiB pieces, as dd bs=1M does,
// taken from the start of the document so that the pages hold the same kind of bytes.
int writeReference(const char* sample, const char* target, unsigned long long bytes, bool sync)
{
    std::vector<char> block(1 << 20, ' ');
    if (const int in = open(sample, O_RDONLY); in >= 0) {
        (void)!read(in, block.data(), block.size());
        close(in);
    }
    const int fd = open(target, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 1;
    for (unsigned long long done = 0; done < bytes;) {
        const size_t n = static_cast<size_t>(std::min<unsigned long long>(block.size(), bytes - done));
        const ssize_t w = write(fd, block.data(), n);
        if (w <= 0) return 1;
        done += static_cast<unsigned long long>(w);
    }
    if (sync && fsync(fd) != 0) return 1;
    return close(fd) == 0 ? 0 : 1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void removeOutputs(const fs::path& dir)
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
}

int usage()
{
    std::fputs("usage: overpass_bench --cli PATH [--rounds N] [--fsync] [-v] [--case NAME]... WORKDIR\n"
               "cases: day-swath day-track week-swath (default: all)\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--write-reference") == 0)
        return writeReference(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10), std::strcmp(argv[5], "1") == 0);

    std::string cli, work;
    int rounds = 9;
    bool sync = false, verbose = false;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--fsync")
            sync = true;
        else if (a == "-v")
            verbose = true;
        else if (a == "--case" && i + 1 < argc)
            only.push_back(argv[++i]);
        else if (!a.empty() && a[0] != '-' && work.empty())
            work = a;
        else
            return usage();
    }
    if (cli.empty() || work.empty()) return usage();
    const std::string self = fs::canonical("/proc/self/exe").string();
    cli = fs::absolute(cli).string();

    struct Prepared {
        const Case* c;
        fs::path input, outDir, refDir;
        std::vector<std::string> command;
        unsigned long long bytes = 0;
        std::string document;
        std::vector<double> writer, reference;
        long peakKb = 0;
    };
    std::vector<Prepared> runs;
    for (const Case& c : cases) {
        if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
        Prepared p;
        p.c = &c;
        const fs::path dir = fs::path(work) / c.name;
        fs::create_directories(dir / "in");
        p.input = dir / "in" / c.input;
        p.outDir = dir / "out";
        p.refDir = dir / "ref";
        fs::create_directories(p.outDir);
        fs::create_directories(p.refDir);
        std::error_code ec;
        if (!fs::exists(p.input, ec) && !generate(p.input.string(), c.values, c.days)) {
            std::fprintf(stderr, "cannot write %s\n", p.input.c_str());
            return 1;
        }
        char stop[32];
        std::snprintf(stop, sizeof stop, "201208%02d", 14 + c.days);
        p.command = {cli,    "overpass",        "--start-date", "20120815",     "--start-time",
                     "0000", "--stop-date",     stop,           "--stop-time",  "2400",
                     "-o",   p.outDir.string(), "--app-dir",    "/opt/korvane", p.input.string()};
        removeOutputs(p.outDir);
        const Run warm = runChild(p.command);  // also tells the size of the document
        for (const auto& e : fs::directory_iterator(p.outDir)) {
            p.document = e.path().string();
            p.bytes = fs::file_size(e.path());
        }
        if (warm.status != 0 || p.bytes == 0) {
            std::fprintf(stderr, "%s: korvane-cli failed (%d)\n", c.name, warm.status);
            return 1;
        }
        // The reference writes the document's first MiB over and over; only that is kept.
        fs::rename(p.document, dir / "sample.kml");
        p.document = (dir / "sample.kml").string();
        fs::resize_file(p.document, std::min<unsigned long long>(p.bytes, 1 << 20));
        runs.push_back(std::move(p));
    }

    std::printf("%d rounds, interleaved; sync before every run; reference: %s writes of the same bytes%s\n", rounds,
                "1 MiB", sync ? ", then fsync" : "");
    for (int r = 0; r < rounds; ++r) {
        for (Prepared& p : runs) {
            const std::vector<std::string> reference = {self,
                                                        "--write-reference",
                                                        p.document,
                                                        (p.refDir / "ref.kml").string(),
                                                        std::to_string(p.bytes),
                                                        sync ? "1" : "0"};
            for (int k = 0; k < 2; ++k) {
                const bool writerTurn = (k == 0) == (r % 2 == 0);
                removeOutputs(p.outDir);
                removeOutputs(p.refDir);
                ::sync();
                const Run run = runChild(writerTurn ? p.command : reference);
                if (run.status != 0) {
                    std::fprintf(stderr, "%s: %s failed (%d)\n", p.c->name, writerTurn ? "korvane-cli" : "reference",
                                 run.status);
                    return 1;
                }
                if (verbose)
                    std::printf("  round %d %-11s %-9s %8.1f ms\n", r + 1, p.c->name,
                                writerTurn ? "writer" : "reference", run.wall * 1e3);
                if (writerTurn) {
                    p.writer.push_back(run.wall);
                    p.peakKb = std::max(p.peakKb, run.peakKb);
                } else {
                    p.reference.push_back(run.wall);
                }
            }
        }
    }

    std::printf("%-11s %8s %10s %10s %10s %10s %7s %7s %8s %6s\n", "case", "MB out", "min ms", "median ms", "ref min",
                "ref median", "ratio", "min", "peak MB", "aim");
    bool allPass = true;
    for (Prepared& p : runs) {
        const double ratio = median(p.writer) / median(p.reference);
        const double minRatio = minimum(p.writer) / minimum(p.reference);
        const double peakMb = p.peakKb / 1024.0;
        bool pass = ratio <= p.c->aim;
        if (p.c->days == 7) pass = pass && peakMb < rssAimMb;
        allPass = allPass && pass;
        std::printf("%-11s %8.1f %10.1f %10.1f %10.1f %10.1f %7.2f %7.2f %8.1f %6s\n", p.c->name, p.bytes / 1e6,
                    minimum(p.writer) * 1e3, median(p.writer) * 1e3, minimum(p.reference) * 1e3,
                    median(p.reference) * 1e3, ratio, minRatio, peakMb, pass ? "pass" : "FAIL");
        removeOutputs(p.outDir);
        removeOutputs(p.refDir);
    }
    std::printf("ratio = median run / median reference (min = min / min); aims: day-swath <= 1.3, day-track <= 1.5,\n"
                "week-swath <= 1.3 and peak memory below %.0f MB\n",
                rssAimMb);
    std::printf("%s\n", allPass ? "PASS: every aim reached" : "FAIL: an aim was missed");
    return 0;
}
