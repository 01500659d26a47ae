/*
 * Checks how KML and KMZ bytes become route points, and that a track written by this program can
 * be read back into a worksheet. The case tables feed small documents to readKml or readKmlOrKmz
 * and compare the ImportResult: its error, its points in the short form made by summary(), and its
 * notes about what was skipped or dropped. Expected strings give latitude first, while KML
 * coordinates give longitude first. Two tests go the longer way: they fill a worksheet, run
 * calc::Calculate, write the document with kml::writeTrackDocument and read that text back.
 */
#include <gtest/gtest.h>

#include <string>

#include "calc/calculate.h"
#include "calc/flight_times.h"
#include "core/exchange/exchange_support.h"
#include "core/test_support.h"
#include "exchange/import_file.h"
#include "exchange/import_text.h"
#include "exchange/kml_reader.h"
#include "kml/track_document.h"
#include "sink.h"
#include "text.h"
#include "utc.h"

namespace korvane::exchange {
namespace {

using testing::RecordingPrompt;
using namespace worksheet;

// "lat,lon,ele|comment" per point, ele "-" when none.
std::vector<std::string> summary(const ImportResult& r)
{
    // Positions are cut to 8 decimals and heights to 3, without trailing zeros, so long document
    // values compare as short text: -76.38091234567891 becomes -76.38091235 and 37.08530000000001
    // becomes 37.0853. A KML tuple 1,2,3 shows up here as "2,1,3|" followed by the comment.
    std::vector<std::string> out;
    for (const RoutePoint& p : r.points)
        out.push_back(numberCell(p.lat, 8) + "," + numberCell(p.lon, 8) + "," + (p.ele ? numberCell(*p.ele, 3) : "-") +
                      "|" + p.comment);
    return out;
}

// A path drawn in Google Earth: 3-D coordinates over lines and tabs, a pin of its own.
const char* const drawnPath = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Document>
	<name>Survey.kml</name>
	<Placemark>
		<name>Start here</name>
		<Point><coordinates>-76.1,37.1,0</coordinates></Point>
	</Placemark>
	<Placemark>
		<name>Survey</name>
		<LineString>
			<tessellate>1</tessellate>
			<coordinates>
				-76.38091234567891,37.08530000000001,0 -75.5,38.25,1524.5
				-74.1,39.2,3048	-73.2,38.6,-12 
			</coordinates>
		</LineString>
	</Placemark>
	<Placemark><LineString><coordinates>1,1 2,2</coordinates></LineString></Placemark>
</Document>
</kml>
)";

// A height of 0 counts as no height: the first vertex of the drawn path ends in 0 and is expected
// with "-", while -12 is kept. A placemark without a Point is passed over without a note, a Point
// inside a MultiGeometry is found, and a name of the form WP #2 gives an empty comment. Elements
// are recognised whatever their namespace prefix.
TEST(KmlReader, ReadsRealWorldShapes)
{
    const struct {
        const char* what;
        std::string document;
        // Tells which kind of geometry supplied the points. A path wins when the document holds
        // both, as in the drawn path with its pin.
        const char* source;
        std::vector<std::string> points;
        std::vector<const char*> notes;  // a piece of each note, in order
    } cases[] = {
        {"a drawn path with 3-D coordinates",
         drawnPath,
         "path",
         {"37.0853,-76.38091235,-|", "38.25,-75.5,1524.5|", "39.2,-74.1,3048|", "38.6,-73.2,-12|"},
         {"Only the first path was imported; the file holds 1 more line.",
          "1 Point placemark that stands on no kept point of the path was not imported."}},
        {"Point placemarks in document order, folders and all",
         R"(<kml><Document><Folder><Placemark><name>One</name><Point><coordinates>10,1,500</coordinates></Point></Placemark>
            </Folder><Placemark><name>WP #2</name><Point><coordinates> 20 , 2 </coordinates></Point></Placemark>
            <Placemark><name>No point</name></Placemark>
            <Placemark><name>Three</name><MultiGeometry><Point><coordinates>30,3</coordinates></Point></MultiGeometry></Placemark>
            </Document></kml>)",
         "placemarks",
         {"1,10,500|One", "2,20,-|", "3,30,-|Three"},
         {}},
        {"namespace prefixes",
         R"(<k:kml xmlns:k="http://www.opengis.net/kml/2.2"><k:Document><k:Placemark>
            <k:LineString><k:coordinates>5,6 7,8,9</k:coordinates></k:LineString></k:Placemark></k:Document></k:kml>)",
         "path",
         {"6,5,-|", "8,7,9|"},
         {}},
        {"blanks beside commas and broken tuples",
         "<kml><Placemark><LineString><coordinates>1, 2 3 ,4 x,5 6,91 7,8,9,10 ,1 "
         "11,12</coordinates></LineString></Placemark></kml>",
         "path",
         {"2,1,-|", "4,3,-|", "12,11,-|"},
         {"3 coordinates of the path"}},
    };
    // In the last case three tuples fail: x,5 has no number, 6,91 puts the latitude beyond 90, and
    // "7,8,9,10 ,1" is a single tuple of five numbers, because the blank before the comma does not
    // end it. So the note speaks of 3 coordinates, and the good tuples around them keep their
    // order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = readKml(c.document);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(summary(r), c.points);
        // The loop below indexes r.notes by the expected count, so a different size has to stop
        // the test here. An extra note fails the case too, although only a piece of each text is
        // compared.
        ASSERT_EQ(r.notes.size(), c.notes.size()) << (r.notes.empty() ? "" : r.notes[0]);
        for (size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_NE(r.notes[i].find(c.notes[i]), std::string::npos) << r.notes[i];
    }
}

// A tuple needs two or three finite numbers. One with four is dropped whole instead of being cut
// to three, and so is one with a leading comma, while the doubled comma in 1,,2 reads as one. In "
// +1e1,-2E0,3.5e1 " the numbers are 10, -2 and 35, which gives latitude -2, longitude 10 and
// height 35.
TEST(KmlReader, CoordinatesTakeXmlWhiteSpaceBetweenAndInsideTuples)
{
    // Tuples are separated by any run of blanks, tabs and line ends; blanks beside a comma stay
    // inside the tuple, as other KML readers take them. What is no number is skipped and counted.
    const std::string indent(300, ' ');
    // A number can reach the reader in pieces, cut by a CDATA section or a character reference, so
    // the text must be joined before it is split: 1 and .5 make longitude 1.5. The no-break space
    // glues 1,2 and 3,4 into one unreadable tuple, so one skip is counted and not two.
    const struct {
        const char* what;
        std::string coordinates;
        std::vector<std::string> points;
        const char* note;  // nullptr: nothing skipped
    } cases[] = {
        {"line feed and tab between tuples", "1,2,3\n\t4,5,6", {"2,1,3|", "5,4,6|"}, nullptr},
        {"carriage returns, lines around", "&#13;\n\t\t1,2&#13;\n\t\t4,5&#13;\n\t", {"2,1,-|", "5,4,-|"}, nullptr},
        {"long indentation",
         indent + "1,2,3" + indent + "\n" + indent + "4,5,6" + indent,
         {"2,1,3|", "5,4,6|"},
         nullptr},
        {"blanks after commas", "1, 2, 3 4,\t5,\n6", {"2,1,3|", "5,4,6|"}, nullptr},
        {"blanks before commas", "1 ,2\n,3\t4\t,\t5", {"2,1,3|", "5,4,-|"}, nullptr},
        {"a number in pieces", "1<![CDATA[.5]]>,2&#46;5 3,4", {"2.5,1.5,-|", "4,3,-|"}, nullptr},
        {"signs and exponents", " +1e1,-2E0,3.5e1 ", {"-2,10,35|"}, nullptr},
        {"blanks only around a bad tuple", "1,2\n\tx,5\n\t3,4", {"2,1,-|", "4,3,-|"}, "1 coordinate of the path"},
        {"a doubled comma inside is one separator", "1,,2 3,4", {"2,1,-|", "4,3,-|"}, nullptr},
        {"a leading comma", ",1,2 3,4", {"4,3,-|"}, "1 coordinate of the path"},
        {"a no-break space is no separator",
         "1,2\xc2\xa0"
         "3,4 5,6",
         {"6,5,-|"},
         "1 coordinate of the path"},
        {"four numbers", "1,2,3,4\n5,6", {"6,5,-|"}, "1 coordinate of the path"},
        {"not finite", "nan,2 1,inf 5,6", {"6,5,-|"}, "2 coordinates of the path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case text passes through the XML parser. Carriage returns are therefore written as
        // character references, since XML turns literal ones into line feeds before the reader
        // could see them.
        const ImportResult r = readKml("<kml><Placemark><LineString><coordinates>" + c.coordinates +
                                       "</coordinates></LineString></Placemark></kml>");
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(summary(r), c.points);
        // Skips within a path are summed up in one note: nan,2 and 1,inf together give a single
        // note that says 2.
        if (c.note) {
            ASSERT_EQ(r.notes.size(), 1u);
            EXPECT_NE(r.notes[0].find(c.note), std::string::npos) << r.notes[0];
        } else {
            // The streamed notes[0] is evaluated only when the check fails, and then the list has
            // at least one entry.
            EXPECT_TRUE(r.notes.empty()) << r.notes[0];
        }
    }
    // A point's coordinates over lines, as editors indent them.
    const ImportResult point = readKml("<kml><Placemark><name>P</name><Point><coordinates>\n\t\t\t" + indent +
                                       "7,8,9\n\t\t" + indent + "</coordinates></Point></Placemark></kml>");
    ASSERT_TRUE(point.error.empty()) << point.error;
    EXPECT_EQ(summary(point), std::vector<std::string>{"8,7,9|P"});
}

TEST(KmlReader, ALongPathIsThinnedTo100)
{
    std::string coords;
    // Longitudes run from -180 to 179 and latitudes from 0 to 0.006, so each tuple is valid and
    // none is skipped: i = 361 gives longitude -179 and latitude 0.004. The blank at the end of
    // the format separates one tuple from the next.
    for (int i = 0; i < 3000; ++i) coords += text::format("%d.0,%.6f,100 ", i % 360 - 180, (i % 7) * 0.001);
    const ImportResult r =
        readKml("<kml><Placemark><LineString><coordinates>" + coords + "</coordinates></LineString></Placemark></kml>");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.points.size(), 100u);
    ASSERT_EQ(r.notes.size(), 1u);
    // Thinning is all there is to report, so the whole sentence is compared. Its 2900 is the 3000
    // points read minus the 100 kept.
    EXPECT_EQ(r.notes[0],
              "The path has 3000 points; 2900 were dropped to keep the 100 that matter most for its shape.");
}

// An entry named doc.kml is preferred wherever it stands; without one, a .kml entry in a folder
// will do, with its extension in either case. In the third archive other.kml comes first but is an
// empty kml element, so reading it would not yield the point P.
TEST(KmzReader, FindsTheDocumentWhereverItStands)
{
    const std::string kml =
        "<kml><Placemark><name>P</name><Point><coordinates>1,2,3</coordinates></Point></Placemark></kml>";
    const struct {
        const char* what;
        std::string archive;
        const char* error;  // nullptr: one point comes back
    } cases[] = {
        {"doc.kml not first", testing::makeZip({{"files/1.gif", "GIF89a"}, {"readme.txt", "x"}, {"doc.kml", kml}}),
         nullptr},
        {"another name in a folder", testing::makeZip({{"images/a.png", "x"}, {"tracks/flight.KML", kml}}), nullptr},
        {"doc.kml before the others", testing::makeZip({{"other.kml", "<kml/>"}, {"doc.kml", kml}}), nullptr},
        {"no document", testing::makeZip({{"a.txt", "x"}}), "holds no KML document"},
        {"broken zip", "PK\x03\x04 this is no zip at all", "not a readable KMZ"},
        {"a document that is not KML", testing::makeZip({{"doc.kml", "<gpx/>"}}), "not a KML document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The call gets bytes and no file name, so it has to tell an archive from plain KML by the
        // content. The broken archive starts with the zip signature and is reported as an
        // unreadable KMZ, not as bad XML.
        const ImportResult r = readKmlOrKmz(c.archive);
        if (c.error) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        } else {
            ASSERT_TRUE(r.error.empty()) << r.error;
            EXPECT_EQ(summary(r), std::vector<std::string>{"2,1,3|P"});
        }
    }
}

TEST(KmzReader, AHugeDocumentIsRefusedWithoutReadingItAll)
{
    // 65 MiB of blanks inflates from a few hundred kilobytes: a zip bomb in small.
    std::string kml = "<kml>" + std::string((65u << 20), ' ') + "</kml>";
    // The limit applies to the inflated size: 65u << 20 is 68157440 blanks, 1 MiB above the 64 MiB
    // that the error names.
    const std::string archive = testing::makeZip({{"doc.kml", kml}});
    kml.clear();
    // Keeps the premise true: with an archive below 1 MiB, only the size after inflation can
    // explain the refusal.
    ASSERT_LT(archive.size(), 1u << 20);
    const ImportResult r = readKmz(archive);
    EXPECT_NE(r.error.find("larger than 64 MiB"), std::string::npos) << r.error;
}

// Two documents declare an entity, one with text and one pointing to a system file, and both must
// get the same reason: the declaration is enough, whatever the entity stands for. An XML error is
// reported with its line.
TEST(KmlReader, HostileDocumentsGetAReason)
{
    std::string deep = "<kml>";
    // The folders are left open, so this text would also fail as unclosed XML at its end.
    // Expecting the depth message instead shows that the limit of 256 is applied while elements
    // are still being read.
    for (int i = 0; i < 5000; ++i) deep += "<Folder>";
    const struct {
        const char* what;
        std::string document;
        const char* reason;
    } cases[] = {
        {"entities",
         "<!DOCTYPE kml [<!ENTITY a \"x\"><!ENTITY b "
         "\"&a;&a;&a;\">]><kml><Placemark><name>&b;</name></Placemark></kml>",
         "declares entities"},
        {"external entity", "<!DOCTYPE kml [<!ENTITY e SYSTEM \"/etc/passwd\">]><kml><name>&e;</name></kml>",
         "declares entities"},
        {"too deep", deep, "nested more than 256 deep"},
        {"not KML", "<gpx/>", "not a KML document"},
        {"mismatched", "<kml><Placemark></kml>", "line 1: mismatched tag"},
        {"nothing to import", "<kml><Document><name>x</name></Document></kml>",
         "holds no path (LineString) and no Point placemark"},
        // An element inside coordinates ends the point's reading (found by the fuzzer: the
        // reader was used after it was gone).
        {"a Point inside coordinates",
         "<kml><Placemark><Point><coordinates>1,2<Point/>3,4</coordinates></Point></Placemark></kml>",
         "holds no path (LineString) and no Point placemark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = readKmlOrKmz(c.document);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

TEST(KmlReader, ReportsWhatItLeftOut)
{
    // This program's time-tagged track: the path is taken, its placemarks lend their comments,
    // and their times and the moving aircraft (gx:Track) are said to be left out.
    Worksheet ws = testing::sheetWithRows({{"10", "20", "150"}, {"10.5", "20", "150"}, {"11", "20.5", "150"}});
    // The clock and the date have to be in the sheet before Calculate and timedFlight run, because
    // the timed flight is built from the sheet and the result together.
    ws.setCell(colUTC, 1, "14:00");
    ws.flightDate = utc::parseIsoDate("2012-08-15");
    RecordingPrompt prompt;
    const calc::CalcResult result = calc::Calculate(ws, prompt);
    ASSERT_TRUE(result.validated);
    const calc::TimedFlight timed = calc::timedFlight(ws, result);
    // The flight is dereferenced below for the time tags, so an empty one must stop the test here.
    ASSERT_TRUE(timed.flight);
    kml::TrackOptions options;
    options.appDir = "/opt/korvane";
    // This points into timed, which therefore has to outlive the call of writeTrackDocument.
    options.timeTags = &*timed.flight;
    StringSink out;
    kml::writeTrackDocument(out, result.plan, result.legs, options, {}, prompt);
    // The first case expects a note about a gx:Track, which makes sense only if the written
    // document really holds one.
    ASSERT_NE(out.data.find("<gx:Track>"), std::string::npos);

    // In the second case a TimeStamp and a TimeSpan each mark a point as timed and the third
    // placemark has neither, so the note says 2. In the third case the pin at 1,1 stands on a
    // vertex of the path and is not counted, while 7,7 and 8,8 are. Both gx:Tracks count, even the
    // empty one.
    const struct {
        const char* what;
        std::string document;
        std::vector<std::string> notes;
    } cases[] = {
        {"a time-tagged track of this program",
         out.data,
         {"The times of 3 points were left out: the worksheet's times come from its speeds and start clocks.",
          "The file's gx:Track (positions in time) was not imported."}},
        {"placemarks with times, one without",
         "<kml><Document><Placemark><TimeStamp><when>2012-08-15T14:00:00Z</when></TimeStamp>"
         "<Point><coordinates>1,2</coordinates></Point></Placemark>"
         "<Placemark><TimeSpan><begin>2012</begin></TimeSpan><Point><coordinates>3,4</coordinates></Point></Placemark>"
         "<Placemark><Point><coordinates>5,6</coordinates></Point></Placemark></Document></kml>",
         {"The times of 2 points were left out: the worksheet's times come from its speeds and start clocks."}},
        {"pins beside a path, and two gx:Tracks",
         "<kml><Document><Placemark><LineString><coordinates>1,1 2,2</coordinates></LineString></Placemark>"
         "<Placemark><Point><coordinates>1,1</coordinates></Point></Placemark>"
         "<Placemark><Point><coordinates>7,7</coordinates></Point></Placemark>"
         "<Placemark><Point><coordinates>8,8</coordinates></Point></Placemark>"
         "<Placemark><gx:Track><when>2012</when></gx:Track></Placemark>"
         "<Placemark><gx:Track/></Placemark></Document></kml>",
         {"2 Point placemarks that stand on no kept point of the path were not imported.",
          "The file's 2 gx:Tracks (positions in time) were not imported."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = readKml(c.document);
        ASSERT_TRUE(r.error.empty()) << r.error;
        // Whole texts are compared here, so wording, number and order of the notes all matter.
        EXPECT_EQ(r.notes, c.notes);
    }
}

// Rows 1 and 4 share a position but differ in altitude and comment, as on a flight that returns to
// its start. Each must get its own values back, so position alone cannot decide which comment
// belongs to which row.
TEST(KmlRoundTrip, WorksheetKmlWorksheetGivesBackEveryWaypoint)
{
    Worksheet ws = testing::sheetWithRows({
        {"37.0853", "-76.3809", "140", "", "300"},
        {"38.12345678", "-75.50", "150", "10", ""},
        {"39.2", "-74.1", "150", "0", "9144.5"},
        {"37.0853", "-76.3809", "150", "", "120"},
    });
    // The ampersand and angle brackets must survive being escaped and parsed again. The blank at
    // the end is lost on the way, which is why the comparison below trims the original.
    ws.setCell(colComments, 1, "Take-off & <climb> ");
    // A bare WP #2 is read as no comment, but a longer text that merely starts that way has to be
    // kept.
    ws.setCell(colComments, 2, "WP #9 is a fine name");
    ws.setCell(colComments, 4, "Back home");
    RecordingPrompt prompt;
    const calc::CalcResult result = calc::Calculate(ws, prompt);
    ASSERT_TRUE(result.validated);
    // The comments must come back whether or not the document shows labels.
    for (bool labels : {false, true}) {
        SCOPED_TRACE(labels);
        kml::TrackOptions options;
        options.showLabels = labels;
        options.appDir = "/opt/korvane";
        options.commentsAsData = true;
        StringSink out;
        kml::writeTrackDocument(out, result.plan, result.legs, options, {}, prompt);
        const ImportResult back = readKml(out.data);
        ASSERT_TRUE(back.error.empty()) << back.error;
        Worksheet again;
        fillWorksheet(again, back.points, "");
        ASSERT_EQ(again.waypointCount(), 4);
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(row);
            // Cells are compared as numbers, since the text may change: "-75.50" can return as
            // "-75.5".
            EXPECT_EQ(text::parseFloat(again.cell(colLat, row)), text::parseFloat(ws.cell(colLat, row)));
            EXPECT_EQ(text::parseFloat(again.cell(colLon, row)), text::parseFloat(ws.cell(colLon, row)));
            const std::string alt = again.cell(colAltitude, row);
            // The reader takes a height of 0 as none, so an empty cell coming back is compared as
            // 0.
            EXPECT_EQ(alt.empty() ? 0.0 : *text::parseFloat(alt), *text::parseFloat(ws.cell(colAltitude, row)));
            EXPECT_EQ(again.cell(colComments, row),
                      std::string(text::trimBlanksAndControls(ws.cell(colComments, row))));
        }
    }
}

}  // namespace
}  // namespace korvane::exchange
