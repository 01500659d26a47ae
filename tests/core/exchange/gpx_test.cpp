/*
 * Checks that flights go out as GPX and come back unchanged, and that GPX from elsewhere is read
 * or refused with a reason. A calculated worksheet becomes route points, then GPX text that is
 * held against the 1.1 schema and against exact fragments, and is read back row by row. The reader
 * tests build small documents in memory and compare the points, the notes on what was left out and
 * the error. The tests that touch the disk work in a scratch folder and read the messages that a
 * recording prompt collected.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include <cmath>
#include <string>

#include "calc/calculate.h"
#include "core/exchange/exchange_support.h"
#include "core/scratch_dir.h"
#include "core/test_support.h"
#include "exchange/flight_route.h"
#include "exchange/gpx_reader.h"
#include "exchange/gpx_writer.h"
#include "exchange/import_file.h"
#include "exchange/import_text.h"
#include "sink.h"
#include "text.h"

namespace korvane::exchange {
namespace {

using testing::RecordingPrompt;
using testing::ScratchDir;
using namespace worksheet;

// The build has to define KORVANE_TEST_DATA as the test data folder. Both users pass this path
// through shellQuote, so a blank in it does not split the xmllint command line.
const std::string schema = std::string(KORVANE_TEST_DATA) + "/exchange/gpx-1.1.xsd";

// The body goes in as it stands, without escaping, so callers write entities and character
// references themselves. Only the namespace can be changed: the GPX 1.0 case still says version
// 1.1 in the attribute, and so shows that its namespace is accepted.
std::string gpx(const std::string& body, const char* ns = "http://www.topografix.com/GPX/1/1")
{
    return std::string("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" xmlns=\"") + ns + "\">\n" +
           body + "</gpx>\n";
}

// Writes to memory, so the round trip needs no file and no prompt.
std::string gpxText(const std::vector<RoutePoint>& points)
{
    StringSink out;
    writeGpx(out, points);
    return out.data;
}

// A calculated worksheet of five waypoints with comments, altitudes and one empty altitude,
// and what the calculation read.
struct Calculated {
    // The sheet as it stands after Calculate, which fills in values such as the 0 for an empty
    // altitude. The round trip compares with these cells and not with the rows typed in below.
    Worksheet ws;
    calc::CalcResult result;
};
// The rows cover both spellings of the antimeridian (-180 and 180), eight decimals, a fractional
// and a negative altitude, and rows 2 and 4 without one. The export and round trip tests rely on
// these exact values, so a changed row means changed expectations there.
Calculated calculatedSheet()
{
    Worksheet ws = testing::sheetWithRows({
        {"37.0853", "-76.3809", "140", "", "300"},
        {"38.12345678", "-75.5", "150", "10", ""},
        {"-12.5", "179.99", "150", "0", "9144.5"},
        {"0", "-180", "150"},
        {"45", "180", "150", "", "-20"},
    });
    // The blank at the end is deliberate input: the export must drop it, and the round trip
    // compares with the trimmed text. The signs & < > need escaping in XML.
    ws.setCell(colComments, 1, "Take-off & climb <fast> ");
    ws.setCell(colComments, 3, "Über the \"reef\"");
    ws.setCell(colComments, 5, "Land");
    RecordingPrompt prompt;
    calc::CalcResult result = calc::Calculate(ws, prompt);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
    // only in functions that return void.
    EXPECT_TRUE(result.validated);
    return {ws, result};
}

TEST(GpxWriter, IsValidGpx11WithRouteAndWaypoints)
{
    ScratchDir dir("gpx");
    const Calculated c = calculatedSheet();
    // One time for five waypoints: only the first route point is given one, and the text checked
    // below shows it there.
    std::vector<RoutePoint> points = routeFromPlan(c.result.plan, {"2012-08-15T13:30:00Z"});
    const std::string path = (dir.path() / "flight.gpx").string();
    RecordingPrompt prompt;
    ASSERT_TRUE(saveGpx(path, points, prompt));
    std::string out;
    // runTool gives the tool's own exit status, and xmllint ends with 0 only for a valid document.
    // Without xmllint the shell gives 127, so the test fails rather than passing unnoticed. The
    // captured output is printed with a failure.
    EXPECT_EQ(testing::runTool(
                  "xmllint --noout --schema " + testing::shellQuote(schema) + " " + testing::shellQuote(path), &out),
              0)
        << out;

    // One long piece of text is searched for, which fixes the order ele, time, name, cmt along
    // with the indentation and the CR LF line ends. GPX 1.1 prescribes this order of elements.
    const std::string text = testing::readBytes(path);
    EXPECT_NE(text.find("<rtept lat=\"37.0853\" lon=\"-76.3809\">\r\n      <ele>300</ele>\r\n"
                        "      <time>2012-08-15T13:30:00Z</time>\r\n      <name>WP 1</name>\r\n"
                        "      <cmt>Take-off &amp; climb &lt;fast&gt;</cmt>\r\n    </rtept>"),
              std::string::npos)
        << text;
    // 180 is outside GPX's longitudes: the same meridian as -180.
    EXPECT_NE(text.find("<wpt lat=\"45\" lon=\"-180\">"), std::string::npos);
    // The opening quote is part of the search, so lon="-180" does not match. The search runs over
    // the whole text and therefore covers the route points as well as the waypoints.
    EXPECT_EQ(text.find("lon=\"180\""), std::string::npos);
    // No altitude, no ele.
    EXPECT_NE(text.find("<wpt lat=\"38.12345678\" lon=\"-75.5\">\r\n    <name>WP 2</name>"), std::string::npos);
    // Equal counts mean that no line ends in a bare line feed: a single one would leave one more
    // LF than CR.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
}

// An empty list of points must still give a complete document with its root element, since an
// empty file would not pass the schema.
TEST(GpxWriter, EmptyFlightIsStillValid)
{
    ScratchDir dir("gpx");
    const std::string path = (dir.path() / "empty.gpx").string();
    RecordingPrompt prompt;
    ASSERT_TRUE(saveGpx(path, {}, prompt));
    EXPECT_EQ(
        testing::runTool("xmllint --noout --schema " + testing::shellQuote(schema) + " " + testing::shellQuote(path)),
        0);
}

// The parent folder does not exist, so the file cannot be created. The scratch folder must stay
// empty: neither the missing folder nor a partial file may turn up in it.
TEST(GpxWriter, UnwritableTargetIsReportedAndNothingIsLeft)
{
    ScratchDir dir("gpx");
    RecordingPrompt prompt;
    EXPECT_FALSE(saveGpx((dir.path() / "no-such-folder" / "f.gpx").string(), {}, prompt));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, "Open File Error...");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(GpxRoundTrip, WorksheetGpxWorksheetGivesBackEveryWaypoint)
{
    const Calculated c = calculatedSheet();
    const Worksheet& ws = c.ws;
    // No times are passed to routeFromPlan, so no note about times is due. The whole list of notes
    // is compared below, and a second note would fail the test.
    const ImportResult back = readGpx(gpxText(routeFromPlan(c.result.plan)));
    ASSERT_TRUE(back.error.empty()) << back.error;
    // The file's waypoints are its route points once more: said, but nothing is lost.
    EXPECT_EQ(back.notes, std::vector<std::string>{"Only the first route was imported; the file also holds 5 "
                                                   "waypoints (all at points of the route)."});
    EXPECT_EQ(back.source, "route");
    Worksheet again;
    // The empty last argument is the speed for the new rows. GPX points bring none here, which is
    // why the speed cells are expected to be empty at the end of the loop.
    fillWorksheet(again, back.points, "");
    ASSERT_EQ(again.waypointCount(), 5);
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        // Numbers are compared and not cell texts, since the same value may be written in another
        // way. The comparison is exact, so 38.12345678 has to survive with all its eight decimals.
        EXPECT_EQ(text::parseFloat(again.cell(colLat, row)), text::parseFloat(ws.cell(colLat, row)));
        const double lon = *text::parseFloat(ws.cell(colLon, row));
        // Row 5 went out as -180 and stays so; the other rows come back with their own longitude.
        EXPECT_EQ(*text::parseFloat(again.cell(colLon, row)), lon == 180 ? -180 : lon);
        // An empty altitude is 0 after Calculate, and 0 comes back empty.
        const std::string alt = again.cell(colAltitude, row);
        EXPECT_EQ(alt.empty() ? 0.0 : *text::parseFloat(alt), *text::parseFloat(ws.cell(colAltitude, row)));
        EXPECT_EQ(again.cell(colComments, row), std::string(text::trimBlanksAndControls(ws.cell(colComments, row))));
        EXPECT_EQ(again.cell(colSpeed, row), "");
    }
}

struct ReadCase {
    const char* what;
    std::string document;
    const char* source;
    // The latitude is printed by numberCell with up to 8 decimals and without trailing zeros, so a
    // point at 10 with no comment is "10|".
    std::vector<std::string> latsAndComments;  // "lat|comment" per point
    const char* note;                          // a piece of the one note, or nullptr for none
};

TEST(GpxReader, TakesTheFirstRouteElseTheFirstTrackElseTheWaypoints)
{
    // The waypoints stand before the routes and tracks in the documents below, so a reader that
    // took whatever came first in the file would fail.
    const std::string wpts =
        "<wpt lat=\"1\" lon=\"1\"><name>Alpha</name></wpt>\n<wpt lat=\"2\" lon=\"2\"><name>Bravo</name></wpt>\n";
    // The first track has segments of two and one points, which are joined to three. The point at
    // latitude 50 belongs to the second track and must not show up among them.
    const std::string trk =
        "<trk><name>T</name><trkseg><trkpt lat=\"10\" lon=\"0\"/><trkpt lat=\"11\" lon=\"0\"/></trkseg>"
        "<trkseg><trkpt lat=\"12\" lon=\"0\"><ele>250.5</ele></trkpt></trkseg></trk>\n"
        "<trk><trkseg><trkpt lat=\"50\" lon=\"0\"/></trkseg></trk>\n";
    // The first point has the same text in cmt and desc, which must appear once, after the name:
    // "KORF - Turn north". The second has only the name "WP 2", the kind the writer gives to
    // waypoints, and its comment must stay empty.
    const std::string rte =
        "<rte><name>R</name><rtept lat=\"20\" lon=\"5\"><name>KORF</name><cmt>Turn north</cmt>"
        "<desc>Turn north</desc></rtept><rtept lat=\"21\" lon=\"5\"><name>WP 2</name></rtept></rte>\n"
        "<rte><rtept lat=\"60\" lon=\"5\"/></rte>\n";
    // In the case of invalid positions, four of five points fall out: latitude 91, latitude "x",
    // no latitude and longitude -181. The fifth, " 8 ", is good despite its blanks. The remaining
    // routes, tracks and waypoints are counted together in one note.
    const ReadCase cases[] = {
        {"route first",
         gpx(wpts + rte + trk),
         "route",
         {"20|KORF - Turn north", "21|"},
         "also holds 1 more route, 2 tracks and 2 waypoints"},
        {"track without route, segments joined",
         gpx(wpts + trk),
         "track",
         {"10|", "11|", "12|"},
         "also holds 1 more track and 2 waypoints"},
        {"waypoints alone", gpx(wpts), "waypoints", {"1|Alpha", "2|Bravo"}, nullptr},
        {"prefixed elements",
         "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"x\">"
         "<g:rte><g:rtept lat=\"3\" lon=\"4\"><g:cmt>Prefixed</g:cmt></g:rtept></g:rte></g:gpx>",
         "route",
         {"3|Prefixed"},
         nullptr},
        {"GPX 1.0",
         gpx("<rte><rtept lat=\"5\" lon=\"6\"><desc>Old</desc></rtept></rte>", "http://www.topografix.com/GPX/1/0"),
         "route",
         {"5|Old"},
         nullptr},
        {"points without a valid position",
         gpx("<rte><rtept lat=\"91\" lon=\"0\"/><rtept lat=\"x\" lon=\"0\"/>"
             "<rtept lon=\"0\"/><rtept lat=\"7\" lon=\"-181\"/><rtept lat=\" 8 \" lon=\"0\"/></rte>"),
         "route",
         {"8|"},
         "4 points without a valid latitude and longitude were skipped"},
        {"a comment over lines, names of links left out",
         gpx("<wpt lat=\"9\" lon=\"9\"><name>A\n\tB</name><link href=\"x\"><text>Link</text></link>"
             "<extensions><name>Ext</name></extensions></wpt>"),
         "waypoints",
         {"9|A B"},
         nullptr},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = readGpx(c.document);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.source, c.source);
        std::vector<std::string> got;
        for (const RoutePoint& p : r.points) got.push_back(exchange::numberCell(p.lat, 8) + "|" + p.comment);
        // Whole lists are compared, so a missing, additional or misplaced point fails as much as a
        // wrong comment.
        EXPECT_EQ(got, c.latsAndComments);
        if (c.note) {
            ASSERT_EQ(r.notes.size(), 1u);
            EXPECT_NE(r.notes[0].find(c.note), std::string::npos) << r.notes[0];
        } else {
            EXPECT_TRUE(r.notes.empty());
        }
    }
    const ImportResult withEle = readGpx(gpx(trk));
    ASSERT_EQ(withEle.points.size(), 3u);
    // A point without ele has an empty optional, which keeps "no altitude" apart from an altitude
    // of 0.
    EXPECT_FALSE(withEle.points[0].ele);
    EXPECT_EQ(withEle.points[2].ele, 250.5);
}

TEST(GpxReader, ReportsEveryPartOfTheFileItLeftOut)
{
    // A route with times and the same points as waypoints (a flight bag's, or this program's
    // export with a flight date) was imported without a word about the waypoints or the times.
    auto timedRoute = [](int n) {
        // The route points and the waypoints both get a time, but the note expects 6 and not 12:
        // only the times of the imported points count. i is used as a single digit of the hour, so
        // n has to stay small.
        std::string rte = "<rte>", wpts;
        for (int i = 0; i < n; ++i) {
            const std::string at = "lat=\"" + std::to_string(i) + "\" lon=\"1\"";
            const std::string time = "<time>2012-08-16T2" + std::to_string(i) + ":00:00Z</time>";
            rte += "<rtept " + at + ">" + time + "<name>WP " + std::to_string(i + 1) + "</name></rtept>";
            wpts += "<wpt " + at + ">" + time + "</wpt>";
        }
        return wpts + rte + "</rte>";
    };
    std::string longTrack = "<trk><trkseg>";
    // The latitude climbs by 0.01 while the longitude runs from 0 to 0.9 and jumps back every ten
    // points, so the track is no straight line. With 300 points and a limit of 100, 200 are
    // dropped.
    for (int i = 0; i < 300; ++i)
        longTrack += "<trkpt lat=\"" + std::to_string(i * 0.01) + "\" lon=\"" + std::to_string((i % 10) * 0.1) +
                     "\"><time>2012-08-16T00:00:00Z</time></trkpt>";
    longTrack += "</trkseg></trk>";
    // The notes are compared in full and in order: other parts of the file first, then times, then
    // thinning. A waypoint counts as being on the route by its position: of those at latitudes 0
    // and 50, only the first matches a route point, hence "1 of them".
    const struct {
        const char* what;
        std::string body;
        std::vector<std::string> notes;
    } cases[] = {
        {"a timed route and its points as waypoints",
         timedRoute(6),
         {"Only the first route was imported; the file also holds 6 waypoints (all at points of the route).",
          "The times of 6 points were left out: the worksheet's times come from its speeds and start clocks."}},
        {"one waypoint on the route, one apart",
         "<wpt lat=\"0\" lon=\"1\"/><wpt lat=\"50\" lon=\"1\"/><rte><rtept lat=\"0\" lon=\"1\"/>"
         "<rtept lat=\"1\" lon=\"1\"><time>2012-08-16T00:00:00Z</time></rtept></rte>",
         {"Only the first route was imported; the file also holds 2 waypoints (1 of them at points of the route).",
          "The time of 1 point was left out: the worksheet's times come from its speeds and start clocks."}},
        {"a single waypoint on the route",
         "<wpt lat=\"0\" lon=\"1\"/><rte><rtept lat=\"0\" lon=\"1\"/></rte>",
         {"Only the first route was imported; the file also holds 1 waypoint (at a point of the route)."}},
        {"a long timed track: times and thinning in one report",
         longTrack,
         {"The times of 300 points were left out: the worksheet's times come from its speeds and start clocks.",
          "The track has 300 points; 200 were dropped to keep the 100 that matter most for its shape."}},
        {"blank times are no times", "<rte><rtept lat=\"0\" lon=\"1\"><time> </time></rtept></rte>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = readGpx(gpx(c.body));
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.notes, c.notes);
    }
    const ImportResult r = readGpx(gpx(timedRoute(6)));
    // The report is the opening sentence and then the notes, with a blank line between them and a
    // single line end after the last.
    EXPECT_EQ(importReport(r, "bag.gpx"),
              "Imported 6 waypoints from the route of \"bag.gpx\".\n\n"
              "Only the first route was imported; the file also holds 6 waypoints (all at points of the route).\n\n"
              "The times of 6 points were left out: the worksheet's times come from its speeds and start clocks.\n");
}

TEST(GpxReader, NumbersMayHaveXmlWhiteSpaceAroundThem)
{
    // lat and lon are attributes and ele an element, all decimals whose white space collapses:
    // blanks, tabs, line ends (as character references in attributes, where the parser would
    // otherwise turn them into blanks) and long runs of indentation around the number are
    // valid GPX. What is no number stays out: the point is skipped, a bad ele is left empty.
    const std::string indent(200, ' ');
    const struct {
        const char* what;
        std::string lat, lon, ele;  // texts as they stand in the file
        const char* expected;       // "lat,lon,ele" with ele "-" when none; nullptr: skipped
    } cases[] = {
        {"plain", "5.5", "6.5", "100", "5.5,6.5,100"},
        {"blanks around", " 5.5 ", "  -6.5 ", " 100 ", "5.5,-6.5,100"},
        {"tab, line feed and carriage return", "&#9;5.5&#10;", "&#13;&#10;6.5&#9;", "\n\t100\t\n", "5.5,6.5,100"},
        {"a carriage return in the element", "5.5", "6.5", "&#13;\n100&#13;\n", "5.5,6.5,100"},
        {"long runs of indentation", indent + "5.5" + indent, indent + "6.5", "\n" + indent + "100\n" + indent,
         "5.5,6.5,100"},
        {"sign and exponent", " +5.5e0 ", " -65E-1", " 1.5e2 ", "5.5,-6.5,150"},
        {"ele of blanks only", "5.5", "6.5", " \n\t ", "5.5,6.5,-"},
        {"ele with a blank inside", "5.5", "6.5", "1 00", "5.5,6.5,-"},
        {"ele not a number", "5.5", "6.5", " high ", "5.5,6.5,-"},
        {"ele too large for a double", "5.5", "6.5", "1e400", "5.5,6.5,-"},
        {"lat of blanks only", "   ", "6.5", "", nullptr},
        {"lat with a blank inside", "5. 5", "6.5", "", nullptr},
        {"lat with text after it", " 5.5 N", "6.5", "", nullptr},
        {"no-break space is no XML white space",
         "\xc2\xa0"
         "5.5",
         "6.5", "", nullptr},
        {"lon hexadecimal", "5.5", "0x10", "", nullptr},
        {"lon not finite", "5.5", " nan ", "", nullptr},
        {"lon out of range after blanks", "5.5", " 180.5 ", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text in the table means no ele element at all. An element holding only blanks
        // has its own case.
        const std::string ele = c.ele.empty() ? std::string() : "<ele>" + c.ele + "</ele>";
        // A good second point follows the one under test, so the list is not empty when the first
        // is skipped; points[0] is then this second point.
        const ImportResult r = readGpx(gpx("<rte><rtept lat=\"" + c.lat + "\" lon=\"" + c.lon + "\">" + ele +
                                           "</rtept><rtept lat=\"1\" lon=\"2\"/></rte>"));
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_FALSE(r.points.empty());
        if (c.expected) {
            const RoutePoint& p = r.points[0];
            EXPECT_EQ(numberCell(p.lat, 8) + "," + numberCell(p.lon, 8) + "," + (p.ele ? numberCell(*p.ele, 3) : "-"),
                      c.expected);
            EXPECT_EQ(r.points.size(), 2u);
            // An unusable ele is dropped without a note, as the position is still good. Only a
            // skipped point is reported.
            EXPECT_TRUE(r.notes.empty());
        } else {
            EXPECT_EQ(r.points.size(), 1u);
            ASSERT_EQ(r.notes.size(), 1u);
            EXPECT_EQ(r.notes[0], "1 point without a valid latitude and longitude was skipped.");
        }
    }
}

TEST(GpxReader, A5000PointTrackIsThinnedTo100KeepingItsCorners)
{
    // A zigzag: 10 straight legs of 500 points each; the 11 corners are what matter.
    std::string body = "<trk><trkseg>\n";
    // Latitudes alternate between 0 and 1 while the longitude grows by 1 per corner: (0,0), (1,1),
    // (0,2) and so on to (0,10).
    std::vector<std::pair<double, double>> corners;
    for (int leg = 0; leg <= 10; ++leg) corners.push_back({leg % 2 ? 1.0 : 0.0, leg * 1.0});
    // The running number is written as the altitude, so each point can be recognised after
    // thinning. Corner n has the altitude n * 500.
    int count = 0;
    for (int leg = 0; leg < 10; ++leg)
        for (int i = 0; i < 500; ++i) {
            // t stops at 499/500 = 0.998, so the end of a leg is written once, as the start of the
            // next. The last corner has no next leg and is added after the loop, which makes 10 *
            // 500 + 1 = 5001 points.
            const double t = i / 500.0;
            const double lat = corners[leg].first + t * (corners[leg + 1].first - corners[leg].first);
            const double lon = corners[leg].second + t * (corners[leg + 1].second - corners[leg].second);
            body += text::format("<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%d</ele></trkpt>\n", lat, lon, count++);
        }
    body += "<trkpt lat=\"0\" lon=\"10\"><ele>5000</ele></trkpt>\n</trkseg></trk>\n";
    ASSERT_EQ(count + 1, 5001);
    const ImportResult r = readGpx(gpx(body));
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.points.size(), 100u);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0],
              "The track has 5001 points; 4901 were dropped to keep the 100 that matter most for its shape.");
    EXPECT_EQ(r.points.front().ele, 0.0);
    EXPECT_EQ(r.points.back().ele, 5000.0);
    for (int leg = 0; leg <= 10; ++leg) {
        bool kept = false;
        // The exact comparison of doubles works because these altitudes are whole numbers, which a
        // double holds exactly.
        for (const RoutePoint& p : r.points) kept = kept || (*p.ele == leg * 500.0);
        EXPECT_TRUE(kept) << "corner " << leg;
    }
    // Strictly rising altitudes show that the points kept their order and that none was kept
    // twice.
    for (size_t i = 1; i < r.points.size(); ++i) EXPECT_LT(*r.points[i - 1].ele, *r.points[i].ele);  // in order
}

TEST(GpxReader, BrokenOrHostileDocumentsGetAReason)
{
    // Entity a is ten letters, and each of b to j is ten times the one before, so &j; would expand
    // to ten thousand million characters. The reader has to refuse at the declarations, before
    // anything is expanded.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (int i = 1; i < 10; ++i)
        laughs += text::format("<!ENTITY %c \"&%c;&%c;&%c;&%c;&%c;&%c;&%c;&%c;&%c;&%c;\">\n", 'a' + i, 'a' + i - 1,
                               'a' + i - 1, 'a' + i - 1, 'a' + i - 1, 'a' + i - 1, 'a' + i - 1, 'a' + i - 1,
                               'a' + i - 1, 'a' + i - 1, 'a' + i - 1);
    laughs += "]>\n<gpx version=\"1.1\" creator=\"x\"><wpt lat=\"1\" lon=\"1\"><name>&j;</name></wpt></gpx>\n";
    // The elements are never closed. The expected reason is the depth, so the limit has to act
    // during parsing and not after the missing end tags are noticed.
    std::string deep = "<gpx>";
    for (int i = 0; i < 100000; ++i) deep += "<extensions>";
    // The binary case gives its length of 5 because its first byte is zero and would otherwise end
    // the string at once. The cut-off case keeps 80 characters, which ends inside the value of
    // xmlns on the second line.
    const struct {
        const char* what;
        std::string document;
        const char* reason;
    } cases[] = {
        {"billion laughs", laughs, "declares entities"},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
         "<gpx><wpt lat=\"1\" lon=\"1\"><name>&x;</name></wpt></gpx>",
         "declares entities"},
        {"nested too deep", deep, "nested more than 256 deep"},
        {"binary", std::string("\x00\x01\x02\xff\xfe", 5), "line 1"},
        {"empty", "", "line 1"},
        {"cut off", gpx("<rte><rtept lat=\"1\" lon=\"1\">").substr(0, 80), "line"},
        {"not GPX", "<kml><Placemark/></kml>", "not a GPX document (its root element is <kml>)"},
        {"nothing in it", gpx("<metadata><name>x</name></metadata>"), "holds no route, track or waypoint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = readGpx(c.document);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // A refused document gives no points at all, not even those read before the error.
        EXPECT_TRUE(r.points.empty());
    }
    // An external DTD is never fetched; what it would declare is simply left out.
    const ImportResult dtd = readGpx("<?xml version=\"1.0\"?>\n<!DOCTYPE gpx SYSTEM \"http://127.0.0.1:9/x.dtd\">\n"
                                     "<gpx><wpt lat=\"1\" lon=\"1\"><name>a&x;b</name></wpt></gpx>");
    // With an external DTD, XML does not treat the undeclared &x; as an error of form, so the
    // document is accepted. The reference gives no text, and "a" and "b" join to "ab".
    ASSERT_TRUE(dtd.error.empty()) << dtd.error;
    ASSERT_EQ(dtd.points.size(), 1u);
    EXPECT_EQ(dtd.points[0].comment, "ab");
}

TEST(ImportFile, OnlyRegularFilesOfBoundedSizeAreRead)
{
    ScratchDir dir("import");
    const auto big = dir.path() / "big.gpx";
    {
        std::ofstream(big).put('<');
    }
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(big, maxImportFileBytes + 1);  // sparse: no time, no disk
    const auto fifo = dir.path() / "fifo.gpx";
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A reader that
    // opened it that way would hang the test instead of failing it; /dev/zero in the table would
    // likewise never reach an end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The flag separates a path that cannot be read as a file from one that was refused for
    // another reason: the oversized file is an ordinary one, so it is false there.
    const struct {
        std::string path;
        const char* reason;
        bool unreadable;
    } cases[] = {
        {big.string(), "larger than 64 MiB", false},
        {fifo.string(), "not a file that can be read", true},
        {"/dev/zero", "not a file that can be read", true},
        {(dir.path() / "missing.gpx").string(), "not a file that can be read", true},
        {dir.path().string(), "not a file that can be read", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ImportResult r = importFile(c.path, ImportFormat::Gpx);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(r.unreadable, c.unreadable);
    }
}

TEST(ImportFile, FillsTheWorksheetAndReportsWhatItSkipped)
{
    ScratchDir dir("import");
    const auto file = dir.path() / "route.gpx";
    testing::writeBytes(file, gpx("<rte><rtept lat=\"1.5\" lon=\"2.25\"><ele>100</ele><cmt>One</cmt></rtept>"
                                  "<rtept lat=\"x\" lon=\"0\"/><rtept lat=\"3\" lon=\"4\"/></rte>"));
    // Three old rows against two imported ones: the third shows whether rows beyond the import are
    // cleared.
    Worksheet ws = testing::sheetWithRows({{"9", "9", "9"}, {"9", "9", "9"}, {"9", "9", "9"}});
    ws.setCell(colUTC, 1, "13:30");
    RecordingPrompt prompt;
    // The speed "120" is passed in for the new rows, as this file has none, and replaces the old
    // 9.
    EXPECT_EQ(importIntoWorksheet(file.string(), ImportFormat::Gpx, "120", ws, prompt), ImportStatus::Imported);
    EXPECT_EQ(ws.waypointCount(), 2);
    EXPECT_EQ(ws.cell(colLat, 1), "1.5");
    EXPECT_EQ(ws.cell(colLon, 1), "2.25");
    EXPECT_EQ(ws.cell(colSpeed, 2), "120");
    EXPECT_EQ(ws.cell(colAltitude, 1), "100");
    EXPECT_EQ(ws.cell(colAltitude, 2), "");
    EXPECT_EQ(ws.cell(colComments, 1), "One");
    EXPECT_EQ(ws.cell(colLat, 3), "");       // the old third row is gone
    EXPECT_EQ(ws.cell(colUTC, 1), "13:30");  // the start clocks stay
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Info);
    EXPECT_EQ(prompt.messages[0].caption, "Import GPX ...");
    EXPECT_EQ(prompt.messages[0].text, "Imported 2 waypoints from the route of \"route.gpx\".\n\n"
                                       "1 point without a valid latitude and longitude was skipped.\n");

    // A rejected file leaves the worksheet as it was.
    testing::writeBytes(file, "<gpx><rte>");
    // The prompt keeps collecting, so without clearing it the count of one message below would
    // include the earlier report.
    prompt.messages.clear();
    EXPECT_EQ(importIntoWorksheet(file.string(), ImportFormat::Gpx, "", ws, prompt), ImportStatus::Rejected);
    EXPECT_EQ(ws.cell(colLat, 1), "1.5");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Error);
    // rfind from position 0 gives 0 only when the text begins with this prefix. What follows is
    // the detail of the error, which is left open here.
    EXPECT_EQ(prompt.messages[0].text.rfind("Can't import \"route.gpx\": line 1: ", 0), 0u) << prompt.messages[0].text;
}

}  // namespace
}  // namespace korvane::exchange
