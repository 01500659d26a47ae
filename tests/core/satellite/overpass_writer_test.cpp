/*
 * Checks the KML text that writeOverpassDocument() produces: where tracks are cut, which lines and
 * markers are kept, the icons, swath overlays, escaping and time tags. series() builds records
 * whose track longitude equals their index, and document() renders them in memory. tracks() and
 * lineSizes() parse that text back into record numbers or point counts, so expected values read
 * directly as record indexes. Structure is checked through the KML parser, exact layout and
 * element order by searching the raw text. The time tag tests reuse the same helpers, overwrite
 * the stamps before rendering and collect the written times with timeTexts().
 */
#include "satellite/overpass_writer.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/kml/kml_check.h"
#include "utc.h"

namespace korvane::satellite {
namespace {

// Builds one record per latitude, all with the same date and time. Tests that care about order in
// time must overwrite the stamps afterwards.
FovSeries series(const std::vector<float>& latitudes, const char* time = "12:00:00")
{
    FovSeries s;
    // Sizes the columns first, because the loop writes by index. The fractions are not filled in
    // here, yet the time tag tests expect such records to come out as ".000".
    s.resize(static_cast<int>(latitudes.size()));
    for (size_t i = 0; i < latitudes.size(); ++i) {
        // The size 9 is eight characters plus the terminating NUL, for "YYYYMMDD" as well as for
        // "HH:MM:SS". A longer text would be cut, not overflow.
        std::snprintf(s.dates[i].data(), 9, "%s", "20120815");
        std::snprintf(s.times[i].data(), 9, "%s", time);
        s.lat[FovSeries::track][i] = latitudes[i];
        // The record number doubles as longitude, which lets a test tell from a coordinate in the
        // output which record it came from.
        s.lon[FovSeries::track][i] = static_cast<float>(i);
        s.lat[FovSeries::edgeA][i] = latitudes[i];
        // Edge A lies one degree west of the track and edge B one degree east, at the same
        // latitude. For record 2999 that gives edge longitudes 2998 and 3000, so a record number
        // read from an edge is off by one.
        s.lon[FovSeries::edgeA][i] = static_cast<float>(i) - 1;
        s.lat[FovSeries::edgeB][i] = latitudes[i];
        s.lon[FovSeries::edgeB][i] = static_cast<float>(i) + 1;
    }
    return s;
}

// Renders a series with fixed key, colour and folder, which the tests look for literally in the
// text. A change to one of these values must be repeated in the expected strings.
std::string document(const FovSeries& s, bool jumpSplit, bool overlays = false, bool timeTags = false)
{
    OverpassOptions o;
    o.timeTags = timeTags;
    o.key = "LUMO-UBE";
    o.colour = "b203ff57";
    o.jumpSplit = jumpSplit;
    o.swathOverlays = overlays;
    o.appDir = "/opt/korvane";
    StringSink out;
    writeOverpassDocument(out, s, o);
    return out.data;
}

// For each track folder: the longitudes (= record numbers) of its line, and the records of
// its sun/moon markers.
struct Track {
    std::vector<int> line, markers;
};

std::vector<Track> tracks(const std::string& doc)
{
    const auto parsed = testing::parseKml(doc);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns one. The loop condition below tests top, so a document without a
    // top folder gives an empty result instead of a null dereference.
    EXPECT_TRUE(parsed) << parsed.errors;
    std::vector<Track> out;
    const auto top = testing::topFolder(parsed);
    for (size_t f = 0; top && f < top->get_feature_array_size(); ++f) {
        const auto folder = kmldom::AsFolder(top->get_feature_array_at(f));
        // Features that are not folders add no entry, so the index in the result counts track
        // folders alone.
        if (!folder) continue;
        Track t;
        for (size_t p = 0; p < folder->get_feature_array_size(); ++p) {
            const auto mark = kmldom::AsPlacemark(folder->get_feature_array_at(p));
            if (const auto line = kmldom::AsLineString(mark->get_geometry())) {
                // With overlays, the continuation of a split swath edge is also named
                // "Trajectory". Taking the first line of that name that has points keeps the
                // ground track and passes over the continuations.
                if (mark->get_name() != "Trajectory" || !t.line.empty()) continue;
                for (size_t c = 0; c < line->get_coordinates()->get_coordinates_array_size(); ++c)
                    t.line.push_back(
                        static_cast<int>(line->get_coordinates()->get_coordinates_array_at(c).get_longitude()));
            } else if (const auto point = kmldom::AsPoint(mark->get_geometry())) {
                // The cast drops decimals, which is harmless here because series() gives whole
                // longitudes.
                t.markers.push_back(
                    static_cast<int>(point->get_coordinates()->get_coordinates_array_at(0).get_longitude()));
            }
        }
        // A folder whose line was left out still gets an entry, with an empty line and its
        // markers. The "exactly 10 cuts" case relies on that for its track 0.
        out.push_back(t);
    }
    return out;
}

TEST(OverpassDocument, TrackCutting)
{
    // The two ways of cutting differ in their overlap. At a turning point or repeated latitude the
    // new track starts one record earlier: 10, 20, 30, 20, 10 is cut at record 2, and record 1
    // ends track 0 and also begins track 1. At a jump nothing is shared: 65 to -70 cuts at record
    // 2, which starts the new line but gets no marker, so the markers resume at record 3. The jump
    // threshold of 10 degrees is inclusive.
    const struct {
        const char* name;
        std::vector<float> lat;
        bool jumpSplit;
        std::vector<std::vector<int>> lines, markers;
    } cases[] = {
        {"two records", {5, 6}, false, {{0, 1}}, {{0, 1}}},
        {"turning point", {10, 20, 30, 20, 10}, false, {{0, 1}, {1, 2, 3, 4}}, {{0, 1}, {1, 2, 3, 4}}},
        {"turn within the last two records", {10, 20, 30, 20}, false, {{0, 1, 2, 3}}, {{0, 1, 2, 3}}},
        {"repeated latitude", {10, 20, 20, 25, 30}, false, {{0, 1}, {1, 2, 3, 4}}, {{0, 1}, {1, 2, 3, 4}}},
        {"no cut", {10, 20, 30, 40, 50}, false, {{0, 1, 2, 3, 4}}, {{0, 1, 2, 3, 4}}},
        {"jump", {60, 65, -70, -65}, true, {{0, 1}, {2, 3}}, {{0, 1}, {3}}},
        {"exactly 10 cuts", {0, 10, 11}, true, {{}, {1, 2}}, {{0}, {2}}},  // a one-point line is left out
        {"9.99 does not", {0, 9.99f, 11}, true, {{0, 1, 2}}, {{0, 1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Track> t = tracks(document(series(c.lat), c.jumpSplit));
        // Must stop the test on a mismatch, since the loop indexes the expected lists by the
        // number of tracks found.
        ASSERT_EQ(t.size(), c.lines.size());
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].line, c.lines[i]) << "track " << i;
            EXPECT_EQ(t[i].markers, c.markers[i]) << "track " << i;
        }
    }
}

// The number of points of every line in the document, in document order.
std::vector<size_t> lineSizes(const std::string& doc)
{
    // Unlike tracks(), this counts swath edges as well and does not look at names, so a wrongly
    // kept short line shows up as an extra entry.
    const auto parsed = testing::parseKml(doc);
    EXPECT_TRUE(parsed) << parsed.errors;
    std::vector<size_t> sizes;
    const auto top = testing::topFolder(parsed);
    for (size_t f = 0; top && f < top->get_feature_array_size(); ++f) {
        const auto folder = kmldom::AsFolder(top->get_feature_array_at(f));
        for (size_t p = 0; folder && p < folder->get_feature_array_size(); ++p) {
            const auto mark = kmldom::AsPlacemark(folder->get_feature_array_at(p));
            // A line without coordinates is counted as 0 and not skipped, so an empty line element
            // in the document fails the comparison.
            if (const auto line = mark ? kmldom::AsLineString(mark->get_geometry()) : nullptr)
                sizes.push_back(line->has_coordinates() ? line->get_coordinates()->get_coordinates_array_size() : 0);
        }
    }
    return sizes;
}

TEST(OverpassDocument, ALineOfFewerThanTwoPointsIsLeftOut)
{
    // The steps of 0.01 degrees rise steadily from -60 to about -20, so with cutting at turning
    // points the single repeat below is the one place where a cut can occur.
    std::vector<float> repeatAt3000(4000);
    for (size_t i = 0; i < repeatAt3000.size(); ++i) repeatAt3000[i] = -60.0f + 0.01f * static_cast<float>(i);
    repeatAt3000[3000] = repeatAt3000[2999];  // a cut at 3000: edges of track 1 begin at 2999
    // The expected sizes follow document order: the track's line, then edge A, then edge B, track
    // after track. In the last case track 0 holds records 0 to 2999, giving 3000 three times, and
    // track 1 runs from 2999 to 3999, giving 1001 three times.
    const struct {
        const char* name;
        std::vector<float> lat;
        bool jumpSplit, overlays;
        std::vector<size_t> lines;
    } cases[] = {
        {"a jump at the last record", {0, 5, 30}, true, false, {2}},
        {"two jumps in a row", {0, 20, 40, 45}, true, false, {2}},
        {"a repeat at record 1", {10, 10, 20, 30}, false, false, {4}},
        {"two records, one jump", {0, 50}, true, false, {}},
        // Track 0: line 0..1, edges over 0..1; track 1: line 2..3, edges over record 3 only.
        {"swath edges of one record", {0, 1, 40, 41}, true, true, {2, 2, 2, 2}},
        // Track 1: a line of record 2 alone and edges over no record; track 2 as above.
        {"swath edges of no record", {0, 1, 40, 60, 61}, true, true, {2, 2, 2, 2}},
        // Track 1's edges: record 2999 alone before the split at 3000 is left out; the
        // continuation from 2999 to 3999 stays.
        {"a split at the first edge record", repeatAt3000, false, true, {3000, 3000, 3000, 1001, 1001, 1001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineSizes(document(series(c.lat), c.jumpSplit, c.overlays)), c.lines);
    }
}

TEST(OverpassDocument, HeadNamesTheKeyAndTheFirstRecordsDate)
{
    // The second record keeps the date 20120815, so finding 20120816 in the folder name shows that
    // the date comes from record 0.
    FovSeries s = series({1, 2});
    std::snprintf(s.dates[0].data(), 9, "%s", "20120816");
    const std::string doc = document(s, false);
    // The XML declaration is 38 characters and its line feed makes 39. It has to stand at the very
    // start, as XML allows nothing before it.
    EXPECT_EQ(doc.substr(0, 39), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    EXPECT_NE(doc.find("<kml xmlns=\"http://earth.google.com/kml/2.2\">\n<Folder>\n\t<name>LUMO-UBE_20120816</name>\n"),
              std::string::npos);
    EXPECT_NE(doc.find("\t\t\t\t<color>b203ff57</color>\n\t\t\t\t<width>5</width>\n"), std::string::npos);
    EXPECT_NE(doc.find("<![CDATA[LUMO-UBE Track: 0<br><br>Date: 20120816<br>Time: 12:00:00<br>SZA: "),
              std::string::npos);
    // KML puts longitude before latitude: this is record 1, at longitude 1 and latitude 2.
    EXPECT_NE(doc.find("\t\t\t<coordinates>1.000,2.000,0</coordinates>\n"), std::string::npos);
    // The tail closes the last track folder, the top folder and the document, in that order, with
    // nothing after the final line feed.
    const std::string end = "</Folder>\n</Folder>\n</kml>\n";
    EXPECT_EQ(doc.substr(doc.size() - end.size()), end);
    EXPECT_EQ(doc.find('\r'), std::string::npos);
}

TEST(OverpassDocument, SunByDayMoonByNight)
{
    // At 12 UTC on 21 June the terminator runs through (0, 90): the solar zenith angle there is
    // exactly 90 (sun), and 90.001 just east of it (moon).
    const struct {
        float lon;
        const char* icon;
    } cases[] = {{90.0f, "sun.png"}, {90.0011f, "moon.png"}, {0.0f, "sun.png"}, {180.0f, "moon.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lon);
        // Both records get the same place and time, so one icon must serve the whole document and
        // the other must not occur in it at all.
        FovSeries s = series({0, 0});
        for (int i = 0; i < 2; ++i) {
            std::snprintf(s.dates[i].data(), 9, "%s", "20120621");
            s.lon[FovSeries::track][i] = c.lon;
        }
        const std::string doc = document(s, false);
        const std::string other = std::string(c.icon) == "sun.png" ? "moon.png" : "sun.png";
        EXPECT_NE(doc.find("<href>/opt/korvane/img/" + std::string(c.icon) + "</href>"), std::string::npos);
        EXPECT_EQ(doc.find("/img/" + other), std::string::npos);
    }

    // The same places near longitude 0 at noon and at midnight UTC: here the time alone decides
    // between sun and moon.
    EXPECT_NE(document(series({0, 1}, "12:00:00"), false).find("<href>/opt/korvane/img/sun.png</href>"),
              std::string::npos);
    const std::string night = document(series({0, 1}, "00:00:00"), false);
    EXPECT_NE(night.find("<href>/opt/korvane/img/moon.png</href>"), std::string::npos);
    EXPECT_EQ(night.find("sun.png"), std::string::npos);
}

TEST(OverpassDocument, SwathOverlaysAndTheEdgeSplitEvery3000Records)
{
    std::vector<float> lat(7000);
    // The latitude climbs from -60 to about 59 in steps of 0.017 degrees, far below the jump
    // threshold, so all 7000 records stay in one track and the edge splits are the only breaks.
    for (size_t i = 0; i < lat.size(); ++i) lat[i] = -60.0f + 0.017f * static_cast<float>(i);
    const std::string doc = document(series(lat), true, true);
    const auto parsed = testing::parseKml(doc);
    ASSERT_TRUE(parsed) << parsed.errors;
    const auto track0 = kmldom::AsFolder(testing::topFolder(parsed)->get_feature_array_at(0));
    ASSERT_TRUE(track0);
    // The track line, then edge A in three placemarks, edge B in three, then 3 per record.
    ASSERT_EQ(track0->get_feature_array_size(), size_t(1 + 3 + 3 + 3 * 7000));
    // Gives name, point count and first longitude of the feature at index k, enough to tell where
    // a piece of an edge starts.
    auto lineOf = [&](size_t k) {
        const auto mark = kmldom::AsPlacemark(track0->get_feature_array_at(k));
        const auto coords = kmldom::AsLineString(mark->get_geometry())->get_coordinates();
        return std::make_tuple(mark->get_name(), coords->get_coordinates_array_size(),
                               coords->get_coordinates_array_at(0).get_longitude());
    };
    EXPECT_EQ(lineOf(1), std::make_tuple(std::string("Lower Left Swath"), size_t(3000), -1.0));
    // Each continuation repeats the last point of the piece before it, so the edge shows no gap.
    // Edge A's longitude is the record number less one: 2998 is record 2999, and 2999 to 5999 are
    // 3001 points. The third piece starts at record 5999 and has the remaining 1001.
    EXPECT_EQ(lineOf(2), std::make_tuple(std::string("Trajectory"), size_t(3001), 2998.0));
    EXPECT_EQ(lineOf(3), std::make_tuple(std::string("Trajectory"), size_t(1001), 5998.0));
    EXPECT_EQ(lineOf(4), std::make_tuple(std::string("Lower Left Swath"), size_t(3000), 1.0));
    // The model placemark of record 0: the two models face each other across the swath.
    const auto models = kmldom::AsMultiGeometry(kmldom::AsPlacemark(track0->get_feature_array_at(8))->get_geometry());
    ASSERT_TRUE(models);
    ASSERT_EQ(models->get_geometry_array_size(), 3u);
    const auto a = kmldom::AsModel(models->get_geometry_array_at(0));
    const auto b = kmldom::AsModel(models->get_geometry_array_at(2));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get_link()->get_href(), "/opt/korvane/models/b203ff57.dae");
    // From edge A (longitude -1) to edge B (longitude 1) at latitude -60: the great circle
    // leaves at 90.866 degrees, and comes back at -90.866.
    EXPECT_NEAR(a->get_orientation()->get_heading(), 90.866, 0.002);
    EXPECT_NEAR(b->get_orientation()->get_heading(), -90.866, 0.002);
    // The fill element follows the colour on the same line, tabs included. The text is compared
    // exactly, so any change of whitespace in the writer fails here.
    EXPECT_NE(doc.find("\t\t\t\t<color>b203ff57</color>\t\t\t\t<fill>1</fill>\n"), std::string::npos);
}

TEST(OverpassDocument, KeysAndFoldersThatWouldBreakTheXmlAreEscaped)
{
    OverpassOptions o;
    // The ampersand is special in element text, while "]]>" would end the CDATA section of a
    // marker's description early. The key goes into both places, so both need handling.
    o.key = "A&B]]>";
    o.colour = "ffd2ffd7";
    o.appDir = "/home/R&D";
    StringSink out;
    writeOverpassDocument(out, series({1, 2}), o);
    EXPECT_TRUE(testing::parseKml(out.data)) << testing::parseKml(out.data).errors;
    EXPECT_NE(out.data.find("<name>A&amp;B]]&gt;_20120815</name>"), std::string::npos);

    // The icon and model links are URLs: "#", "?" and "%" of the folder are escaped there.
    o.appDir = "/home/leg#2 100%?";
    StringSink escaped;
    writeOverpassDocument(escaped, series({1, 2}), o);
    // The space stays as it is. The percent sign must become %25, or a reader of the URL would
    // take it for the start of an escape; "100%?" therefore turns into "100%25%3F".
    EXPECT_NE(escaped.data.find("<href>/home/leg%232 100%25%3F/img/sun.png</href>"), std::string::npos);
    EXPECT_EQ(escaped.data.find("leg#2"), std::string::npos);
}

}  // namespace
}  // namespace korvane::satellite

namespace korvane::satellite {
namespace {

// Records a minute apart from 12:00, latitudes as given; the last one half a second later.
FovSeries timedSeries(const std::vector<float>& latitudes)
{
    FovSeries s = series(latitudes);
    // Overwrites the equal times from series(). The index becomes the minute, so the list must
    // stay under 60 records for the stamps to be valid.
    for (size_t i = 0; i < latitudes.size(); ++i)
        std::snprintf(s.times[i].data(), 9, "12:%02d:00", static_cast<int>(i));
    // Changes the last record alone, so a fraction that was ignored or taken from another record
    // shows in the end of the last track's span. Needs at least one record.
    std::snprintf(s.fractions.back().data(), 4, "500");
    return s;
}

TEST(OverpassTimeTags, TimeSpanPerLineAndTimeStampPerMarker)
{
    for (bool overlays : {false, true}) {
        SCOPED_TRACE(overlays);
        const FovSeries s = timedSeries({10, 20, 30, 20, 10});
        const std::string doc = document(s, false, overlays, true);
        const auto parsed = testing::parseKml(doc);
        ASSERT_TRUE(parsed) << parsed.errors;
        // Cut at record 2: Track 0 holds records 0..1, Track 1 records 1..4.
        const auto top = testing::topFolder(parsed);
        ASSERT_EQ(top->get_feature_array_size(), 2u);
        // Indexed by track, then begin and end. Record 1 belongs to both tracks, so 12:01 ends the
        // first span and begins the second.
        const char* spans[2][2] = {{"2012-08-15T12:00:00.000Z", "2012-08-15T12:01:00.000Z"},
                                   {"2012-08-15T12:01:00.000Z", "2012-08-15T12:04:00.500Z"}};
        size_t stamps = 0, lines = 0;
        for (size_t t = 0; t < 2; ++t) {
            const auto folder = kmldom::AsFolder(top->get_feature_array_at(t));
            for (size_t f = 0; f < folder->get_feature_array_size(); ++f) {
                const auto mark = kmldom::AsPlacemark(folder->get_feature_array_at(f));
                // Lines and markers alike must carry a time here, because each stamp of this
                // series is a valid instant.
                ASSERT_TRUE(mark && mark->has_timeprimitive());
                if (kmldom::AsLineString(mark->get_geometry())) {
                    const auto span = kmldom::AsTimeSpan(mark->get_timeprimitive());
                    ASSERT_TRUE(span);
                    EXPECT_EQ(span->get_begin(), spans[t][0]);
                    EXPECT_EQ(span->get_end(), spans[t][1]);
                    ++lines;
                } else {
                    ASSERT_TRUE(kmldom::AsTimeStamp(mark->get_timeprimitive()));
                    ++stamps;
                }
            }
        }
        EXPECT_EQ(lines, overlays ? 6u : 2u);         // the track line, and both swath edges per track
        EXPECT_EQ(stamps, (overlays ? 3u : 1u) * 6);  // records 0, 1 and 1..4, one or three markers each
        EXPECT_NE(doc.find("<TimeStamp><when>2012-08-15T12:04:00.500Z</when></TimeStamp>"), std::string::npos);
        // Where the schema has a Feature's time primitive: after name and description, before
        // the style.
        EXPECT_NE(doc.find("<name>Trajectory</name>\n\t\t<TimeSpan><begin>"), std::string::npos);
        EXPECT_NE(doc.find("]]></description>\n\t\t<TimeStamp><when>2012-08-15T12:00:00.000Z</when></TimeStamp>\n"
                           "\t\t<styleUrl>#Balloon1</styleUrl>"),
                  std::string::npos);
        // The prefix matches both TimeSpan and TimeStamp, so one search shows that no time tags
        // are written when the option is off.
        EXPECT_EQ(document(s, false, overlays).find("<TimeS"), std::string::npos);
    }
}

// The when, begin and end texts of the document, in order.
std::vector<std::string> timeTexts(const std::string& doc)
{
    std::vector<std::string> out;
    // Kept in a named variable because the iterator holds a pointer to the expression and would
    // dangle with a temporary.
    const std::regex tag("<(when|begin|end)>([^<]*)</");
    for (auto m = std::sregex_iterator(doc.begin(), doc.end(), tag); m != std::sregex_iterator(); ++m)
        out.push_back((*m)[2]);
    return out;
}

// An XML Schema dateTime of a day that exists, hours 00..23, seconds 00..59, in UTC.
bool isDateTime(const std::string& t)
{
    static const std::regex form("(\\d{4})-(\\d\\d)-(\\d\\d)T([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d\\.\\d{3}Z");
    std::smatch m;
    // The pattern limits hours, minutes and seconds but accepts any digits for month and day, such
    // as 2012-02-30. Those are checked below.
    if (!std::regex_match(t, m, form)) return false;
    const int month = std::stoi(m[2]), day = std::stoi(m[3]);
    // The month is tested before the call, and the short circuit keeps daysInMonth() from being
    // asked about a month outside 1 to 12.
    return month >= 1 && month <= 12 && day >= 1 && day <= utc::daysInMonth(std::stoi(m[1]), month);
}

TEST(OverpassTimeTags, EveryStampGivesAnIsoInstantOrNone)
{
    // Hour 24 and second 60 are accepted in the input but carried over, so neither appears in the
    // output. The year must have four digits without a leading zero, both before and after the
    // carry: 0999 is refused, and so is 9999-12-31 at 24:00:00, which would land in the year
    // 10000.
    const struct {
        const char *date, *time, *fraction;
        const char* iso;  // nullptr: the stamp is no instant, the marker has no time tag
    } cases[] = {
        {"20120229", "23:59:59", "999", "2012-02-29T23:59:59.999Z"},  // a leap day
        {"20000229", "00:00:00", "000", "2000-02-29T00:00:00.000Z"},
        {"99991231", "23:59:59", "999", "9999-12-31T23:59:59.999Z"},
        {"10000101", "00:00:00", "001", "1000-01-01T00:00:00.001Z"},
        {"20120815", "24:00:00", "000", "2012-08-16T00:00:00.000Z"},  // the end of a day is the next one's start
        {"20121231", "23:59:60", "500", "2013-01-01T00:00:00.500Z"},  // a leap second, folded
        {"20130229", "12:00:00", "000", nullptr},                     // no leap year
        {"21000229", "12:00:00", "000", nullptr},
        {"20120230", "12:00:00", "000", nullptr},
        {"20121301", "12:00:00", "000", nullptr},
        {"20120800", "12:00:00", "000", nullptr},
        {"20120815", "25:00:00", "000", nullptr},
        {"20120815", "12:60:00", "000", nullptr},
        {"20120815", "12:00:61", "000", nullptr},
        {"09991231", "12:00:00", "000", nullptr},
        {"99991231", "24:00:00", "000", nullptr},  // in a year of five digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        // One degree apart and cut at jumps, so both records stay in one track with one line. As
        // both get the same stamp, begin and end of the span must equal the expected text too.
        FovSeries s = series({10, 11});
        for (int i = 0; i < 2; ++i) {
            std::snprintf(s.dates[static_cast<size_t>(i)].data(), 9, "%s", c.date);
            std::snprintf(s.times[static_cast<size_t>(i)].data(), 9, "%s", c.time);
            std::snprintf(s.fractions[static_cast<size_t>(i)].data(), 4, "%s", c.fraction);
        }
        for (bool overlays : {false, true}) {
            const std::string doc = document(s, true, overlays, true);
            // Also holds for the cases with no instant: leaving out the time tag must still give a
            // document that parses.
            ASSERT_TRUE(testing::parseKml(doc)) << testing::parseKml(doc).errors;
            const std::vector<std::string> times = timeTexts(doc);
            if (!c.iso) {
                // The message after the macro is evaluated only when the check fails, and then
                // times has a first element.
                EXPECT_TRUE(times.empty()) << times.front();
                continue;
            }
            // Both markers (three each with overlays) and each line's begin and end.
            EXPECT_EQ(times.size(), overlays ? 6u + 6u : 2u + 2u);
            for (const std::string& t : times) {
                EXPECT_EQ(t, c.iso);
                EXPECT_TRUE(isDateTime(t)) << t;
            }
        }
    }
}

TEST(OverpassTimeTags, ATimeSpanRunsFromTheEarliestToTheLatestOfItsRecords)
{
    // Records out of time order, two with equal stamps and one with no instant at all.
    FovSeries s = series({10, 11, 12, 13, 14, 15});
    // The first record is not the earliest and the last has no instant, so a span taken from the
    // two ends of the track would be wrong. The expected span, 12:01 to 12:05, comes from records
    // 1 and 2 or 3.
    const char* times[] = {"12:03:00", "12:01:00", "12:05:00", "12:05:00", "12:02:00", "99:00:00"};
    for (size_t i = 0; i < 6; ++i) std::snprintf(s.times[i].data(), 9, "%s", times[i]);
    for (bool overlays : {false, true}) {
        const std::string doc = document(s, true, overlays, true);
        const auto parsed = testing::parseKml(doc);
        ASSERT_TRUE(parsed) << parsed.errors;
        const auto folder = kmldom::AsFolder(testing::topFolder(parsed)->get_feature_array_at(0));
        size_t lines = 0;
        for (size_t f = 0; f < folder->get_feature_array_size(); ++f) {
            const auto mark = kmldom::AsPlacemark(folder->get_feature_array_at(f));
            // Markers are passed over without a check of their time, because record 5 has no
            // instant.
            if (!kmldom::AsLineString(mark->get_geometry())) continue;
            const auto span = kmldom::AsTimeSpan(mark->get_timeprimitive());
            ASSERT_TRUE(span);
            EXPECT_EQ(span->get_begin(), "2012-08-15T12:01:00.000Z");
            EXPECT_EQ(span->get_end(), "2012-08-15T12:05:00.000Z");
            ++lines;
        }
        EXPECT_EQ(lines, overlays ? 3u : 1u);
        for (const std::string& t : timeTexts(doc)) EXPECT_TRUE(isDateTime(t)) << t;
    }
    // An hour 24 is the next day: 24:00:01 comes after the next day's 00:00:00.
    FovSeries midnight = series({10, 11, 12});
    // Compared as written, 20120815 24:00:01 would sort before 20120816 00:00:00 and the span
    // would end a second early. The order has to be taken after the hour 24 is carried into the
    // next day.
    const char* dates[] = {"20120815", "20120816", "20120815"};
    const char* clocks[] = {"24:00:01", "00:00:00", "23:59:59"};
    for (size_t i = 0; i < 3; ++i) {
        std::snprintf(midnight.dates[i].data(), 9, "%s", dates[i]);
        std::snprintf(midnight.times[i].data(), 9, "%s", clocks[i]);
    }
    EXPECT_NE(document(midnight, true, false, true)
                  .find("<TimeSpan><begin>2012-08-15T23:59:59.000Z</begin><end>2012-08-16T00:00:01.000Z</end>"),
              std::string::npos);
    // A line none of whose stamps is an instant has no time span.
    FovSeries bad = series({10, 11});
    for (size_t i = 0; i < 2; ++i) std::snprintf(bad.times[i].data(), 9, "%s", "30:00:00");
    EXPECT_EQ(document(bad, true, false, true).find("<TimeSpan>"), std::string::npos);
}

}  // namespace
}  // namespace korvane::satellite
