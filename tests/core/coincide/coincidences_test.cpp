#include "coincide/coincidences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "coincide/find.h"
#include "coincide/table.h"
#include "core/kml/kml_check.h"
#include "core/scratch_dir.h"
#include "core/test_support.h"
#include "satellite/overpass_writer.h"
#include "text.h"
#include "utc.h"

namespace korvane::coincide {
namespace {

using satellite::FovSeries;

const double day = utc::midnight({2012, 8, 15});

// A flight from (-1, 0) to (1, 0) along meridian 0 at 100 m/s from 14:00 UTC: 222.254 km in
// 2222.54 s, so it passes (0, 0) at 14:18:31.27.
calc::FlightTimes meridianFlight(double start = day + 14 * 3600)
{
    const double legSeconds = calc::legDistanceKm(-1, 0, 1, 0) / 100 * 1000;
    calc::FlightTimes f;
    f.waypoints.push_back({-1, 0, 1000, start, start});
    f.waypoints.push_back({1, 0, 1000, start + legSeconds, start + legSeconds});
    return f;
}

struct Record {
    const char* time;
    float lat, lon;
};

// A series from records; with a swath, edges offA / offB degrees of longitude west and east.
FovSeries seriesOf(const std::vector<Record>& records, float offA = 0, float offB = 0)
{
    FovSeries s;
    s.resize(static_cast<int>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        std::snprintf(s.dates[i].data(), 9, "%s", "20120815");
        std::snprintf(s.times[i].data(), 9, "%s", records[i].time);
        s.lat[FovSeries::track][i] = s.lat[FovSeries::edgeA][i] = s.lat[FovSeries::edgeB][i] = records[i].lat;
        s.lon[FovSeries::track][i] = records[i].lon;
        s.lon[FovSeries::edgeA][i] = records[i].lon - offA;
        s.lon[FovSeries::edgeB][i] = records[i].lon + offB;
    }
    return s;
}

// An equator ground track from longitude -4.5 eastward, one degree a minute from 12:00.
std::vector<Record> equatorTrack()
{
    std::vector<Record> r;
    static std::vector<std::string> times;
    times.clear();
    for (int i = 0; i < 10; ++i) times.push_back(utc::clockText(12 * 3600 + 60.0 * i));
    for (int i = 0; i < 10; ++i) r.push_back({times[static_cast<size_t>(i)].c_str(), 0, -4.5f + i});
    return r;
}

TEST(Crossings, MeridianFlightOverEquatorTrackCrossesOnceAtTheOrigin)
{
    const SatelliteTrack sat = satelliteTrack(seriesOf(equatorTrack()), "TEST", true, false);
    const std::vector<Coincidence> rows = crossings(meridianFlight(), sat);
    ASSERT_EQ(rows.size(), 1u);
    const Coincidence& c = rows[0];
    EXPECT_NEAR(c.satelliteLat, 0, 1e-9);
    EXPECT_NEAR(c.satelliteLon, 0, 1e-9);
    // The aircraft is there after half its leg: 1111.27 s after 14:00; the satellite halfway
    // between its records of 12:04 (lon -0.5) and 12:05 (lon 0.5), at 12:04:30.
    EXPECT_NEAR(c.aircraftTime - day, 14 * 3600 + 6367.0 * M_PI / 180 / 0.1, 1e-3);
    EXPECT_NEAR(c.satelliteTime - day, 12 * 3600 + 4 * 60 + 30, 1e-3);
    const std::vector<std::string> t = rowTexts(c);
    EXPECT_EQ(t[colAircraftUtc], "2012-08-15T14:18:31Z");
    EXPECT_EQ(t[colSatelliteUtc], "2012-08-15T12:04:30Z");
    EXPECT_EQ(t[colOffset], "+134.0");  // (14:18:31.27 - 12:04:30) = 8041.27 s = 134.02 min
    EXPECT_EQ(t[colAircraftLat], "0.000");
    EXPECT_EQ(t[colSatelliteLon], "0.000");
    EXPECT_EQ(t[colHalfWidthA], "");
    EXPECT_EQ(crossingName(c), "TEST 12:04Z (+134.0 min)");
}

TEST(Crossings, AtARecordAndAtAWaypointCountOnce)
{
    // A record exactly at (0, 0): the two arcs that meet there both touch the leg.
    std::vector<Record> atRecord = {{"12:00:00", 0, -1}, {"12:01:00", 0, 0}, {"12:02:00", 0, 1}};
    EXPECT_EQ(crossings(meridianFlight(), satelliteTrack(seriesOf(atRecord), "T", true, false)).size(), 1u);
    // A waypoint on the ground track: the two legs that meet there.
    calc::FlightTimes f = meridianFlight();
    f.waypoints[1].lat = 0;
    f.waypoints.push_back({1, 0, 0, f.waypoints[1].depart + 1000, f.waypoints[1].depart + 1000});
    EXPECT_EQ(crossings(f, satelliteTrack(seriesOf(equatorTrack()), "T", true, false)).size(), 1u);
    // Parallel tracks never cross.
    std::vector<Record> north = {{"12:00:00", 5, -2}, {"12:01:00", 5, 2}};
    EXPECT_TRUE(crossings(meridianFlight(), satelliteTrack(seriesOf(north), "T", true, false)).empty());
}

TEST(Crossings, SwathHalfWidthsAtTheCrossing)
{
    // Edges one degree of latitude north and south would be a swath across the track; here
    // the track runs north along longitude 0.3 over an eastward flight along the equator.
    calc::FlightTimes f;
    f.waypoints.push_back({0, -1, 0, day + 14 * 3600, day + 14 * 3600});
    f.waypoints.push_back({0, 1, 0, day + 15 * 3600, day + 15 * 3600});
    const std::vector<Record> north = {{"14:00:00", -2, 0.3f}, {"14:01:00", 2, 0.3f}};
    const SatelliteTrack sat = satelliteTrack(seriesOf(north, 0.5f, 1.0f), "LUMO-UBE", true, true);
    const std::vector<Coincidence> rows = crossings(f, sat);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].satelliteLon, 0.3, 1e-6);
    EXPECT_NEAR(rows[0].halfWidthA, 6367 * 0.5 * M_PI / 180, 0.01);  // 55.6 km at the equator
    EXPECT_NEAR(rows[0].halfWidthB, 6367 * 1.0 * M_PI / 180, 0.01);
    EXPECT_EQ(rowTexts(rows[0])[colHalfWidthB], "111.1");
}

// A ground track north along longitude lon that passes the equator at 14:18:31, when the
// aircraft of meridianFlight is there; edges one degree to either side.
std::vector<Record> northTrack(float lon)
{
    return {
        {"14:14:31", -4, lon}, {"14:16:31", -2, lon}, {"14:18:31", 0, lon}, {"14:20:31", 2, lon}, {"14:22:31", 4, lon}};
}

TEST(ClosestApproach, InsideTheSwathThroughItsMiddleOutsideBeyondAnEdge)
{
    const struct {
        float lon;
        bool inside;
        double km;
    } cases[] = {
        {0.0f, true, 0}, {0.7f, true, 77.8}, {-0.9f, true, 100.0}, {1.5f, false, 166.7}, {-1.2f, false, 133.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lon);
        const SatelliteTrack sat = satelliteTrack(seriesOf(northTrack(c.lon), 1, 1), "LUMO-UBE", true, true);
        const std::vector<Coincidence> rows = closestApproaches(meridianFlight(), sat, 2000);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].inside, c.inside);
        EXPECT_NEAR(rows[0].distanceKm, c.km, 0.2);
        EXPECT_NEAR(rows[0].aircraftTime - day, 14 * 3600 + 18 * 60 + 31, 2.0);
        EXPECT_EQ(rowTexts(rows[0])[colInside], c.inside ? "yes" : "no");
    }
}

TEST(ClosestApproach, PassesFartherThanMaxKmOrOutsideTheFlightAreLeftOut)
{
    const SatelliteTrack far = satelliteTrack(seriesOf(northTrack(25)), "T", true, false);  // 2778 km east
    EXPECT_TRUE(closestApproaches(meridianFlight(), far, 2000).empty());
    const std::vector<Coincidence> wide = closestApproaches(meridianFlight(), far, 3000);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NEAR(wide[0].distanceKm, 6367 * 25 * M_PI / 180, 1.0);
    // The pass is over before the flight starts.
    const SatelliteTrack sat = satelliteTrack(seriesOf(northTrack(0)), "T", true, false);
    EXPECT_TRUE(closestApproaches(meridianFlight(day + 16 * 3600), sat, 20000).empty());
}

TEST(ClosestApproach, OneRowPerPassOfTheDocument)
{
    // Up to 4 N, back to 4 S: without jump splitting the document cuts at the turning point.
    const std::vector<Record> records = {{"14:00:00", -4, 0.2f},
                                         {"14:10:00", 0, 0.2f},
                                         {"14:20:00", 4, 0.2f},
                                         {"14:30:00", 0, 0.2f},
                                         {"14:40:00", -4, 0.2f}};
    const SatelliteTrack sat = satelliteTrack(seriesOf(records), "T", false, false);
    ASSERT_EQ(sat.passes.size(), 2u);
    const std::vector<Coincidence> rows = closestApproaches(meridianFlight(), sat, 2000);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].track, 0);
    EXPECT_EQ(rows[1].track, 1);
}

// The passes must be the tracks of the overpass document for the same series.
TEST(DocumentPasses, MatchTheTrackFoldersOfTheOverpassDocument)
{
    const std::vector<std::vector<float>> latitudeRuns = {
        {10, 20, 30, 20, 10}, {10, 20, 20, 25, 30}, {60, 65, -70, -65}, {1, 2}, {5, 50, 5, 50, 5, 50}};
    for (const auto& lats : latitudeRuns) {
        for (bool jump : {false, true}) {
            FovSeries s;
            s.resize(static_cast<int>(lats.size()));
            for (size_t i = 0; i < lats.size(); ++i) {
                std::snprintf(s.dates[i].data(), 9, "20120815");
                std::snprintf(s.times[i].data(), 9, "12:00:%02d", static_cast<int>(i));
                s.lat[FovSeries::track][i] = lats[i];
                s.lon[FovSeries::track][i] = static_cast<float>(i);
            }
            satellite::OverpassOptions o;
            o.key = "T";
            o.colour = "ffffffff";
            o.jumpSplit = jump;
            StringSink doc;
            satellite::writeOverpassDocument(doc, s, o);
            // Each Trajectory line's longitudes are its record numbers; a line of one point is
            // left out of the document, and has no arc to cross either.
            std::vector<std::pair<int, int>> lines;
            const std::regex line(
                "<name>Trajectory</name>[\\s\\S]*?<coordinates>\\n([\\s\\S]*?)\\t\\t\\t</coordinates>");
            for (auto m = std::sregex_iterator(doc.data.begin(), doc.data.end(), line); m != std::sregex_iterator();
                 ++m) {
                const std::string coords = (*m)[1];
                const int first = std::stoi(coords);
                const int last = std::stoi(coords.substr(coords.rfind('\n', coords.size() - 2) + 1));
                lines.push_back({first, last});
            }
            std::vector<Pass> passes = documentPasses(s, jump);
            EXPECT_EQ(passes.back().last, static_cast<int>(lats.size()) - 1);
            for (size_t p = 0; p < passes.size(); ++p) EXPECT_EQ(passes[p].track, static_cast<int>(p));
            passes.erase(std::remove_if(passes.begin(), passes.end(), [](const Pass& p) { return p.last == p.first; }),
                         passes.end());
            ASSERT_EQ(passes.size(), lines.size());
            for (size_t p = 0; p < passes.size(); ++p) {
                EXPECT_EQ(passes[p].first, lines[p].first);
                EXPECT_EQ(passes[p].last, lines[p].second);
            }
        }
    }
}

// FOV files on disk, through the reader and its rules.
void writeFov(const std::filesystem::path& path, const std::vector<std::string>& records)
{
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 6; ++i) out << "# header\n";
    for (const std::string& r : records) out << r << "\n";
}

std::vector<std::string> inclinedEquatorRecords()
{
    // Latitude -0.45 to 0.45 while the longitude runs -4.5 to 4.5: through (0, 0) at 12:04:30.
    std::vector<std::string> r;
    for (int i = 0; i < 10; ++i)
        r.push_back(text::format("20120815T12%02d00.000Z %.4f %.4f", i, -0.45 + 0.1 * i, -4.5 + i));
    return r;
}

TEST(FindCoincidences, ReadsTheFilesForTheWidenedSpan)
{
    testing::ScratchDir dir("coincide");
    const std::string fov = (dir.path() / "Test_prediction_20120815T000000.txt").string();
    writeFov(fov, inclinedEquatorRecords());
    testing::RecordingPrompt prompt;

    const SearchResult found = findCoincidences(meridianFlight(), {fov}, Settings{}, prompt);
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(found.failed);
    ASSERT_EQ(found.files.size(), 1u);
    EXPECT_EQ(found.files[0].keys, std::vector<std::string>{"TEST"});
    const auto crossing = std::find_if(found.rows.begin(), found.rows.end(),
                                       [](const Coincidence& c) { return c.kind == Kind::Crossing; });
    ASSERT_NE(crossing, found.rows.end());
    EXPECT_EQ(rowTexts(*crossing)[colOffset], "+134.0");
    EXPECT_NEAR(crossing->satelliteLat, 0, 1e-4);

    // 14:00 - 120 min is 12:00: still in. A window of 60 minutes starts at 13:00: no records.
    Settings narrow;
    narrow.withinMinutes = 60;
    EXPECT_TRUE(findCoincidences(meridianFlight(), {fov}, narrow, prompt).rows.empty());
    // A flight on another day gives no rows.
    EXPECT_TRUE(findCoincidences(meridianFlight(day + 86400 + 14 * 3600), {fov}, Settings{}, prompt).rows.empty());
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(FindCoincidences, TheRecordWindowAtTheEndsOfTheCalendar)
{
    const struct {
        utc::Date date;
        double startHours, within;
        const char *start, *stop;
    } cases[] = {
        {{2012, 8, 15}, 14, 120, "20120815T120000.000Z", "20120815T163703.000Z"},
        {{2012, 2, 29}, 23.5, 60, "20120229T223000.000Z", "20120301T010703.000Z"},  // over midnight
        // Past the last day a FOV stamp can have: every stamp of that day is in.
        {{9999, 12, 31}, 23, 60, "99991231T220000.000Z", "99999999T999999.999Z"},
        {{9999, 12, 31}, 24.5, 0, "99999999T999999.999Z", "99999999T999999.999Z"},  // all in year 10000
        {{1000, 1, 1}, 0.5, 60, "09991231T233000.000Z", "10000101T020703.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const satellite::TimeWindow w =
            recordWindow(meridianFlight(utc::midnight(c.date) + c.startHours * 3600), c.within);
        EXPECT_EQ(w.start, c.start);
        EXPECT_EQ(w.stop, c.stop);
    }
}

TEST(FindCoincidences, BadFilesGetTheExistingMessagesAndTheOthersGoOn)
{
    testing::ScratchDir dir("coincide-bad");
    const std::string good = (dir.path() / "Test_prediction_20120815T000000.txt").string();
    writeFov(good, inclinedEquatorRecords());
    testing::RecordingPrompt prompt;
    const SearchResult found = findCoincidences(
        meridianFlight(),
        {(dir.path() / "noname.txt").string(), (dir.path() / "Gone_prediction_20120815T000000.txt").string(), good},
        Settings{}, prompt);
    EXPECT_TRUE(found.failed);
    EXPECT_EQ(prompt.captions(), (std::vector<std::string>{"Filename Error", "Open File Error..."}));
    EXPECT_FALSE(found.rows.empty());
    ASSERT_EQ(found.files.size(), 3u);
    EXPECT_TRUE(found.files[2].ok);
}

TEST(CoincidenceTable, CsvTabTextAndKmlThatReadersTakeBack)
{
    Coincidence c;
    c.key = "A,\"B\"";
    c.aircraftTime = day + 3600;
    c.satelliteTime = day + 3000;
    Coincidence closest = c;
    closest.kind = Kind::Closest;
    closest.key = "X<&>\tY";
    closest.distanceKm = 12.34;
    closest.hasSwath = true;
    closest.inside = true;
    const std::vector<Coincidence> rows = {c, closest};

    const std::string csv = csvText(rows);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Kind,Satellite,Track,Aircraft UTC,Satellite UTC,Offset (min),Aircraft lat,Aircraft lon,"
              "Satellite lat,Satellite lon,Distance (km),Half-width A (km),Half-width B (km),Inside swath");
    EXPECT_NE(csv.find("\r\ncrossing,\"A,\"\"B\"\"\",0,2012-08-15T01:00:00Z,2012-08-15T00:50:00Z,+10.0,"),
              std::string::npos);
    const std::string tsv = tabText(rows);
    EXPECT_NE(tsv.find("\r\nclosest\tX<&> Y\t0\t"), std::string::npos);
    EXPECT_NE(tsv.find("\t12.3\t0.0\t0.0\tyes\r\n"), std::string::npos);

    StringSink kml;
    writeCoincidenceKml(kml, rows);
    const auto parsed = testing::parseKml(kml.data);
    ASSERT_TRUE(parsed) << parsed.errors;
    EXPECT_NE(kml.data.find("<name>A,\"B\" 00:50Z (+10.0 min)</name>"), std::string::npos);
    EXPECT_NE(kml.data.find("<name>X&lt;&amp;&gt;\tY closest 12.3 km 01:00Z</name>"), std::string::npos);
    // The description keeps one line per column.
    EXPECT_NE(kml.data.find("<description>Kind: crossing\nSatellite: A,\"B\"\nTrack: 0\n"), std::string::npos)
        << kml.data;
}

TEST(CoincidenceTable, TextCellsThatASpreadsheetWouldTakeAsAFormulaAreQuoted)
{
    // The key comes from the FOV file's name: "=1+2_subsat_prediction_..." put =1+2 bare into a
    // field, which a spreadsheet evaluates.
    const struct {
        const char* key;
        const char* csv;  // the Satellite field
        const char* tab;
    } cases[] = {
        {"=1+2", "'=1+2", "'=1+2"},
        {"+SUM(A1)", "'+SUM(A1)", "'+SUM(A1)"},
        {"-2+3", "'-2+3", "'-2+3"},
        {"@cmd", "'@cmd", "'@cmd"},
        {"\t=1", "'\t=1", "' =1"},
        {"\r=1", "\"'\r=1\"", "' =1"},
        {"=A1,B2", "\"'=A1,B2\"", "'=A1,B2"},
        {"LUMO-UBE", "LUMO-UBE", "LUMO-UBE"},  // only the first character counts
        {"A=1", "A=1", "A=1"},
        {"'quoted", "'quoted", "'quoted"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        Coincidence c;
        c.key = k.key;
        c.aircraftTime = day + 3000;
        c.satelliteTime = day + 3600;
        c.aircraftLat = -12.5;
        c.aircraftLon = -76.25;
        c.satelliteLat = -12.5;
        c.satelliteLon = -76.25;
        const std::string csv = csvText({c});
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        // The numbers keep their signs: a spreadsheet reads them as the numbers they are.
        EXPECT_EQ(row, "crossing," + std::string(k.csv) +
                           ",0,2012-08-15T00:50:00Z,2012-08-15T01:00:00Z,-10.0,-12.500,-76.250,-12.500,-76.250,0.0,,,"
                           "\r\n");
        const std::string tsv = tabText({c});
        EXPECT_EQ(
            tsv.substr(tsv.find("\r\n") + 2),
            "crossing\t" + std::string(k.tab) +
                "\t0\t2012-08-15T00:50:00Z\t2012-08-15T01:00:00Z\t-10.0\t-12.500\t-76.250\t-12.500\t-76.250\t0.0\t\t\t"
                "\r\n");
    }
}

}  // namespace
}  // namespace korvane::coincide
