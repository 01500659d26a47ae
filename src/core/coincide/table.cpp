/*
 * Turns coincidences into tables and KML. rowTexts makes the cells of one row, and the CSV, the
 * tab-separated text and the KML descriptions are all built from it, so a change to a cell shows
 * in each of them. The two table forms share joined and differ only in the separator and the field
 * function they pass to it. The Column values index both the headers and the cells, so the enum
 * and the header list must change together.
 */
#include "coincide/table.h"

#include <string_view>

#include "kml/kml_text.h"
#include "safe_file.h"
#include "text.h"
#include "utc.h"

namespace korvane::coincide {

namespace {

// In the order of Column. A column added there without a text here would leave a null pointer,
// from which joined would then try to make a std::string.
const char* const headers[columnCount] = {"Kind",
                                          "Satellite",
                                          "Track",
                                          "Aircraft UTC",
                                          "Satellite UTC",
                                          "Offset (min)",
                                          "Aircraft lat",
                                          "Aircraft lon",
                                          "Satellite lat",
                                          "Satellite lon",
                                          "Distance (km)",
                                          "Half-width A (km)",
                                          "Half-width B (km)",
                                          "Inside swath"};

// printf's text, without the sign of a value that rounds to zero ("-0.000" from -1e-17).
std::string fixed(const char* format, double v)
{
    std::string s = text::format(format, v);
    if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
    return s;
}

// Aircraft at 14:07:00 and satellite at 12:00:00 differ by 7620 s, which gives "+127.0"; a
// positive offset means that the aircraft comes later.
std::string offsetMinutes(const Coincidence& c)
{
    std::string s = fixed("%+.1f", (c.aircraftTime - c.satelliteTime) / 60);
    // fixed has taken the sign off a value that rounds to zero: -2 s is first "-0.0", then "0.0",
    // and here "+0.0".
    if (s[0] != '+' && s[0] != '-') s.insert(0, "+");
    return s;
}

// Quotes inside a quoted field are doubled: 5" wide becomes "5"" wide".
std::string csvField(const std::string& s)
{
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char ch : s) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

// This form has no quoting, so a tab or line break left in a cell would shift the cells after it
// or split the row.
std::string tabField(std::string s)
{
    for (char& ch : s)
        if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    return s;
}

// Whether a column holds words rather than numbers (a number keeps its sign: "-76.500").
bool isTextColumn(int column)
{
    return column == colKind || column == colSatellite || column == colAircraftUtc || column == colSatelliteUtc ||
           column == colInside;
}

// A spreadsheet takes a cell that begins with one of these as a formula: such a text (the
// satellite key comes from a file name) gets a leading "'", so that it shows as it stands.
std::string notAFormula(const std::string& s)
{
    if (s.empty() || std::string_view("=+-@\t\r").find(s[0]) == std::string_view::npos) return s;
    return "'" + s;
}

template <typename Field> std::string joined(const std::vector<Coincidence>& rows, char separator, Field field)
{
    std::string out;
    auto line = [&](const std::vector<std::string>& cells, bool guarded) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i) out += separator;
            // The guard runs before the field function: its "'" then lies inside the CSV quotes,
            // and a leading tab is still seen before tabField turns it into a blank.
            out += field(guarded && isTextColumn(static_cast<int>(i)) ? notAFormula(cells[i]) : cells[i]);
        }
        out += "\r\n";
    };
    std::vector<std::string> head;
    for (int c = 0; c < columnCount; ++c) head.push_back(headers[c]);
    line(head, false);
    for (const Coincidence& c : rows) line(rowTexts(c), true);
    return out;
}

// KML takes longitude before latitude, the reverse of the parameters here.
std::string coordinates(double lat, double lon) { return text::format("%.6f,%.6f,0", lon, lat); }

}  // namespace

const char* columnHeader(int column) { return column >= 0 && column < columnCount ? headers[column] : ""; }

std::vector<std::string> rowTexts(const Coincidence& c)
{
    // All cells start empty, and those that do not apply stay so: the offset of a closest
    // approach, where both times are one instant, the half-widths without a swath, and the inside
    // answer of a crossing.
    std::vector<std::string> t(columnCount);
    const bool crossing = c.kind == Kind::Crossing;
    t[colKind] = crossing ? "crossing" : "closest";
    t[colSatellite] = c.key;
    t[colTrack] = std::to_string(c.track);
    t[colAircraftUtc] = utc::isoInstantText(c.aircraftTime);
    t[colSatelliteUtc] = utc::isoInstantText(c.satelliteTime);
    if (crossing) t[colOffset] = offsetMinutes(c);
    t[colAircraftLat] = fixed("%.3f", c.aircraftLat);
    t[colAircraftLon] = fixed("%.3f", c.aircraftLon);
    t[colSatelliteLat] = fixed("%.3f", c.satelliteLat);
    t[colSatelliteLon] = fixed("%.3f", c.satelliteLon);
    t[colDistance] = text::format("%.1f", c.distanceKm);
    if (c.hasSwath) {
        t[colHalfWidthA] = text::format("%.1f", c.halfWidthA);
        t[colHalfWidthB] = text::format("%.1f", c.halfWidthB);
        if (!crossing) t[colInside] = c.inside ? "yes" : "no";
    }
    return t;
}

std::string csvText(const std::vector<Coincidence>& rows) { return joined(rows, ',', csvField); }
std::string tabText(const std::vector<Coincidence>& rows) { return joined(rows, '\t', tabField); }

std::string crossingName(const Coincidence& c)
{
    // The clock is cut, not rounded: 12:00:59 shows as 12:00.
    const std::string clock = utc::clockText(c.satelliteTime);  // hh:mm:ss
    return c.key + " " + clock.substr(0, 5) + "Z (" + offsetMinutes(c) + " min)";
}

void writeCoincidenceKml(ByteSink& out, const std::vector<Coincidence>& rows)
{
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.write(std::string("<kml xmlns=\"") + kml::googleKmlNamespace + "\">\n");
    out.write("<Document>\n\t<name>Coincidences</name>\n\t<open>1</open>\n");
    // KML colours run alpha, blue, green, red: ff00ffff is opaque yellow, and ff0000ff below is
    // opaque red.
    out.write("\t<Style id=\"crossing\"><IconStyle><color>ff00ffff</color><scale>1.1</scale></IconStyle></Style>\n");
    out.write("\t<Style id=\"closest\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n");
    for (const Coincidence& c : rows) {
        const std::vector<std::string> t = rowTexts(c);
        // One line per column, each text escaped on its own so that the line breaks stay.
        std::string description;
        for (int col = 0; col < columnCount; ++col)
            if (!t[static_cast<size_t>(col)].empty())
                description += kml::escapeText(std::string(headers[col]) + ": " + t[static_cast<size_t>(col)]) + "\n";
        out.write("\t<Placemark>\n\t\t<name>");
        if (c.kind == Kind::Crossing) {
            out.write(kml::escapeText(crossingName(c)));
            out.write("</name>\n\t\t<description>" + description + "</description>\n");
            out.write("\t\t<styleUrl>#crossing</styleUrl>\n");
            out.write("\t\t<Point><coordinates>" + coordinates(c.satelliteLat, c.satelliteLon) +
                      "</coordinates></Point>\n");
        } else {
            out.write(kml::escapeText(c.key + " closest " + text::format("%.1f", c.distanceKm) + " km " +
                                      utc::clockText(c.aircraftTime).substr(0, 5) + "Z"));
            out.write("</name>\n\t\t<description>" + description + "</description>\n");
            out.write("\t\t<styleUrl>#closest</styleUrl>\n");
            // Tessellation lets the line follow the ground; without it a long line would run
            // straight and pass below the surface.
            out.write("\t\t<LineString><tessellate>1</tessellate><coordinates>" +
                      coordinates(c.aircraftLat, c.aircraftLon) + " " + coordinates(c.satelliteLat, c.satelliteLon) +
                      "</coordinates></LineString>\n");
        }
        out.write("\t</Placemark>\n");
    }
    out.write("</Document>\n</kml>\n");
}

bool saveCoincidenceCsv(const std::string& path, const std::vector<Coincidence>& rows)
{
    return writeFileSafely(path, csvText(rows));
}

bool saveCoincidenceKml(const std::string& path, const std::vector<Coincidence>& rows)
{
    SafeFile file;
    if (!file.open(path)) return false;
    writeCoincidenceKml(file, rows);
    // writeCoincidenceKml returns nothing, so the result of commit is what tells the caller
    // whether the document was saved.
    return file.commit();
}

}  // namespace korvane::coincide
