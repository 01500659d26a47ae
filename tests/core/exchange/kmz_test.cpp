/*
 * Checks the KMZ packages written for flight tracks and satellite overpasses by opening them again
 * with libzip, libkml, unzip and the GDAL tools. A test builds its input, saves it into a
 * ScratchDir, then uses entries() to see the order and compression of the packed files and, where
 * the content matters, hrefs() to match the document's references against them. The expected
 * layout is doc.kml first and deflated, followed by the referenced files under files/, stored as
 * they are. Other tests cover missing icons, failed saves and cancelled runs, where an existing
 * file must stay as it was. The command line tools have to be installed for the tests to pass.
 */
#include <gtest/gtest.h>
#include <kml/dom.h>
#include <kml/engine.h>
#include <zip.h>

#include <filesystem>
#include <string>

#include "calc/calculate.h"
#include "core/exchange/exchange_support.h"
#include "core/scratch_dir.h"
#include "core/test_support.h"
#include "exchange/kmz_writer.h"
#include "exchange/save_package.h"
#include "satellite/batch.h"
#include "utc.h"
#include "worksheet/worksheet_file.h"

namespace korvane::exchange {
namespace {

namespace fs = std::filesystem;
using testing::RecordingPrompt;
using testing::ScratchDir;
using testing::shellQuote;

// Two levels above the test data, so /p/tests/data gives /p. KORVANE_TEST_DATA must not end in a
// slash, because the first parent_path would then remove only the slash. The tests expect img and
// examples below this folder.
const std::string programFolder = fs::path(KORVANE_TEST_DATA).parent_path().parent_path().string();

// EXPECT is used because the ASSERT macros of GoogleTest work only in functions that return void.
// A failure is recorded and the result is still returned. The prompt is local, so messages of the
// calculation never mix with those the tests count for the save.
calc::CalcResult calculatedFlight()
{
    worksheet::Worksheet ws;
    EXPECT_TRUE(worksheet::loadWorksheetFile(std::string(KORVANE_TEST_DATA) + "/five_waypoints.txt", ws));
    RecordingPrompt prompt;
    calc::CalcResult result = calc::Calculate(ws, prompt);
    EXPECT_TRUE(result.validated);
    return result;
}

bool saveFlightKmz(const kml::TrackOptions& options, const std::string& path, RecordingPrompt& prompt)
{
    const calc::CalcResult flight = calculatedFlight();
    return saveTrackKmz(flight.plan, flight.legs, options, {}, path, prompt);
}

// Name and compression method of one packed file, enough to check the layout of a package.
struct Entry {
    std::string name;
    zip_uint16_t method;
};

// Lists the archive in its own order, which the tests rely on to find doc.kml at index 0. An
// archive that cannot be opened gives an empty list, so the size checks of the callers fail
// instead of the listing.
std::vector<Entry> entries(const std::string& path)
{
    std::vector<Entry> out;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
        // The name belongs to the open archive, so it is copied into the Entry before zip_close.
        out.push_back({st.name, st.comp_method});
    }
    zip_close(zip);
    return out;
}

// Every href of the document, in order.
std::vector<std::string> hrefs(const std::string& kml)
{
    std::vector<std::string> out;
    for (size_t at = 0; (at = kml.find("<href>", at)) != std::string::npos;) {
        const size_t end = kml.find("</href>", at);
        // The 6 is the length of the opening tag. With a one-letter reference at position 0 the
        // closing tag starts at 7, so substr takes 7 - 0 - 6 = 1 character from position 6. The
        // search then goes on from the closing tag.
        out.push_back(kml.substr(at + 6, end - at - 6));
        at = end;
    }
    return out;
}

TEST(TrackKmz, OpensInLibkmlGdalAndUnzipWithEveryReferenceInside)
{
    ScratchDir dir("kmz");
    const std::string path = (dir.path() / "flight.kmz").string();
    kml::TrackOptions options;
    // The icons are looked up below this folder, in img.
    options.appDir = programFolder;
    options.showLabels = true;
    RecordingPrompt prompt;
    ASSERT_TRUE(saveFlightKmz(options, path, prompt));
    EXPECT_TRUE(prompt.messages.empty());

    // doc.kml first and deflated, then only the five icons it uses, stored.
    const std::vector<Entry> got = entries(path);
    // One document and five icons. The size is asserted because the loop below indexes entries 1
    // to 5.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].name, "doc.kml");
    EXPECT_EQ(got[0].method, ZIP_CM_DEFLATE);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(got[static_cast<size_t>(k)].name, "files/" + std::to_string(k) + ".gif");
        EXPECT_EQ(got[static_cast<size_t>(k)].method, ZIP_CM_STORE);
    }

    std::string out;
    EXPECT_EQ(testing::runTool("unzip -t " + shellQuote(path), &out), 0) << out;

    // libkml: the package, its document, and every reference read from inside it.
    const std::string bytes = testing::readBytes(path);
    std::unique_ptr<kmlengine::KmzFile> kmz(kmlengine::KmzFile::OpenFromString(bytes));
    ASSERT_TRUE(kmz);
    std::string doc;
    ASSERT_TRUE(kmz->ReadKml(&doc));
    std::string errors;
    EXPECT_TRUE(kmldom::Parse(doc, &errors)) << errors;
    const std::vector<std::string> refs = hrefs(doc);
    ASSERT_EQ(refs.size(), 5u);
    for (const std::string& ref : refs) {
        SCOPED_TRACE(ref);
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(ref.rfind("files/", 0), 0u);
        std::string icon;
        EXPECT_TRUE(kmz->ReadFile(ref.c_str(), &icon));
        // Dropping the six characters of "files/" leaves the plain icon name, which must be byte
        // for byte the file in img.
        EXPECT_EQ(icon, testing::readBytes(programFolder + "/img/" + ref.substr(6)));
        // GDAL reads each icon through /vsizip/ as a picture.
        EXPECT_EQ(testing::runTool("gdalinfo " + shellQuote("/vsizip/" + path + "/" + ref), &out), 0) << out;
    }
    // GDAL's KML reader finds the track and the waypoints inside the package.
    EXPECT_EQ(testing::runTool("ogrinfo -ro -al -so " + shellQuote("/vsizip/" + path + "/doc.kml"), &out), 0) << out;
    EXPECT_NE(out.find("Feature Count: 6"), std::string::npos) << out;
}

// Only 1.gif is put into the substitute program folder. The save still succeeds and gives one
// warning that names the other four, and the package holds doc.kml and the one icon. The
// upper-case extension is accepted as well.
TEST(TrackKmz, MissingIconsAreNamedAndThePackageStillOpens)
{
    ScratchDir dir("kmz");
    fs::create_directories(dir.path() / "app" / "img");
    fs::copy_file(programFolder + "/img/1.gif", dir.path() / "app" / "img" / "1.gif");
    const std::string path = (dir.path() / "flight.KMZ").string();
    kml::TrackOptions options;
    options.appDir = (dir.path() / "app").string();
    RecordingPrompt prompt;
    ASSERT_TRUE(saveFlightKmz(options, path, prompt));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Warning);
    EXPECT_NE(prompt.messages[0].text.find("missing from the package: 2.gif, 3.gif, 4.gif, 5.gif"), std::string::npos)
        << prompt.messages[0].text;
    ASSERT_EQ(entries(path).size(), 2u);
    EXPECT_EQ(testing::runTool("unzip -t " + shellQuote(path)), 0);
}

TEST(TrackKmz, AFailedSaveLeavesTheOldFileAndNoLeftovers)
{
    ScratchDir dir("kmz");
    const fs::path target = dir.path() / "flight.kmz";
    kml::TrackOptions options;
    options.appDir = programFolder;
    RecordingPrompt prompt;
    // The folder of this path does not exist, so the save must fail with one message and must not
    // create anything. The emptiness check below has to come before the next files are written.
    EXPECT_FALSE(saveFlightKmz(options, (dir.path() / "missing" / "f.kmz").string(), prompt));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Open File Error...");
    EXPECT_TRUE(fs::is_empty(dir.path()));

    testing::writeBytes(target, "old");
    // A directory stands at the path asked for, so this save fails too, and the neighbouring
    // flight.kmz must keep its bytes.
    fs::create_directory(dir.path() / "flight.kmz.dir");
    EXPECT_FALSE(saveFlightKmz(options, (dir.path() / "flight.kmz.dir").string(), prompt));
    EXPECT_EQ(testing::readBytes(target), "old");
}

TEST(KmzPackage, NotesReferencesSplitOverWritesAndOnlyPlainNames)
{
    ScratchDir dir("kmz");
    fs::create_directories(dir.path() / "a");
    testing::writeBytes(dir.path() / "a" / "x.png", "png");
    // This file really exists one level above a, so a/../secret would lead to it. The package must
    // list the name as missing all the same.
    testing::writeBytes(dir.path() / "secret", "no");
    KmzPackage package;
    const std::string doc = "<kml><href>files/x.png</href><href>/abs/y.png</href><href>files/../secret</href>"
                            "<href>files/x.png</href></kml>";
    // Writing one character at a time splits each tag and name over many calls, so the package
    // must carry its search state from one write to the next.
    for (char c : doc) package.document().write(std::string_view(&c, 1));
    // Names are noted without the "files/" prefix and once each, although x.png is referenced
    // twice. The absolute path does not start with that prefix and is not noted.
    EXPECT_EQ(package.referenced(), (std::set<std::string>{"x.png", "../secret"}));
    std::string error;
    const std::string path = (dir.path() / "p.kmz").string();
    // A missing file does not make the save fail; it is reported through missing() afterwards.
    ASSERT_TRUE(package.save(path, {(dir.path() / "a").string()}, error)) << error;
    EXPECT_EQ(package.missing(), std::vector<std::string>{"../secret"});
    const std::vector<Entry> got = entries(path);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].name, "files/x.png");
}

}  // namespace
}  // namespace korvane::exchange

namespace korvane::exchange {
namespace {

// The window runs from 0000 to 2400 of a single day. The set of references in the document must
// equal the set of packed names, so neither a dangling reference nor an unused file gets by.
TEST(OverpassKmz, HoldsItsIconsAndModelAndOpensInLibkmlAndUnzip)
{
    ScratchDir dir("kmz");
    const std::string path = (dir.path() / "LUMO.kmz").string();
    satellite::WindowTexts window;
    window.dateBeg = "20120815";
    window.timeBeg = "0000";
    window.dateStp = "20120815";
    window.timeStp = "2400";
    RecordingPrompt prompt;
    satellite::FileOutcome outcome;
    ASSERT_EQ(satellite::processFovFile(programFolder + "/examples/Lumo_UBE_FOV_prediction_20120815T000000.txt", path,
                                        window, programFolder, prompt, outcome, nullptr, false, 0, true),
              0);
    EXPECT_TRUE(prompt.messages.empty());
    const std::vector<Entry> got = entries(path);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].name, "doc.kml");
    EXPECT_EQ(got[0].method, ZIP_CM_DEFLATE);
    std::set<std::string> names;
    // Starts at 1 because doc.kml is not one of the referenced files.
    for (size_t i = 1; i < got.size(); ++i) {
        names.insert(got[i].name);
        EXPECT_EQ(got[i].method, ZIP_CM_STORE);
    }
    std::string out;
    EXPECT_EQ(testing::runTool("unzip -t " + shellQuote(path), &out), 0) << out;

    std::unique_ptr<kmlengine::KmzFile> kmz(kmlengine::KmzFile::OpenFromString(testing::readBytes(path)));
    ASSERT_TRUE(kmz);
    std::string doc;
    ASSERT_TRUE(kmz->ReadKml(&doc));
    std::set<std::string> referenced;
    for (const std::string& ref : hrefs(doc)) referenced.insert(ref);
    EXPECT_EQ(referenced, names);  // every reference inside, and nothing else packed
    EXPECT_TRUE(referenced.count("files/sun.png"));
    for (const std::string& ref : referenced) {
        std::string bytes;
        EXPECT_TRUE(kmz->ReadFile(ref.c_str(), &bytes)) << ref;
        EXPECT_FALSE(bytes.empty()) << ref;
    }
    EXPECT_EQ(doc.find(programFolder), std::string::npos);  // no absolute path left
    EXPECT_EQ(testing::runTool("gdalinfo " + shellQuote("/vsizip/" + path + "/files/sun.png"), &out), 0) << out;
}

// A series of n records a minute apart from 12:00 UTC (the clock starting again every 600), northward over (0, 0), edges a degree
// to either side.
satellite::FovSeries northwardSeries(int n)
{
    // Record i lies at latitude -5 + 0.1 * i, so record 50 is on the equator and record 99 at 4.9.
    // The three rows are the edge, middle and edge at longitudes -1, 0 and 1.
    satellite::FovSeries s;
    s.resize(n);
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        std::snprintf(s.dates[k].data(), 9, "20120815");
        // The limit of 9 leaves room for eight characters and the terminator. The minute count
        // wraps at 600, so the latest clock is 12:00 plus 599 minutes, or 21:59, and the fixed
        // date stays right.
        std::snprintf(s.times[k].data(), 9, "%s", utc::clockText(12 * 3600 + 60.0 * (i % 600)).c_str());
        for (int row = 0; row < 3; ++row) {
            s.lat[row][k] = -5.0f + 0.1f * static_cast<float>(i);
            s.lon[row][k] = static_cast<float>(row - 1);
        }
    }
    return s;
}

TEST(OverpassKmz, EachFileOnceAndOnlyTheFilesTheDocumentUses)
{
    ScratchDir dir("kmz");
    struct {
        bool overlays;
        std::vector<std::string> files;  // after doc.kml, in the package's order
    } cases[] = {
        // Three models per record, all of one colour: the model once.
        {true, {"files/arrow.png", "files/ff7fff00.dae", "files/sun.png"}},
        // No swath: no model, no arrow; the sun at noon.
        {false, {"files/sun.png"}},
    };
    // Not const, because doc.kml is put in front of the expected files below.
    for (auto& c : cases) {
        SCOPED_TRACE(c.overlays);
        satellite::OverpassOptions o;
        o.key = "T";
        o.colour = "ff7fff00";
        // The colour also names the packed model, files/ff7fff00.dae. With 100 records of three
        // models each, 300 uses share that one file.
        o.swathOverlays = c.overlays;
        o.appDir = programFolder;
        const std::string path = (dir.path() / (c.overlays ? "swath.kmz" : "track.kmz")).string();
        RecordingPrompt prompt;
        ASSERT_EQ(saveOverpassKmz(path, northwardSeries(100), o, prompt), 0);
        EXPECT_TRUE(prompt.messages.empty());
        const std::vector<Entry> got = entries(path);
        std::vector<std::string> names;
        for (const Entry& e : got) names.push_back(e.name);
        c.files.insert(c.files.begin(), "doc.kml");
        EXPECT_EQ(names, c.files);
        EXPECT_EQ(testing::runTool("unzip -t " + shellQuote(path)), 0);
    }
}

// The old file must survive with its bytes unchanged, with one thread and with four, and no
// message is shown.
TEST(OverpassKmz, ACancelledPackageIsNotWritten)
{
    ScratchDir dir("kmz");
    const fs::path target = dir.path() / "T.kmz";
    testing::writeBytes(target, "old");
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        satellite::OverpassOptions o;
        o.key = "T";
        o.colour = "ff7fff00";
        o.appDir = programFolder;
        o.threads = threads;
        // Starts again at 0 for each thread count; otherwise the second run would count as
        // cancelled before its first record.
        long long told = 0;
        o.onRecords = [&](long long n) { told = n; };
        // Cancels once 1000 of the 9000 records have been reported, so the run stops while work is
        // still left.
        o.cancelled = [&] { return told >= 1000; };
        RecordingPrompt prompt;
        // A cancelled run returns -2, unlike the 0 of a finished one.
        EXPECT_EQ(saveOverpassKmz(target.string(), northwardSeries(9000), o, prompt), -2);
        EXPECT_TRUE(prompt.messages.empty());
        // Compared inside EXPECT_TRUE, so a failure does not print the bytes of a whole package.
        EXPECT_TRUE(testing::readBytes(target) == "old");
    }
    // Counts the directory entries: only T.kmz may be left after both runs, with no temporary file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace korvane::exchange
