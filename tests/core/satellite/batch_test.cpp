/*
 * Drives the overpass batch with fixture files and a scratch output folder, and checks the result,
 * the prompt messages, the files on disk and the summary text against each other. A run checks the
 * window, file list and output folder first, then turns the inputs into KML documents in order,
 * giving one outcome per document. The recording prompt supplies the scripted yes/no answers and
 * keeps the messages shown. Some tests go one level lower, calling the per-file function or the
 * summary directly. Messages and output files outlast a run, so a test with several runs must
 * clear them or look at the newest.
 */
#include "satellite/batch.h"

#include <gtest/gtest.h>

#include "core/scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/kml/kml_check.h"
#include "core/test_support.h"

namespace korvane::satellite {
namespace {

namespace fs = std::filesystem;
using korvane::testing::RecordingPrompt;

std::string fixture(const char* name) { return std::string(KORVANE_TEST_DATA) + "/fov/" + name; }

// The fields are start date, start time, stop date and stop time. The time 2400 is the end of that
// day, so this window takes in the whole day, 1440 one-minute records in the VESK fixture.
const WindowTexts day{"20120815", "0000", "20120815", "2400"};

TEST(OverpassWindow, DateAndTimeTexts)
{
    // Both ends of the range are included: 20070101 and 20991231 pass, the days just outside fail.
    // Month 13 and day 00 are refused, while 20120231 passes, so the day is not held to the length
    // of its month.
    const struct {
        const char* text;
        bool ok;
    } dates[] = {{"2012mmdd", false}, {"20061231", false}, {"20070101", true},  {"20120231", true}, {"20991231", true},
                 {"21000101", false}, {"20121301", false}, {"20120100", false}, {"2012081", false}, {"20120815", true}};
    for (const auto& d : dates) EXPECT_EQ(validDateText(d.text), d.ok) << d.text;
    // 2400 is accepted as the end of a day but 2401 is not. Minutes stop at 59, so 1260 fails, and
    // the text must be four digits.
    const struct {
        const char* text;
        bool ok;
    } times[] = {{"2400", true},  {"2401", false}, {"0000", true}, {"2359", true},
                 {"1260", false}, {"2500", false}, {"120", false}, {"12a0", false}};
    for (const auto& t : times) EXPECT_EQ(validTimeText(t.text), t.ok) << t.text;
    // The message repeats the texts as typed, even when they are not dates. The comparison is
    // exact, tabs and newlines included.
    EXPECT_EQ(windowErrorText({"2012mmdd", "0000", "2012mmdd", "2400"}),
              "Start Date = 2012mmdd \tStop Date = 2012mmdd\nStart Time = 0000 \t\tStop Time = 2400\n\n"
              "Expected Range for Dates and Times (including leading 0's) =   \n\n"
              "Dates = 20070101 to 20991231\nTimes = 0000 to 2400");
}

// GoogleTest builds a new object for each test, so a test starts with its own scratch folder and
// an empty prompt.
class OverpassBatch : public ::testing::Test {
protected:
    korvane::testing::ScratchDir scratch{"sat"};
    // Members are initialised in declaration order, so scratch has to stay above this line.
    const fs::path out = scratch.path();
    // Builds a complete batch request in which a test varies just the files and the window; other
    // fields can be changed on the returned copy, as the root folder case does.
    BatchInput input(std::vector<std::string> files, WindowTexts w = day) const
    {
        BatchInput in;
        in.files = std::move(files);
        in.outDir = out.string();
        in.window = w;
        in.appDir = "/opt/korvane";
        in.contactAddress = "support@example.org";
        return in;
    }
    std::string path(const char* name) const { return (out / name).string(); }
    // Messages pile up over several runs in one test, so later checks read the last one or clear
    // the list first.
    RecordingPrompt prompt;
};

TEST_F(OverpassBatch, ValidationStopsTheRunBeforeAnyFile)
{
    BatchResult r = runOverpassBatch(
        input({fixture("Vesk_subsat_prediction_20120815T000000.txt")}, {"2012mmdd", "0000", "2012mmdd", "2400"}),
        prompt);
    EXPECT_FALSE(r.validated);
    EXPECT_TRUE(r.failed);
    // Comparing the full caption list also proves that no per-file message followed the window
    // error.
    EXPECT_EQ(prompt.captions(), std::vector<std::string>{"Error: Start/Stop Dates and/or Times..."});

    // The window is valid here, so the empty file list is what stops the run.
    r = runOverpassBatch(input({}), prompt);
    EXPECT_EQ(prompt.messages.back().caption, "Input file list is empty ...");
    EXPECT_EQ(prompt.messages.back().text, "You must select at least 1 Input FOV Satellite file.");

    BatchInput root = input({fixture("Vesk_subsat_prediction_20120815T000000.txt")});
    root.outDir = "/";
    r = runOverpassBatch(root, prompt);
    EXPECT_EQ(prompt.messages.back().text, "Can't save data to root.\n\nYou must select an output directory (folder).");
    // The first two runs had this folder as their output, and a refused run must leave nothing in
    // it.
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(OverpassBatch, FixturesBecomeDocumentsThatParse)
{
    // Four inputs give five documents, because the Zo-Lint file holds a constellation and is
    // written as two.
    const BatchResult r = runOverpassBatch(input({fixture("Vesk_subsat_prediction_20120815T000000.txt"),
                                                  fixture("Lumo_UBE_FOV_prediction_20120815T000000.txt"),
                                                  fixture("Zo-Lint_subsatellite_prediction_20120815T000000.txt"),
                                                  fixture("Dorn_prediction_20120815T000000.txt")}),
                                           prompt);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(r.failed);
    std::vector<std::string> outputs;
    for (const auto& o : r.outcomes) outputs.push_back(fs::path(o.outputPath).filename().string());
    // Outcomes follow the input order, with FENWA ahead of VESK for the constellation. The first
    // input already took the plain VESK name, so the constellation's VESK document ends in _2.
    EXPECT_EQ(outputs, (std::vector<std::string>{
                           "VESK_20120815_0000_20120815_2400.kml", "LUMO-UBE_20120815_0000_20120815_2400.kml",
                           "FENWA_20120815_0000_20120815_2400.kml", "VESK_20120815_0000_20120815_2400_2.kml",
                           "DORN_20120815_0000_20120815_2400.kml"}));
    for (const auto& o : r.outcomes) {
        std::ifstream in(o.outputPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Inside namespace korvane, testing means korvane::testing, which is why GoogleTest's own
        // namespace is written ::testing in this code.
        ASSERT_TRUE(testing::parseKml(text.str())) << o.outputPath;
    }
    // One record a minute over the day: 24 x 60 = 1440. The constellation fills outcomes 2 and 3,
    // which puts DORN at index 4.
    EXPECT_EQ(r.outcomes[0].records, 1440);
    EXPECT_EQ(r.outcomes[4].records, 299);  // the derived swath drops the last record
    // rfind with start position 0 can match at the very beginning alone, so this is a prefix test.
    EXPECT_EQ(summaryText(r, 30).rfind("ALL DONE.  Successfully created KML output files:\n\n", 0), 0u);

    // The constellation's two documents take their own columns and colours.
    std::ifstream fenwa(path("FENWA_20120815_0000_20120815_2400.kml"));
    std::stringstream f;
    f << fenwa.rdbuf();
    // This is the colour the catalogue holds for FENWA.
    EXPECT_NE(f.str().find("<color>ffff5500</color>"), std::string::npos);
    // KML puts longitude before latitude, so 8.274 is the longitude and -35.596 the latitude.
    EXPECT_NE(f.str().find("<coordinates>8.274,-35.596,0</coordinates>"), std::string::npos);  // values 3 and 4
}

TEST_F(OverpassBatch, AnOutputNameUsedTwiceInARunGetsANumber)
{
    const std::string vesk = fixture("Vesk_subsat_prediction_20120815T000000.txt");
    const std::string zolint = fixture("Zo-Lint_subsatellite_prediction_20120815T000000.txt");
    const std::string missing = "/nonexistent/Vesk_subsat_prediction_20120815T000000.txt";
    // The first use of a name in a run stays plain and later uses get _2, _3 and so on. The count
    // goes by names handed out, not by files found on disk: in the last case the missing file
    // writes nothing, yet the next VESK still becomes VESK_2.
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> outputs;
    } cases[] = {
        {"a track file, then a constellation", {vesk, zolint}, {"VESK", "FENWA", "VESK_2"}},
        {"a constellation, then a track file", {zolint, vesk}, {"FENWA", "VESK", "VESK_2"}},
        {"the same file three times", {vesk, vesk, vesk}, {"VESK", "VESK_2", "VESK_3"}},
        {"a failed file keeps its name", {missing, vesk}, {"VESK", "VESK_2"}},
    };
    // For VESK_2 the underscore is at 4, so the window goes between VESK and _2. With no
    // underscore, substr takes the whole name and no suffix is added. The temporary behind c_str()
    // lives until path() has returned.
    auto outputName = [&](const std::string& name) {  // VESK_2 -> VESK_<window>_2.kml
        const size_t us = name.find('_');
        return path((name.substr(0, us) + "_20120815_0000_20120815_2400" +
                     (us == std::string::npos ? "" : name.substr(us)) + ".kml")
                        .c_str());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without an empty folder, a document left by the previous case could satisfy the
        // existence check below.
        fs::remove_all(out);
        fs::create_directories(out);
        RecordingPrompt p;
        p.answers = {true};  // go on after the missing file
        const BatchResult r = runOverpassBatch(input(c.files), p);
        std::vector<std::string> expected, listed;
        for (const std::string& name : c.outputs) expected.push_back(outputName(name));
        std::string summary;
        for (const FileOutcome& o : r.outcomes) {
            listed.push_back(o.outputPath);
            summary += o.outputPath + (o.ok ? "" : "  (failed: " + o.failure + ")") + "\n";
            // A failed file keeps its path in the outcomes but must leave no document there.
            EXPECT_EQ(fs::exists(o.outputPath), o.ok) << o.outputPath;
        }
        EXPECT_EQ(listed, expected);
        // The lines are searched for as one block, which also fixes their order and the failure
        // text beside a path.
        EXPECT_NE(summaryText(r, 30).find(summary), std::string::npos);
    }
    // The numbered document is the constellation's own: values 1 and 2 in its colour.
    fs::remove_all(out);
    fs::create_directories(out);
    runOverpassBatch(input({vesk, zolint}), prompt);
    std::ifstream second(path("VESK_20120815_0000_20120815_2400_2.kml"));
    std::stringstream text;
    text << second.rdbuf();
    EXPECT_NE(text.str().find("<color>fff0ff17</color>"), std::string::npos);
    // The number belongs to the file name alone; the name inside the document stays VESK_20120815.
    EXPECT_NE(text.str().find("<name>VESK_20120815</name>"), std::string::npos);
}

TEST_F(OverpassBatch, SecondOfThreeFailsThenYesOrNo)
{
    // The middle file does not exist, but its output name can still be formed, since that comes
    // from the file name and not from the contents.
    const std::vector<std::string> files = {fixture("Vesk_subsat_prediction_20120815T000000.txt"),
                                            "/nonexistent/Dorn_prediction_20120815T000000.txt",
                                            fixture("Lumo_UBE_FOV_prediction_20120815T000000.txt")};
    // This is the answer to the question asked after the failure; true carries on with the third
    // file.
    prompt.answers = {true};
    BatchResult r = runOverpassBatch(input(files), prompt);
    // One failure marks the whole run as failed, even though the file after it succeeds.
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.stoppedByUser);
    ASSERT_EQ(prompt.captions(), std::vector<std::string>{"Generate Satellite Overpass KML File Failed ..."});
    EXPECT_EQ(prompt.messages[0].text,
              "An error was encountered while processing file = " + path("DORN_20120815_0000_20120815_2400.kml") +
                  "  \n\nDo you want to continue processing the remaining files you selected ?");
    EXPECT_EQ(r.outcomes.size(), 3u);
    EXPECT_EQ(summaryText(r, 30),
              "ALL DONE. However problems were encountered creating KML output files:\n\n" +
                  path("VESK_20120815_0000_20120815_2400.kml") + "\n" + path("DORN_20120815_0000_20120815_2400.kml") +
                  "  (failed: input file cannot be read)\n" + path("LUMO-UBE_20120815_0000_20120815_2400.kml") + "\n");

    prompt.messages.clear();
    prompt.answers = {false};
    // The first run wrote the LUMO-UBE document, so the folder must be emptied or the check below
    // would find that old file.
    fs::remove_all(out);
    fs::create_directories(out);
    r = runOverpassBatch(input(files), prompt);
    EXPECT_TRUE(r.stoppedByUser);
    EXPECT_FALSE(fs::exists(path("LUMO-UBE_20120815_0000_20120815_2400.kml")));
}

// With nothing left to process there is nothing to ask, so the message is a plain error and no
// answer is scripted.
TEST_F(OverpassBatch, ALastFileThatFailsIsReportedWithoutAQuestion)
{
    const BatchResult r = runOverpassBatch(input({"/nonexistent/Vesk_subsat_prediction_20120815T000000.txt"}), prompt);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(prompt.messages[0].text,
              "An error was encountered while processing file =\n\n  " + path("VESK_20120815_0000_20120815_2400.kml"));
    EXPECT_TRUE(r.failed);
}

TEST_F(OverpassBatch, EachFailureOfOneFileHasItsMessage)
{
    // The checks run in sequence and the first failure ends the file. For start after stop, the
    // stop of 1200 lies after the file's start, so the earlier check passes. The window 0100 to
    // 0100 passes both time checks, then holds a single record where two are needed. In the folder
    // case the start stamp is read after the first prediction_ in the full path, so it begins with
    // "files" and is not a date.
    const struct {
        const char* name;
        std::string input;
        WindowTexts window;
        const char* caption;
        const char* text;
    } cases[] = {
        {"stop before the file's start",
         fixture("Vesk_subsat_prediction_20120815T000000.txt"),
         {"20120801", "0000", "20120814", "2400"},
         "Time Error",
         "your stop date/time must be after file start date/time"},
        {"stop in the file's first minute",
         fixture("Vesk_subsat_prediction_20120815T000000.txt"),
         {"20120801", "0000", "20120815", "0000"},
         "Time Error",
         "your stop date/time must be after file start date/time"},
        {"start after stop",
         fixture("Vesk_subsat_prediction_20120815T000000.txt"),
         {"20120816", "0000", "20120815", "1200"},
         "Time Error",
         "start date/time must be before stop date/time"},
        {"one record in the window",
         fixture("Vesk_subsat_prediction_20120815T000000.txt"),
         {"20120815", "0100", "20120815", "0100"},
         "Data Error",
         "Less than two data points are include in your time frame.\nMore data is needed to create a valid KML file\n"},
        {"folder named like a prediction", "/tmp/old_prediction_files/Vesk_subsat_prediction_20120815T000000.txt", day,
         "Time Error", "your stop date/time must be after file start date/time"},
        {"no prediction in the name", "/tmp/Vesk_subsat.txt", day, "Filename Error",
         "Filename format should be Satname[_gs][_FOV]_prediction_dateTtime.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrompt p;
        FileOutcome outcome;
        EXPECT_EQ(processFovFile(c.input, path("VESK_x.kml"), c.window, "/opt", p, outcome), -1);
        // One failure gives exactly one message, and its caption is also what the outcome keeps.
        ASSERT_EQ(p.captions(), std::vector<std::string>{c.caption});
        EXPECT_EQ(p.messages[0].text, c.text);
        EXPECT_EQ(outcome.failure, c.caption);  // the summary names it beside the path
        EXPECT_FALSE(fs::exists(path("VESK_x.kml")));
    }
    RecordingPrompt p;
    FileOutcome outcome;
    // The input is readable and the window valid, but the folder "missing" was not created, so the
    // output cannot be opened.
    EXPECT_EQ(processFovFile(fixture("Vesk_subsat_prediction_20120815T000000.txt"), path("missing/VESK_x.kml"), day,
                             "/opt", p, outcome),
              -1);
    EXPECT_EQ(p.captions(), std::vector<std::string>{"File Error"});
    EXPECT_EQ(p.messages[0].text, "Could not open input file " + path("missing/VESK_x.kml") + "\n");
    EXPECT_EQ(outcome.failure, "File Error");
}

TEST_F(OverpassBatch, SkippedLinesAreNamedInTheSummary)
{
    const BatchResult r = runOverpassBatch(input({fixture("Keldri_subsat_prediction_20120815T000000.txt")}), prompt);
    ASSERT_EQ(r.outcomes.size(), 1u);
    // Skipped lines are counted per document and do not take its place in the summary away.
    EXPECT_EQ(r.outcomes[0].skippedLines, 6);
    EXPECT_NE(summaryText(r, 30).find("KELDRI_20120815_0000_20120815_2400.kml  (6 record lines skipped)"),
              std::string::npos);
}

// Cancels after the first file, as the progress dialog's button does; counts what it is told.
class CancelAfterFirst : public BatchProgress {
public:
    void fileStarted(int index, int total, const std::string&) override
    {
        started.push_back(index);
        totals = total;
    }
    void fileRecords(long long inWindow) override { records.push_back(inWindow); }
    // Keeps the latest count, so after a finished file it must equal the number announced by
    // fileRecords.
    void recordsWritten(long long written) override { lastRecords = written; }
    // True from the moment the first file starts, so a batch that stopped in mid-file would leave
    // that document incomplete.
    bool cancelled() const override { return !started.empty(); }
    std::vector<int> started;
    int totals = 0;
    std::vector<long long> records;
    long long lastRecords = 0;
};

TEST_F(OverpassBatch, ACancelledRunStopsBetweenFilesAndSaysSo)
{
    CancelAfterFirst progress;
    const BatchResult r = runOverpassBatch(input({fixture("Vesk_subsat_prediction_20120815T000000.txt"),
                                                  fixture("Lumo_UBE_FOV_prediction_20120815T000000.txt")}),
                                           prompt, &progress);
    // The second file is not even announced, while the total still counts both selected files.
    EXPECT_EQ(progress.started, std::vector<int>{0});
    EXPECT_EQ(progress.totals, 2);
    EXPECT_EQ(progress.records, std::vector<long long>{1440});  // told before the writing, then counted up to
    EXPECT_EQ(progress.lastRecords, 1440);
    EXPECT_TRUE(r.cancelled);
    // Files that were not reached get no outcome, so the summary lists just the finished one.
    ASSERT_EQ(r.outcomes.size(), 1u);
    EXPECT_FALSE(fs::exists(path("LUMO-UBE_20120815_0000_20120815_2400.kml")));
    EXPECT_EQ(summaryText(r, 30),
              "CANCELLED. The run was cancelled before all files were processed; KML output files:\n\n" +
                  path("VESK_20120815_0000_20120815_2400.kml") + "\n");
}

TEST_F(OverpassBatch, TheSummaryStaysShort)
{
    BatchResult r;
    // summaryText works from the result alone, so these paths need no files. With no skipped lines
    // and no failure, nothing follows the path on its line.
    for (int i = 0; i < 45; ++i) r.outcomes.push_back({"/out/F" + std::to_string(i) + ".kml", true, 2, 0, ""});
    const std::string text = summaryText(r, 30);
    EXPECT_NE(text.find("/out/F29.kml\n"), std::string::npos);
    EXPECT_EQ(text.find("/out/F30.kml"), std::string::npos);
    // With a limit of 30, F0 to F29 are listed and 45 - 30 = 15 remain.
    EXPECT_NE(text.find("... and 15 more"), std::string::npos);
}

}  // namespace
}  // namespace korvane::satellite
