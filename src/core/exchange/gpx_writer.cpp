/*
 * Turns route points into GPX text and puts it on disk. writeGpx walks the points twice, once for
 * the wpt elements and once for the rtept elements of the route, through the same writePoint, so
 * both lists agree in content and numbering. saveGpx sends that text through a CrlfSink into a
 * SafeFile and commits it at the end. Coordinates and altitudes become text in numberCell, outside
 * texts in the XML filter.
 */
#include "exchange/gpx_writer.h"

#include "exchange/import_text.h"
#include "safe_file.h"
#include "text.h"
#include "xml_text.h"

namespace korvane::exchange {

namespace {

// Outside texts through the one XML filter: valid UTF-8, no control characters, escaped.
std::string textOf(std::string_view s) { return xml::escapeText(s); }

// Longitudes of GPX run from -180 up to, but not including, 180: 180 is written as -180,
// the same meridian.
std::string longitude(double lon)
{
    // The test is on the rounded text, not on lon: 179.999999999 gives "180" at 8 decimals and so
    // is written as -180 too.
    const std::string text = numberCell(lon, 8);
    return text == "180" ? "-180" : text;
}

void writePoint(ByteSink& out, const char* element, const RoutePoint& p, size_t number, const char* indent)
{
    const std::string in = indent;
    out.write(in + "<" + element + " lat=\"" + numberCell(p.lat, 8) + "\" lon=\"" + longitude(p.lon) + "\">\n");
    // Without an altitude there is no ele element; an altitude of 0 is a value and is written as
    // 0.
    if (p.ele) out.write(in + "  <ele>" + numberCell(*p.ele, 3) + "</ele>\n");
    if (!p.time.empty()) out.write(in + "  <time>" + textOf(p.time) + "</time>\n");
    out.write(in + "  <name>WP " + std::to_string(number) + "</name>\n");
    if (!p.comment.empty()) out.write(in + "  <cmt>" + textOf(p.comment) + "</cmt>\n");
    out.write(in + "</" + element + ">\n");
}

}  // namespace

void writeGpx(ByteSink& out, const std::vector<RoutePoint>& points)
{
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<gpx version=\"1.1\" creator=\"Korvane\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n");
    for (size_t i = 0; i < points.size(); ++i) writePoint(out, "wpt", points[i], i + 1, "  ");
    out.write("  <rte>\n");
    for (size_t i = 0; i < points.size(); ++i) writePoint(out, "rtept", points[i], i + 1, "    ");
    out.write("  </rte>\n");
    out.write("</gpx>\n");
}

bool saveGpx(const std::string& path, const std::vector<RoutePoint>& points, UserPrompt& prompt)
{
    SafeFile file;
    bool ok = file.open(path);
    // The commit comes only after the whole document is written. A failed open skips both and ends
    // in the same message.
    if (ok) {
        CrlfSink out(file);
        writeGpx(out, points);
        ok = file.commit();
    }
    if (!ok)
        prompt.show(MessageKind::Error, "Open File Error...",
                    "Can't create destination file.\n\nDisk maybe full or write access is denied.\n");
    return ok;
}

std::string withGpxExtension(const std::string& path) { return text::withExtension(path, ".gpx"); }

}  // namespace korvane::exchange
