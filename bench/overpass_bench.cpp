// How fast the overpass writer turns a day of FOV predictions at 1-second steps (86,400
// records) into its document, against writing the same number of bytes with one large
// buffered write in the same run; and how much memory it takes.
//   overpass_bench [WORKDIR]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "prompt.h"
#include "satellite/batch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class QuietPrompt : public korvane::UserPrompt {
public:
    void show(korvane::MessageKind, const std::string& caption, const std::string& text) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    bool askYesNo(const std::string&, const std::string&) override { return true; }
};

// A sun-synchronous orbit: inclination 98 degrees, period 100 minutes; swath edges 1 degree
// of longitude to each side of the ground track.
void generate(const std::string& path, int values, int days)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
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
    std::fclose(f);
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// In a child process, so that its buffer does not count toward this process's peak memory.
double oneBufferedWrite(const std::string& path, uintmax_t bytes)
{
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        const std::vector<char> buffer(static_cast<size_t>(bytes), 'x');
        const auto t0 = Clock::now();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        const double t = seconds(t0, Clock::now());
        fs::remove(path);
        (void)!write(pipeFd[1], &t, sizeof t);
        _exit(0);
    }
    double t = 0;
    (void)!read(pipeFd[0], &t, sizeof t);
    waitpid(pid, nullptr, 0);
    close(pipeFd[0]);
    close(pipeFd[1]);
    return t;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "korvane-bench";
    fs::create_directories(dir);
    QuietPrompt prompt;
    const korvane::satellite::WindowTexts window{"20120815", "0000", "20120817", "2400"};
    const struct {
        const char* file;
        const char* output;
        int values;
    } runs[] = {{"Lumo_UBE_FOV_prediction_20120815T000000.txt", "LUMO-UBE_bench.kml", 6},
                {"Vesk_subsat_prediction_20120815T000000.txt", "VESK_bench.kml", 2}};
    std::printf("%-10s %5s %9s %10s %9s %9s %8s %9s\n", "satellite", "days", "records", "records/s", "MB out",
                "MB/s", "ratio", "peak MB");
    for (const auto& run : runs) {
        for (int days : {1, 3}) {
            const std::string input = (dir / run.file).string();
            const std::string output = (dir / run.output).string();
            generate(input, run.values, days);
            korvane::satellite::FileOutcome outcome;
            const auto t0 = Clock::now();
            const int rc = korvane::satellite::processFovFile(input, output, window, "/opt/korvane", prompt, outcome);
            const auto t1 = Clock::now();
            if (rc != 0) return 1;
            const uintmax_t bytes = fs::file_size(output);
            fs::remove(output);
            const double writer = seconds(t0, t1);
            const double baseline = oneBufferedWrite(output, bytes);
            std::printf("%-10s %5d %9lld %10.0f %9.1f %9.1f %8.2f %9.1f\n", run.output, days, outcome.records,
                        outcome.records / writer, bytes / 1e6, bytes / 1e6 / writer, writer / baseline, peakKb() / 1024.0);
            fs::remove(input);
        }
    }
    std::printf("ratio = overpass run (reading, geometry, writing) / one buffered write of the same bytes\n");
    return 0;
}
