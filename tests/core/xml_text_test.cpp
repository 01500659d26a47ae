/*
 * Checks that text from outside can be put into XML and KML without breaking the document. The
 * first tests take the cleaning, escaping and fragment-checking functions one by one, using tables
 * of inputs and expected results. The last two pass hostile texts through the track and overpass
 * writers into a string, then parse that string as KML. Cleaning comes first in this chain: the
 * escapers are given raw bytes and must return text that XML can hold.
 */
#include "xml_text.h"

#include <gtest/gtest.h>

#include "core/kml/kml_check.h"
#include "core/test_support.h"
#include "kml/collection_file.h"
#include "kml/track_document.h"
#include "satellite/overpass_writer.h"
#include "sink.h"

namespace korvane::xml {
namespace {

// The UTF-8 form of U+FFFD, the replacement character: one character, three bytes.
const std::string fffd = "\xEF\xBF\xBD";

TEST(XmlText, OutsideBytesBecomeValidCharacters)
{
    // Two kinds of replacement apply. A control character other than tab becomes one space, while
    // each byte of an invalid UTF-8 sequence becomes its own U+FFFD, so a surrogate written in
    // three bytes gives three of them. U+FFFE and U+FFFF are valid UTF-8 but not XML characters,
    // and each gives a single U+FFFD for its three bytes.
    const struct {
        std::string in, clean;
    } cases[] = {
        {"plain -76.50 km", "plain -76.50 km"},
        {"tab\tkept", "tab\tkept"},
        {"a\x01"
         "b\x1f"
         "c\x7f"
         "d\r\ne",
         "a b c d  e"},
        {std::string("nul\0byte", 8), "nul byte"},
        {"J\xf6rg", "J" + fffd + "rg"},              // Latin-1 byte
        {"\xff\xfe", fffd + fffd},                   // each invalid byte on its own
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // valid two-byte sequences kept
        {"\xe2\x82\xac \xf0\x9f\x9b\xa9", "\xe2\x82\xac \xf0\x9f\x9b\xa9"},
        {"\xc3", fffd},  // cut short at the end
        {"\xe2\x82x", fffd + fffd + "x"},
        {"\xc0\xaf", fffd + fffd},                        // overlong "/"
        {"\xed\xa0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\xef\xbf\xbe\xef\xbf\xbf", fffd + fffd},        // U+FFFE, U+FFFF: not XML characters
        {"\x80", fffd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(cleanText(c.in), c.clean);
        // The raw input is passed, not the cleaned one, so escapeText must do the cleaning itself.
        EXPECT_TRUE(isWellFormedFragment(escapeText(c.in)));
    }
}

TEST(XmlText, EscapingForEachPlace)
{
    const std::string in = "R&D <b>\"x\"</b> ]]> \x01";
    // The > must be escaped as well, because ]]> is not allowed in XML character data. The
    // trailing \x01 turns into a second space.
    EXPECT_EQ(escapeText(in), "R&amp;D &lt;b&gt;\"x\"&lt;/b&gt; ]]&gt;  ");
    EXPECT_EQ(escapeHtml(in), "R&amp;D &lt;b&gt;&quot;x&quot;&lt;/b&gt; ]]&gt;  ");
    // CDATA has no escapes, so the terminator is split over two sections: the first ends after ]]
    // and the next begins with >. A parser joins them back into ]]>.
    EXPECT_EQ(escapeCdata(in), "R&D <b>\"x\"</b> ]]]]><![CDATA[>  ");
    EXPECT_EQ(escapeCdata("]]>]]>"), "]]]]><![CDATA[>]]]]><![CDATA[>");
    EXPECT_EQ(escapeCdata("\xff]]>"), fffd + "]]]]><![CDATA[>");
}

TEST(XmlText, WellFormedFragments)
{
    const struct {
        std::string text;
        bool wellFormed;
    } cases[] = {
        {"<NetworkLink><name>a.kml</name><Url><href>/t/a.kml</href></Url></NetworkLink>", true},
        {"<a x=\"1\" y='2'/><b>t&amp;&lt;&gt;&quot;&apos;&#233;&#x1F6E9;</b>", true},
        {"<a><!-- note --><![CDATA[<raw & ]] >]]></a>", true},
        {"text only", true},
        {"", true},
        {"<a>R&D</a>", false},
        {"<a>&nbsp;</a>", false},
        {"<a>&#0;</a>", false},
        {"<a>&#xD800;</a>", false},
        {"<a>1<2</a>", false},
        {"<a><b></a></b>", false},
        {"<a>", false},
        {"</a>", false},
        {"<a x=1></a>", false},
        {"<a x=\"1\" x=\"2\"></a>", false},
        {"<a x=\"<\"></a>", false},
        {"<ax=\"1\"></a>", false},
        {"<a>]]></a>", false},
        {"<a>\x01</a>", false},
        {"<a>\xff</a>", false},
        {"<a><!-- a -- b --></a>", false},
        {"<a><![CDATA[open</a>", false},
        {"<?xml version=\"1.0\"?><a/>", false},
        {"<!DOCTYPE a><a/>", false},
        {"<a><?pi data?></a>", true},
        {"<a><?pi?></a>", true},
        {"<a><?pi\tx?></a>", true},
        {"<a><?older><o>/<1onpepen>\r\n<NLrval</refreshMode><?>refJres</a>", false},
        {"<a><?pi-x></a>", false},
        {"<a><?" "?></a>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isWellFormedFragment(c.text), c.wellFormed);
        // The checker agrees with libxml2 on each case.
        const bool xml = testing::xmlErrors("<r>" + c.text + "</r>").empty();
        // An XML declaration and a DOCTYPE belong before the root element, but the <r> wrapper
        // puts them inside it, so these two cases are checked against the table alone. The wrapper
        // is needed because bare text or an empty string is no document for libxml2.
        if (c.text.rfind("<?xml", 0) != 0 && c.text.rfind("<!DOCTYPE", 0) != 0) {
            EXPECT_EQ(xml, c.wellFormed);
        }
    }
}

// Hostile texts in every place where the writers put outside text: the document stays
// well-formed and the text shows as typed (less what XML cannot hold).
const char* const hostileTexts[] = {
    "\x01",
    "\xff",
    "J\xf6rg",
    "<script>alert(1)</script><iframe src=\"x\">",
    "]]>",
    "R&D",
    "a\x7f"
    "b",
    "\xef\xbf\xbf",
};

TEST(XmlText, TrackDocumentFromHostileCellsAndPaths)
{
    using namespace worksheet;
    // These are C strings, so none can hold a NUL byte; the cleaning table above covers that one.
    for (const char* hostile : hostileTexts) {
        SCOPED_TRACE(hostile);
        calc::FlightPlan plan;
        calc::Legs legs;
        for (int r = 1; r <= 2; ++r) {
            calc::Waypoint w;
            w.number = r;
            w.latText = std::string("37") + hostile;
            w.lonText = std::string("-76") + hostile;
            w.altitudeText = hostile;
            // The numbers stay valid while the texts beside them carry the hostile bytes, so the
            // writer has usable coordinates.
            w.lat = 37;
            w.lon = -76;
            plan.waypoints.push_back(w);
            calc::RowResults results;
            results.legT = hostile;
            results.cumLegT = hostile;
            legs.rows.push_back(results);
        }
        kml::TrackOptions options;
        options.appDir = std::string("/home/") + hostile;
        kml::RangeCircleSettings circles;
        circles.circleWP[0] = 1;
        circles.radius[0] = "5";
        testing::RecordingPrompt prompt;
        StringSink out;
        kml::writeTrackDocument(out, plan, legs, options, circles, prompt);
        const auto parsed = testing::parseKml(out.data);
        // A failed ASSERT leaves the whole test, so later texts are not tried; the trace names the
        // one that failed.
        ASSERT_TRUE(parsed) << parsed.errors;
        const auto folder = testing::topFolder(parsed);
        ASSERT_TRUE(folder);
        // The parser has already undone the XML layer of the description, so only the HTML
        // escaping is left to compare. For R&D the search is for "Altitude = R&amp;D<br>LegTime",
        // and the labels on both sides show that nothing was added or lost between them.
        const auto second = kmldom::AsPlacemark(folder->get_feature_array_at(2));
        ASSERT_TRUE(second);
        // In the balloon the cell is text, never markup.
        EXPECT_NE(second->get_description().find("Altitude = " + escapeHtml(hostile) + "<br>LegTime"),
                  std::string::npos)
            << second->get_description();
        EXPECT_EQ(second->get_description().find("<script"), std::string::npos);
    }
}

TEST(XmlText, OverpassDocumentFromAHostileName)
{
    satellite::FovSeries s;
    s.resize(2);
    for (size_t i = 0; i < 2; ++i) {
        // The size of 9 is exactly eight characters and the closing NUL, for the date and for the
        // time below.
        std::snprintf(s.dates[i].data(), 9, "%s", "20120815");
        std::snprintf(s.times[i].data(), 9, "%s", "12:00:00");
        for (int row = 0; row < 3; ++row) {
            s.lat[row][i] = 10;
            s.lon[row][i] = static_cast<float>(i);
        }
    }
    for (const char* hostile : hostileTexts) {
        SCOPED_TRACE(hostile);
        satellite::OverpassOptions o;
        o.key = std::string("LUMO") + hostile;
        o.colour = "b203ff57";
        o.appDir = std::string("/opt/") + hostile;
        StringSink out;
        satellite::writeOverpassDocument(out, s, o);
        const auto parsed = testing::parseKml(out.data);
        ASSERT_TRUE(parsed) << parsed.errors;
        // This searches the raw output, since parsing would remove the CDATA marks. HTML escaping
        // also protects the section: ]]> is written as ]]&gt; and cannot end it early.
        EXPECT_NE(out.data.find("<![CDATA[LUMO" + escapeHtml(hostile) + " Track: "), std::string::npos);
    }
}

}  // namespace
}  // namespace korvane::xml
