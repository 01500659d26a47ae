/*
 * Writes a calculated flight as one KML folder, in document order: the track line, a placemark for
 * each waypoint, the moving aircraft when time tags are given, the range circles and the camera.
 * Waypoint numbers count from 1 and the lists behind them from 0; small lookups in
 * writeTrackDocument bridge the two. The track line and icons use the plan's texts, while the
 * circles and the aircraft are worked out from numbers. No write is checked here; a failure has to
 * be found by the owner of the sink.
 */
#include "kml/track_document.h"

#include <cmath>

#include "earth.h"
#include "kml/kml_text.h"
#include "text.h"

namespace korvane::kml {

using calc::FlightPlan;
using calc::Legs;

namespace {

constexpr double pi = 3.14159265358979323846;

// The aircraft along the plan: a when and a gx:coord (metres, absolute) at every waypoint and
// every minute between them, all whens first as the gx:Track schema has them.
void writeAircraftTrack(ByteSink& out, const calc::FlightTimes& flight)
{
    const std::vector<calc::TrackSample> samples = calc::trackSamples(flight);
    out.write("<Placemark>\n<name>Aircraft</name>\n<gx:Track>\n<altitudeMode>absolute</altitudeMode>\n");
    std::string chunk;
    // The nth when belongs to the nth gx:coord, so both loops must walk the same samples in the
    // same order.
    for (const calc::TrackSample& s : samples) chunk += "<when>" + utc::isoInstantText(s.t) + "</when>\n";
    out.write(chunk);
    chunk.clear();
    for (const calc::TrackSample& s : samples)
        chunk += text::format("<gx:coord>%.6f %.6f %.1f</gx:coord>\n", s.at.lon, s.at.lat, s.at.altM);
    out.write(chunk);
    out.write("</gx:Track>\n</Placemark>\n");
}

// Digits only: a sign, a decimal point or an inner blank makes it false, and so does an empty
// text.
bool isWholeNumber(std::string_view s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Each row is checked in full before its first byte is written, so a skipped row leaves no
// half-open placemark. The prompt can therefore appear while the document is still being written.
void writeRangeCircles(ByteSink& out, const FlightPlan& plan, const RangeCircleSettings& circles, UserPrompt& prompt)
{
    for (int r = 0; r < 8; ++r) {
        const int g = circles.circleWP[r];
        // Both "none chosen" (-1) and "None" (0) end here without a message.
        if (g <= 0) continue;
        if (g > plan.count()) {
            prompt.show(MessageKind::Plain, "Korvane",
                        text::format("Warning - WayPoint #%d is empty: Can't draw a circle around WP# %d", g, g));
            continue;
        }
        const std::string_view radius = text::trimBlanksAndControls(circles.radius[r]);
        if (radius.empty()) continue;
        // With digits only, and at most nine of them, the stod below cannot throw.
        if (!isWholeNumber(radius) || radius.size() > 9) {
            prompt.show(MessageKind::Warning, "Korvane",
                        text::format("Warning - Range circle row %d: the radius \"%s\" is not a whole number "
                                     "of miles; no circle is drawn around WP# %d",
                                     r + 1, std::string(radius).c_str(), g));
            continue;
        }
        const double miles = std::stod(std::string(radius));
        const calc::Waypoint& centre = plan.waypoints[static_cast<size_t>(g - 1)];
        // The trigonometry below needs radians; the results go back to degrees when they are
        // written.
        const double phi1 = centre.lat * pi / 180, lambda1 = centre.lon * pi / 180;

        out.write(text::format("<Placemark>\n<name>RangeCircle_WP%d</name>\n<visibility>1</visibility>\n<Style>\n", g));
        out.write("\t\t<geomColor>" + kmlColorText(circles.circleColors[r]) + "</geomColor>\n");
        // geomColor and geomScale are KML 2.0, which KML 2.2 readers ignore; LineStyle is for them.
        out.write("\n<geomScale>4</geomScale>\n");
        out.write("<LineStyle><color>" + kmlColorText(circles.circleColors[r]) +
                  "</color><width>4</width></LineStyle>\n");
        out.write("</Style>\n<LineString>\n<coordinates>\n");
        // The radius as an angle at the earth's centre: the distance in metres divided by the
        // sphere's radius in metres.
        const double delta = miles * earth::metresPerStatuteMile / earth::rangeCircleRadiusM;
        // Both 0 and 360 are included, so the 361st point repeats the first and closes the ring.
        for (int j = 0; j <= 360; ++j) {
            const double theta = j * pi / 180;
            // The great-circle destination for bearing theta, counted from north. At j = 0 the
            // point lies due north, at phi1 + delta as long as that does not pass the pole.
            const double phi2 =
                std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
            // phi2 must be known first, as the longitude offset is built from it.
            const double dLambda = std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                              std::cos(delta) - std::sin(phi1) * std::sin(phi2));
            // Brings the longitude back into -180 to 180 degrees. For a centre at 179 and an
            // offset of 3, 179 + 3 + 180 = 362 leaves 2, and 2 - 180 gives -178. fmod keeps the
            // sign of its input, hence the correction for negative values.
            double wrapped = std::fmod(lambda1 + dLambda + pi, 2 * pi);
            if (wrapped < 0) wrapped += 2 * pi;
            const double lambda2 = wrapped - pi;
            out.write(text::format("%g,%g,0\n", lambda2 * 180 / pi, phi2 * 180 / pi));
        }
        out.write("</coordinates>\n</LineString>\n</Placemark>\n");
    }
}

void writeTrackDocument(ByteSink& out, const FlightPlan& plan, const Legs& legs, const TrackOptions& options,
                        const RangeCircleSettings& circles, UserPrompt& prompt)
{
    const int n = plan.count();
    // Waypoint k, 1..n; the camera looks at waypoint 1, which a flight without waypoints lacks.
    static const calc::Waypoint none;
    // Returns a reference, so the fallback has to be static. With n = 0 the camera then gets the
    // texts of a default waypoint instead of an index out of range.
    auto waypoint = [&](int k) -> const calc::Waypoint& {
        return k >= 1 && k <= n ? plan.waypoints[static_cast<size_t>(k - 1)] : none;
    };
    static const calc::RowResults noResults;
    // Checked against the rows themselves, not n, so a plan with more waypoints than calculated
    // rows gets default results.
    auto results = [&](int k) -> const calc::RowResults& {
        return k >= 1 && static_cast<size_t>(k) <= legs.rows.size() ? legs.rows[static_cast<size_t>(k - 1)] : noResults;
    };
    auto lon = [&](int k) { return escapeText(waypoint(k).lonText); };
    auto lat = [&](int k) { return escapeText(waypoint(k).latText); };
    auto alt = [&](int k) { return escapeText(waypoint(k).altitudeText); };
    const std::string colourLine = "\t\t<color>" + kmlColorText(options.trackColor) + "</color>\n";
    // appDir is a file path and needs the URL escapes as well; hrefBase is taken as URL text
    // already and gets only the XML escapes. An appDir of "/opt/a#b" gives "/opt/a%23b/img/3.gif"
    // for waypoint 3.
    const std::string iconBase =
        options.hrefBase.empty() ? hrefText(options.appDir) + "/img/" : escapeText(options.hrefBase);

    const calc::FlightTimes* times = options.timeTags;
    // The namespace's closing quote is left to what follows: either the gx declaration, which
    // starts with one, or the final piece.
    out.write(std::string("  <kml xmlns=\"") + googleKmlNamespace +
              (times ? std::string("\" xmlns:gx=\"") + googleKmlExtNamespace : std::string()) + "\">\n");
    out.write("  <Folder>\n");
    out.write("    <name>Flight Legs</name>\n");
    out.write("    <visibility>1</visibility>\n");
    out.write("    <open>0</open>\n");
    out.write("    <Placemark>\n");
    out.write("      <name>Flight Tracks</name>\n");
    out.write("      <visibility>1</visibility>\n");
    out.write("      <Style>\n");
    out.write("        <LineStyle>\n");
    out.write(colourLine);
    out.write("          <width>4</width>\n");
    out.write("        </LineStyle>\n");
    out.write("        <PolyStyle>\n");
    out.write(colourLine);
    out.write("          <fill>1</fill>\n");
    out.write("        </PolyStyle>\n");
    out.write("      </Style>\n");
    out.write("      <LineString>\n");
    if (options.useAltitude) {
        out.write("        <altitudeMode>relativeToGround</altitudeMode>\n");
        // Extruding draws a wall from the line down to the ground, filled with the PolyStyle
        // colour above.
        out.write("        <extrude>1</extrude>\n");
    } else {
        out.write("        <altitudeMode>clampedToGround</altitudeMode>\n");
        out.write("        <extrude>0</extrude>\n");
    }
    out.write("        <tessellate>1</tessellate>\n");
    out.write("<coordinates>\n");
    // KML puts longitude before latitude.
    for (int k = 1; k <= n; ++k) out.write(lon(k) + "," + lat(k) + "," + alt(k) + "\n");
    out.write("</coordinates>\n");
    out.write("      </LineString>\n");
    out.write("    </Placemark>\n");
    // One balloon style serves all waypoints; Google Earth fills in $[name] and $[description]
    // from the placemark that was clicked.
    out.write("<Style id=\"id0\"> <BalloonStyle><text><![CDATA[ <b><font color=\"#" +
              htmlColorText(options.trackColor) +
              "\" size=\"+2\">$[name]</font></b><br/><br/>$[description]<br/>]]></text> </BalloonStyle></Style>\n");

    for (int k = 1; k <= n; ++k) {
        out.write("<Placemark>\n");
        if (options.showLabels) out.write(text::format("<name>WP #%d</name>\n", k));
        // The balloon is HTML: cell texts are escaped so that they show as typed; the <br> are ours.
        const calc::Waypoint& w = waypoint(k);
        std::string description = "Longitude = " + escapeHtml(w.lonText) + "<br>Latitude = " + escapeHtml(w.latText) +
                                  "<br>Altitude = " + escapeHtml(w.altitudeText);
        // Row k holds the leg that ends at waypoint k, so the first waypoint has none. For k = 3
        // the lines read "point 2 to 3" and "point 1 to 3".
        if (k >= 2)
            description += text::format("<br>LegTime(h:m) point %d to %d = ", k - 1, k) + escapeHtml(results(k).legT) +
                           text::format("<br>CumTime(h:m) point %d to %d = ", 1, k) + escapeHtml(results(k).cumLegT);
        // The finished HTML passes a second filter, because a "]]>" inside it would end the CDATA
        // section early.
        out.write("<description><![CDATA[" + escapeCdata(description) + "]]></description>\n");
        // A Feature's time primitive comes after its description and before its styleUrl.
        if (times && static_cast<size_t>(k) <= times->waypoints.size())
            out.write("<TimeStamp><when>" + utc::isoInstantText(times->waypoints[static_cast<size_t>(k - 1)].depart) +
                      "</when></TimeStamp>\n");
        // The shared style gives the balloon; the inline Style after it adds the icon, which
        // differs for each waypoint.
        out.write("<styleUrl>#id0</styleUrl>\n");
        out.write("<Style>\n<IconStyle>\n<scale>" + escapeText(options.iconScale) + "</scale>\n");
        out.write("<Icon>\n  <href>" + iconBase + std::to_string(k) + ".gif</href>\n</Icon>\n");
        out.write("</IconStyle>\n</Style>\n");
        // The comment travels as data, so that an import gives it back.
        if (options.commentsAsData && !w.comment.empty())
            out.write("<ExtendedData><Data name=\"comment\"><value>" + escapeText(w.comment) +
                      "</value></Data></ExtendedData>\n");
        // The icon gets height 0 and no altitudeMode, so it sits on the ground even when the track
        // line is drawn at altitude.
        out.write("<Point>\n<coordinates>" + lon(k) + "," + lat(k) + ",0</coordinates>\n</Point>\n");
        out.write("</Placemark>\n");
    }

    if (times) writeAircraftTrack(out, *times);
    writeRangeCircles(out, plan, circles, prompt);

    out.write("    <LookAt>\n");
    out.write("      <longitude>" + lon(1) + "</longitude>\n");
    out.write("      <latitude>" + lat(1) + "</latitude>\n");
    out.write("      <range>6473402</range>\n");
    out.write("      <tilt>0</tilt>\n");
    out.write("      <heading>0</heading>\n");
    out.write("    </LookAt>\n");
    out.write("  </Folder>\n");
    out.write("  </kml>\n");
}

std::string withKmlExtension(const std::string& path) { return text::withExtension(path, ".kml"); }

}  // namespace korvane::kml
