/*
 * Checks the KML written for a flight: the track line, one placemark per waypoint, the range
 * circles and, when timeTags is set, a moving aircraft at the end. The documents are compared with
 * golden files, parsed with libxml2 and libkml, or searched for single texts. Most tests build the
 * plan and its result rows by hand, while those with times go through a worksheet, Calculate and
 * timedFlight. Track line and waypoint placemarks take their coordinates from the plan's texts,
 * the circles from its numbers, so a test can vary one without the other.
 */
#include "kml/track_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/test_support.h"
#include "kml/kml_text.h"
#include "kml_check.h"
#include "text.h"
#include "utc.h"

namespace korvane::kml {
namespace {

using korvane::testing::RecordingPrompt;

// A golden document; each must itself be one that XML and KML readers accept.
std::string golden(const char* name)
{
    // Binary mode keeps the line ends as they are stored, since the documents are compared byte
    // for byte. A file that cannot be opened reads as empty text, which is not XML, so the check
    // below fails and names it.
    std::ifstream in(std::string(KORVANE_TEST_DATA) + "/kml/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const auto parsed = testing::parseKml(s.str());
    EXPECT_TRUE(parsed) << name << ": " << parsed.errors;
    return s.str();
}

// One waypoint with the texts of its cells and, separately, its position as numbers. Nothing
// converts one into the other here, so a test that needs both must give matching values.
struct Row {
    std::string lat, lon, alt, legT, cumT;
    double latValue, lonValue;
};

// A calculated flight: the plan's waypoints and the time texts of its result rows.
struct Flight {
    // The two lists run in parallel: waypoints[i] and rows[i] belong to the same waypoint, and
    // calculatedFlight fills them together.
    calc::FlightPlan plan;
    calc::Legs legs;
};

Flight calculatedFlight(const std::vector<Row>& rows)
{
    Flight f;
    for (size_t i = 0; i < rows.size(); ++i) {
        calc::Waypoint w;
        // Waypoint numbers start at 1, the index at 0; the circle settings refer to waypoints by
        // this number.
        w.number = static_cast<int>(i) + 1;
        w.latText = rows[i].lat;
        w.lonText = rows[i].lon;
        w.altitudeText = rows[i].alt;
        w.lat = rows[i].latValue;
        w.lon = rows[i].lonValue;
        f.plan.waypoints.push_back(w);
        calc::RowResults r;
        r.legT = rows[i].legT;
        r.cumLegT = rows[i].cumT;
        f.legs.rows.push_back(r);
    }
    return f;
}

std::string document(const Flight& f, const TrackOptions& options, const RangeCircleSettings& circles,
                     RecordingPrompt& prompt)
{
    StringSink text;
    // Turns the line ends into CR LF on the way to the string, which is why tests using this
    // helper search for "\r\n". Tests that write to a StringSink directly see plain "\n".
    CrlfSink out(text);
    writeTrackDocument(out, f.plan, f.legs, options, circles, prompt);
    return text.data;
}

// The last waypoint returns to the position of the first, so the track is closed. The time texts
// go into the document as given and are not added up.
const std::vector<Row> fiveRows = {{"37.5", "-76.5", "300", "00:00", "00:00", 37.5, -76.5},
                                   {"38", "-75", "6000", "00:25", "00:25", 38, -75},
                                   {"39.2", "-74.1", "9000", "00:18", "00:43", 39.2, -74.1},
                                   {"38.6", "-73.2", "9000", "00:41", "01:23", 38.6, -73.2},
                                   {"37.5", "-76.5", "100", "00:31", "01:53", 37.5, -76.5}};

// A fixed program folder, because icon links contain it: with the real one the documents would
// differ from machine to machine.
TrackOptions appOptions()
{
    TrackOptions o;
    o.appDir = "/home/pilot/korvane";
    return o;
}

TEST(ColourTexts, WindowsValuesToKmlAndHtml)
{
    // The colour value has red in its lowest byte. KML uses the same byte order behind an opacity,
    // here B2, while HTML has red first: 0x0080FF becomes B20080FF and FF8000.
    const struct {
        uint32_t colour;
        const char* kml;
        const char* html;
    } cases[] = {{255, "B20000FF", "FF0000"},
                 {0xFF0000, "B2FF0000", "0000FF"},
                 {0x00FF00, "B200FF00", "00FF00"},
                 {0x0080FF, "B20080FF", "FF8000"},
                 {0, "B2000000", "000000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(kmlColorText(c.colour), c.kml);
        EXPECT_EQ(htmlColorText(c.colour), c.html);
        // Starts at a value that none of the cases has, so a call that returned true without
        // setting it would be noticed, even for black, which is 0.
        uint32_t back = 1;
        ASSERT_TRUE(colourFromHtml(c.html, back));
        EXPECT_EQ(back, c.colour);
    }
    uint32_t unused;
    // Exactly this kind of text is refused: too few digits here, and letters that are not
    // hexadecimal in the next line.
    EXPECT_FALSE(colourFromHtml("12345", unused));
    EXPECT_FALSE(colourFromHtml("GG0000", unused));
}

TEST(TrackDocument, MatchesTheGoldenDocuments)
{
    RecordingPrompt prompt;
    // Default settings ask for no circle, so these documents hold only the track and its
    // waypoints.
    const RangeCircleSettings none;

    EXPECT_EQ(document(calculatedFlight({{"37.5", "-76.50", "300", "00:00", "00:00", 37.5, -76.5}}), appOptions(), none,
                       prompt),
              golden("one_waypoint.kml"));
    EXPECT_EQ(document(Flight(), appOptions(), none, prompt), golden("no_waypoint.kml"));

    TrackOptions options = appOptions();
    options.trackColor = 0x00FF00;
    options.showLabels = true;
    options.iconScale = "0.4";
    RangeCircleSettings circles;
    // Two settings may name the same waypoint, which then gets two circles, and blanks around a
    // radius do not matter.
    circles.circleWP[0] = 2;
    circles.radius[0] = "  25 ";
    circles.circleWP[1] = 2;
    circles.radius[1] = "100";
    circles.circleWP[2] = 0;  // "None"
    circles.radius[2] = "50";
    circles.circleWP[3] = 3;  // no radius: skipped without a word
    circles.radius[3] = "     ";
    EXPECT_EQ(document(calculatedFlight(fiveRows), options, circles, prompt), golden("five_waypoints.kml"));

    RangeCircleSettings last;
    last.circleWP[0] = 3;
    last.radius[0] = "30";
    EXPECT_EQ(document(calculatedFlight({{"10", "20", "0", "00:00", "00:00", 10, 20},
                                         {"10.5", "22", "1500", "00:38", "00:38", 10.5, 22},
                                         {"12", "21", "3000", "00:17", "00:55", 12, 21}}),
                       appOptions(), last, prompt),
              golden("three_waypoints.kml"));
    // The same prompt served all four documents, so this covers the "None" setting and the blank
    // radius as well: neither may raise a warning.
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(TrackDocument, EveryDocumentParsesAsKml)
{
    RecordingPrompt prompt;
    RangeCircleSettings circles;
    circles.circleWP[0] = 1;
    circles.radius[0] = "10";
    // The second flight has no waypoint 1 for the circle to go round. The circle is left out, and
    // what remains must still be a complete document.
    for (const std::string& doc : {document(calculatedFlight(fiveRows), appOptions(), circles, prompt),
                                   document(Flight(), appOptions(), circles, prompt)}) {
        const auto parsed = testing::parseKml(doc);
        ASSERT_TRUE(parsed) << parsed.errors;
        ASSERT_TRUE(testing::topFolder(parsed));
    }
    const auto parsed = testing::parseKml(document(calculatedFlight(fiveRows), appOptions(), circles, prompt));
    const kmldom::FolderPtr folder = testing::topFolder(parsed);
    // The order matters to the indexes used below: 0 is the track, 1 to 5 are the waypoints, 6 is
    // the circle.
    ASSERT_EQ(folder->get_feature_array_size(), size_t(1 + 5 + 1));  // track, waypoints, circle
    EXPECT_EQ(folder->get_feature_array_at(0)->get_name(), "Flight Tracks");
    EXPECT_EQ(folder->get_feature_array_at(6)->get_name(), "RangeCircle_WP1");
    // KML 2.2 readers see the circle's colour and width in its LineStyle.
    const auto circleStyle = kmldom::AsStyle(folder->get_feature_array_at(6)->get_styleselector());
    ASSERT_TRUE(circleStyle && circleStyle->has_linestyle());
    // The first setting's default colour is red: opacity B2, then blue 00, green 00 and red FF.
    EXPECT_EQ(circleStyle->get_linestyle()->get_color().get_color_abgr(), 0xB20000FFu);
    EXPECT_EQ(circleStyle->get_linestyle()->get_width(), 4);
    const auto track = kmldom::AsLineString(kmldom::AsPlacemark(folder->get_feature_array_at(0))->get_geometry());
    ASSERT_TRUE(track);
    EXPECT_EQ(track->get_coordinates()->get_coordinates_array_size(), size_t(5));
    EXPECT_DOUBLE_EQ(track->get_coordinates()->get_coordinates_array_at(1).get_latitude(), 38);
}

TEST(TrackDocument, TextsThatWouldBreakTheXmlAreEscaped)
{
    RecordingPrompt prompt;
    // The altitude text is written both as XML text in the coordinates and as HTML in the balloon.
    // The leg time "]]>" would end the balloon's CDATA section early if it were written as it
    // stands.
    Flight ws = calculatedFlight(
        {{"37.5", "-76.5", "1<2", "00:00", "00:00", 37.5, -76.5}, {"38", "-75", "0", "]]>", "00:25", 38, -75}});
    TrackOptions options = appOptions();
    options.appDir = "/home/R&D/korvane";
    const std::string doc = document(ws, options, RangeCircleSettings(), prompt);
    EXPECT_NE(doc.find("-76.5,37.5,1&lt;2\r\n"), std::string::npos);
    EXPECT_NE(doc.find("<href>/home/R&amp;D/korvane/img/1.gif</href>"), std::string::npos);
    // The balloon is HTML: there the cell shows as typed, as text.
    EXPECT_NE(doc.find("Altitude = 1&lt;2]]></description>"), std::string::npos);
    // The raw leg time must not appear in the balloon's line, or the description would stop there
    // and the rest would be read as XML.
    EXPECT_EQ(doc.find("= ]]><br>"), std::string::npos);
    const auto parsed = testing::parseKml(doc);
    ASSERT_TRUE(parsed) << parsed.errors;
    const auto second = kmldom::AsPlacemark(testing::topFolder(parsed)->get_feature_array_at(2));
    // Index 2 is the second waypoint, since the track is feature 0. An XML parser does not resolve
    // entities inside CDATA, so the HTML escape is still there after parsing.
    EXPECT_NE(second->get_description().find("point 1 to 2 = ]]&gt;<br>"), std::string::npos);
}

// An icon's href is a URL: a program folder with "#", "?" or "%" in its path would send Google
// Earth to another file, so those three are escaped there (as in the collection's links).
TEST(TrackDocument, IconLinksOfAProgramFolderWithUrlCharactersAreEscaped)
{
    RecordingPrompt prompt;
    Flight ws = calculatedFlight({{"37.5", "-76.5", "0", "00:00", "00:00", 37.5, -76.5}, {"38", "-75", "0", "", "", 38, -75}});
    TrackOptions options = appOptions();
    options.appDir = "/home/leg#2 100%?/korvane";
    const std::string doc = document(ws, options, RangeCircleSettings(), prompt);
    // The "%" that an escape brings in must not be escaped again: "#2" becomes "%232", not
    // "%25232". The blank and the slashes stay as they are.
    EXPECT_NE(doc.find("<href>/home/leg%232 100%25%3F/korvane/img/1.gif</href>"), std::string::npos);
    EXPECT_EQ(doc.find("leg#2"), std::string::npos);
}

TEST(TrackDocument, DegreesMinutesCellsAreWrittenInDecimalDegrees)
{
    RecordingPrompt prompt;
    worksheet::Worksheet ws = testing::sheetWithRows({{"+37_30.0", "-76_30.0", "100"}});
    ws.setWaypointCount(1);
    const calc::CalcResult calculated = calc::Calculate(ws, prompt);
    ASSERT_TRUE(calculated.validated);
    EXPECT_EQ(ws.cell(worksheet::colLat, 1), "+37_30.0");  // the cells are back in degrees-minutes
    // The document is written from the plan, not from the worksheet: the plan holds decimal texts,
    // so 76 degrees 30 minutes west is written as -76.500 while the cell keeps the typed form.
    const std::string doc = document({calculated.plan, calculated.legs}, appOptions(), RangeCircleSettings(), prompt);
    EXPECT_NE(doc.find("<coordinates>\r\n-76.500,37.500,0\r\n"), std::string::npos);
    EXPECT_NE(doc.find("<longitude>-76.500</longitude>"), std::string::npos);
    EXPECT_NE(doc.find("Longitude = -76.500<br>Latitude = 37.500"), std::string::npos);
}

// Writes a single circle of the given radius in miles and returns its coordinate lines. The texts
// "x" and "y" are no numbers, so the centre can only come from the numeric fields.
std::vector<std::string> circlePoints(double lat, double lon, const std::string& miles)
{
    Flight ws = calculatedFlight({{"x", "y", "0", "", "", lat, lon}});
    RangeCircleSettings circles;
    circles.circleWP[0] = 1;
    circles.radius[0] = miles;
    RecordingPrompt prompt;
    // No CrlfSink here: getline would leave a CR at the end of each line, and the comparisons with
    // the tags would fail.
    StringSink out;
    writeRangeCircles(out, ws.plan, circles, prompt);
    std::vector<std::string> points;
    std::istringstream in(out.data);
    std::string line;
    bool inside = false;
    // The closing tag is tested before the line is stored and the opening tag after it, which
    // keeps both tags out of the result.
    while (std::getline(in, line)) {
        if (line == "</coordinates>") inside = false;
        if (inside) points.push_back(line);
        if (line == "<coordinates>") inside = true;
    }
    return points;
}

TEST(RangeCircles, WorkedExampleAndTheAntimeridian)
{
    const auto p = circlePoints(37, -76, "100");
    // One point per degree of bearing from 0 to 360, so the index is the bearing, clockwise from
    // north, and the last point repeats the first to close the ring.
    ASSERT_EQ(p.size(), 361u);
    // 100 miles are 160.93 km, or 1.4457 degrees at about 111.32 km per degree: 37 + 1.4457 gives
    // 38.4457.
    EXPECT_EQ(p[0], "-76,38.4457,0");
    EXPECT_EQ(p[45], "-74.7025,38.0152,0");
    // Due east the same distance spans more longitude, 1.4457 / cos 37 = 1.81 degrees. The
    // latitude falls a little below 37 because a great circle leaving eastwards bends towards the
    // equator.
    EXPECT_EQ(p[90], "-74.19,36.9863,0");
    EXPECT_EQ(p[180], "-76,35.5543,0");
    EXPECT_EQ(p[270], "-77.81,36.9863,0");
    EXPECT_EQ(p[360], p[0]);

    // The circle crosses the antimeridian: -179.5 - 1.4457 is -180.9457, which must be written as
    // 179.054 to stay within 180 degrees.
    const auto east = circlePoints(0, -179.5, "100");
    EXPECT_EQ(east[270].substr(0, 8), "179.054,");
    EXPECT_EQ(east[90].substr(0, 9), "-178.054,");

    // A radius of zero is drawn, not skipped: its points all fall on the centre, written without
    // trailing zeros.
    const auto zero = circlePoints(10, 20, "0");
    for (const auto& point : zero) EXPECT_EQ(point, "20,10,0");
    // The radius is several times the Earth's circumference of about 24900 miles; the ring still
    // has all its points.
    EXPECT_EQ(circlePoints(10, 20, "99999").size(), 361u);
}

TEST(RangeCircles, RowsThatCannotBeDrawnAreSkipped)
{
    Flight ws = calculatedFlight(fiveRows);
    RangeCircleSettings circles;
    // The two lists are read in pairs. Waypoints 9 and 6 do not exist and "1 2" is no number,
    // which gives the three warnings; an empty radius or a waypoint number of 0 or -1 is skipped
    // in silence.
    circles.circleWP = {9, 2, 3, -1, 0, 1, 6, -1};
    circles.radius = {"10", "1 2", "", "10", "10", "5", "10", ""};
    RecordingPrompt prompt;
    StringSink out;
    writeRangeCircles(out, ws.plan, circles, prompt);
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.messages[0].text, "Warning - WayPoint #9 is empty: Can't draw a circle around WP# 9");
    EXPECT_EQ(prompt.messages[0].kind, MessageKind::Plain);
    EXPECT_EQ(prompt.messages[0].caption, "Korvane");
    // The message counts the settings from 1, so index 1 is reported as row 2, and it quotes the
    // radius as typed.
    EXPECT_NE(prompt.messages[1].text.find("row 2"), std::string::npos);
    EXPECT_NE(prompt.messages[1].text.find("\"1 2\""), std::string::npos);
    EXPECT_EQ(prompt.messages[2].text, "Warning - WayPoint #6 is empty: Can't draw a circle around WP# 6");
    // Only row 5 (waypoint 1, 5 miles) is drawn; its colour is the row's default, cyan.
    EXPECT_EQ(out.data.find("RangeCircle_WP1"), out.data.rfind("RangeCircle_WP"));
    // In KML's order of opacity, blue, green and red, this is blue FF, green FF and red 00.
    EXPECT_NE(out.data.find("<geomColor>B2FFFF00</geomColor>"), std::string::npos);
}

TEST(TrackDocument, KmlExtensionRule)
{
    EXPECT_EQ(withKmlExtension("/t/flight"), "/t/flight.kml");
    EXPECT_EQ(withKmlExtension("/t/Track.KML"), "/t/Track.KML");
    // Another extension is kept and .kml added behind it. Only an ending of .kml, in capitals or
    // not, leaves the name alone, and a dot in a folder's name is not taken for an extension.
    EXPECT_EQ(withKmlExtension("/t/track.txt"), "/t/track.txt.kml");
    EXPECT_EQ(withKmlExtension("/t.d/track"), "/t.d/track.kml");
}

}  // namespace
}  // namespace korvane::kml

namespace korvane::kml {
namespace {

// A flight of three waypoints from 14:00 UTC with a 10-minute hold at the second.
struct TimedTrack {
    calc::CalcResult calculated;
    // TrackOptions::timeTags is set to the address of this field, so the TimedTrack must live
    // until the document has been written.
    calc::FlightTimes times;
};

TimedTrack timedTrack(const std::vector<std::vector<std::string>>& rows = {{"-1", "0", "100", "0", "1000"},
                                                                           {"1", "0", "100", "10", "3000"},
                                                                           {"1", "1", "100", "0", "3000"}},
                      const char* utcStart = "14:00")
{
    worksheet::Worksheet ws = testing::sheetWithRows(rows);
    ws.setCell(worksheet::colUTC, 1, utcStart);
    ws.flightDate = utc::parseIsoDate("2012-08-15");
    RecordingPrompt prompt;
    TimedTrack t;
    t.calculated = calc::Calculate(ws, prompt);
    // The flight is dereferenced without a check, so the rows and the start clock must be valid
    // and no delay may be negative.
    t.times = *calc::timedFlight(ws, t.calculated).flight;
    return t;
}

TEST(TrackTimeTags, NoTwoSamplesOfTheAircraftShareAnInstant)
{
    // The times are written to the second: a minute's step a fraction of a second before an
    // arrival gave two <when> of the same second, the last two of a trial flight among them.
    auto latAfter = [](double seconds) {  // the latitude reached from 0 at 100 m/s after `seconds`
        // Distance over the Earth's radius of 6367 km gives the angle in radians, then in degrees.
        // 120.1 s at 100 m/s are 12.01 km, or about 0.10808 degrees of latitude.
        return text::format("%.9f", 100 * seconds / 1000 / 6367 * 180 / M_PI);
    };
    std::vector<std::vector<std::vector<std::string>>> flights;
    // The minute's step at 120 s and the arrival at 120.1, 120.3 or 120.45 s print as the same
    // second, so only one of them can be written. At 120.55 and 120.9 the arrival rounds to 121
    // and the two stay apart.
    for (const double fraction : {0.1, 0.3, 0.45, 0.55, 0.9})
        flights.push_back({{"0", "0", "100"}, {latAfter(120 + fraction), "0", "100"}});
    // Six waypoints with delays, ending a fraction of a second after a minute's step.
    flights.push_back({{"33.6", "-66.3", "137", "5"},
                       {"34.1", "-66.3", "137", "7.5"},
                       {"34.1", "-65.4", "150", "0"},
                       {"33.2", "-65.9", "173.3", "13"},
                       {"33.6", "-66.3", "220", "0.3"},
                       {"33.6", "-66.1", "220", "10"}});
    for (const auto& rows : flights) {
        // The second waypoint's latitude differs between the flights and so tells which one
        // failed.
        SCOPED_TRACE(rows[1][0]);
        const TimedTrack t = timedTrack(rows, "21:17");
        TrackOptions options = appOptions();
        options.timeTags = &t.times;
        RecordingPrompt prompt;
        StringSink out;
        writeTrackDocument(out, t.calculated.plan, t.calculated.legs, options, RangeCircleSettings(), prompt);
        const auto parsed = testing::parseKml(out.data);
        ASSERT_TRUE(parsed) << parsed.errors;
        const kmldom::FolderPtr folder = testing::topFolder(parsed);
        ASSERT_TRUE(folder);
        const kmldom::PlacemarkPtr aircraft =
            kmldom::AsPlacemark(folder->get_feature_array_at(folder->get_feature_array_size() - 1));
        ASSERT_TRUE(aircraft);
        const kmldom::GxTrackPtr track = kmldom::AsGxTrack(aircraft->get_geometry());
        ASSERT_TRUE(track);
        // A gx:Track pairs its times and coordinates by position, so lists of different length
        // would put the aircraft at the wrong place or time.
        ASSERT_EQ(track->get_gx_coord_array_size(), track->get_when_array_size());
        // The times have a fixed width, run from year to second and end in Z, so comparing them as
        // texts puts them in order of time.
        for (size_t i = 1; i < track->get_when_array_size(); ++i)
            EXPECT_LT(track->get_when_array_at(i - 1), track->get_when_array_at(i)) << i;
        // Every waypoint stands in the track at its own instant, at its own position.
        for (const calc::TimedWaypoint& w : t.times.waypoints)
            for (const double instant : {w.arrive, w.depart}) {
                // When a minute's step and a waypoint fall on the same second, it is the waypoint
                // that must remain. Its latitude is rounded to six decimals here to match the
                // coordinate read back.
                bool found = false;
                for (size_t i = 0; i < track->get_when_array_size() && !found; ++i)
                    found = track->get_when_array_at(i) == utc::isoInstantText(instant) &&
                            track->get_gx_coord_array_at(i).get_latitude() == std::stod(text::format("%.6f", w.lat));
                EXPECT_TRUE(found) << utc::isoInstantText(instant);
            }
    }
}

TEST(TrackTimeTags, TimeStampsPerWaypointAndAnAircraftTrackThatLibkmlReads)
{
    const TimedTrack t = timedTrack();
    TrackOptions options = appOptions();
    RecordingPrompt prompt;
    StringSink plain;
    writeTrackDocument(plain, t.calculated.plan, t.calculated.legs, options, RangeCircleSettings(), prompt);
    options.timeTags = &t.times;
    StringSink tagged;
    writeTrackDocument(tagged, t.calculated.plan, t.calculated.legs, options, RangeCircleSettings(), prompt);
    const std::string& doc = tagged.data;
    // Without time tags the document has no element of the gx extension. With them the root must
    // declare that prefix, or the parser would reject the document.
    EXPECT_EQ(plain.data.find("gx:"), std::string::npos);
    EXPECT_EQ(doc.substr(0, doc.find('\n')),
              "  <kml xmlns=\"http://earth.google.com/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">");

    const auto parsed = testing::parseKml(doc);
    ASSERT_TRUE(parsed) << parsed.errors;
    const kmldom::FolderPtr folder = testing::topFolder(parsed);
    ASSERT_TRUE(folder);
    // The track line, three waypoints, the aircraft.
    ASSERT_EQ(folder->get_feature_array_size(), 5u);
    // The stamps are departures: 37 min 2.5 s of flying and the 10 minutes held make 14:47:03 for
    // the second waypoint, not 14:37:03. The last waypoint has no delay, so its arrival and
    // departure are the same.
    const char* whens[] = {"2012-08-15T14:00:00Z", "2012-08-15T14:47:03Z", "2012-08-15T15:05:34Z"};
    for (size_t k = 0; k < 3; ++k) {
        // Feature 0 is the track line, so waypoint k, counted from 0, is feature k + 1.
        const kmldom::PlacemarkPtr p = kmldom::AsPlacemark(folder->get_feature_array_at(k + 1));
        ASSERT_TRUE(p && p->has_timeprimitive());
        const kmldom::TimeStampPtr stamp = kmldom::AsTimeStamp(p->get_timeprimitive());
        ASSERT_TRUE(stamp);
        EXPECT_EQ(stamp->get_when(), whens[k]);
    }
    // 222.25 km in 37 min 2.5 s, 10 min held, 111.11 km (at 1 N) in 18 min 31.1 s.
    const kmldom::PlacemarkPtr aircraft = kmldom::AsPlacemark(folder->get_feature_array_at(4));
    ASSERT_TRUE(aircraft);
    EXPECT_EQ(aircraft->get_name(), "Aircraft");
    const kmldom::GxTrackPtr track = kmldom::AsGxTrack(aircraft->get_geometry());
    ASSERT_TRUE(track);
    EXPECT_EQ(track->get_altitudemode(), kmldom::ALTITUDEMODE_ABSOLUTE);
    // In this flight no sample shares its second with another, the closest being some 2.5 s apart,
    // so each one must be written.
    ASSERT_EQ(track->get_when_array_size(), calc::trackSamples(t.times).size());
    ASSERT_EQ(track->get_gx_coord_array_size(), track->get_when_array_size());
    EXPECT_EQ(track->get_when_array_at(0), whens[0]);
    EXPECT_EQ(track->get_when_array_at(track->get_when_array_size() - 1), whens[2]);
    // The sample after the start is a whole minute later, although the next waypoint is 37 minutes
    // away.
    EXPECT_EQ(track->get_when_array_at(1), "2012-08-15T14:01:00Z");
    const kmlbase::Vec3 first = track->get_gx_coord_array_at(0);
    EXPECT_DOUBLE_EQ(first.get_latitude(), -1);
    // Altitudes are in metres and, with the absolute mode checked above, measured from sea level:
    // the 1000 typed for the first waypoint arrives unchanged.
    EXPECT_DOUBLE_EQ(first.get_altitude(), 1000);

    // The time primitive stands where the schema has it: after the description, before styleUrl.
    const size_t stampAt = doc.find("<TimeStamp>");
    EXPECT_LT(doc.rfind("</description>", stampAt), stampAt);
    // A missing styleUrl would give npos and pass this line, but then fail the next one, which
    // also keeps the search within the same placemark.
    EXPECT_GT(doc.find("<styleUrl>#id0</styleUrl>", stampAt), stampAt);
    EXPECT_LT(doc.find("<styleUrl>#id0</styleUrl>", stampAt), doc.find("</Placemark>", stampAt));
}

}  // namespace
}  // namespace korvane::kml
