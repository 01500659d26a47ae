#include "satellite/overpass_writer.h"

#include <cmath>

#include "kml/kml_text.h"
#include "safe_file.h"
#include "satellite/geometry.h"
#include "text.h"

namespace korvane::satellite {

namespace {

constexpr int swathSplit = 3000;  // records per swath-edge placemark

class Writer {
public:
    Writer(ByteSink& sink, const FovSeries& s, const OverpassOptions& o)
        : sink_(sink), s_(s), o_(o), key_(kml::escapeText(o.key)), keyCdata_(kml::escapeHtml(o.key))
    {
        const std::string app = kml::escapeText(o.appDir);
        sunHref_ = app + "/img/sun.png";
        moonHref_ = app + "/img/moon.png";
        arrowHref_ = app + "/img/arrow.png";
        modelHref_ = app + "/models/" + o.colour + ".dae";
        buf_.reserve(bufferSize + 4096);
    }
    ~Writer() { flush(); }

    void document();

private:
    static constexpr size_t bufferSize = 1 << 20;

    void put(std::string_view text)
    {
        buf_.append(text);
        if (buf_.size() >= bufferSize) flush();
    }
    void f3(float v) { text::appendFixed3(buf_, v); }
    void num(long long v) { buf_ += std::to_string(v); }
    void flush()
    {
        if (!buf_.empty()) sink_.write(buf_);
        buf_.clear();
    }
    void colourLine(bool newline = true)
    {
        put("\t\t\t\t<color>");
        put(o_.colour);
        put(newline ? "</color>\n" : "</color>");
    }

    float lat(int row, int i) const { return s_.lat[row][static_cast<size_t>(i)]; }
    float lon(int row, int i) const { return s_.lon[row][static_cast<size_t>(i)]; }
    const char* date(int i) const { return s_.dates[static_cast<size_t>(i)].data(); }
    const char* time(int i) const { return s_.times[static_cast<size_t>(i)].data(); }

    void coordinate(int row, int i)
    {
        f3(lon(row, i));
        put(",");
        f3(lat(row, i));
        put(",0\n");
    }
    void trackHead(int track);
    // From the name of a line placemark to the opening of its coordinates.
    void lineHead(const char* name, const char* width, bool polyColourLineEnd);
    void lineEnd() { put("\t\t\t</coordinates>\n\t\t</LineString>\n\t</Placemark>\n"); }
    void cut(int i);
    void overlays(int a, int b);
    // The opening of a marker placemark and its description (with the SZA when given).
    void placemarkHead(int row, int i, const float* sza);
    void sunMoon(int i);
    void swathEdge(int row, int a, int b);
    void swathMarkers(int a, int b);
    void arrowHead(int row, int i);
    void model(int row, int i, float heading);
    void point(int row, int i);
    void progress(int i)
    {
        if (o_.onRecords && i % 4096 == 0) o_.onRecords(i);
    }

    ByteSink& sink_;
    const FovSeries& s_;
    const OverpassOptions& o_;
    std::string key_, keyCdata_;
    std::string sunHref_, moonHref_, arrowHref_, modelHref_;
    std::string buf_;
    int track_ = 0;
    int rangeStart_ = 0;
};

void Writer::document()
{
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    put(std::string("<kml xmlns=\"") + kml::googleKmlNamespace + "\">\n");
    put("<Folder>\n");
    put("\t<name>");
    put(key_);
    put("_");
    put(s_.count > 0 ? date(0) : "");
    put("</name>\n");
    put("\t<open>0</open>\n"
        "\t<LookAt>\n"
        "\t\t<longitude>0.155</longitude>\n"
        "\t\t<latitude>0.0585</latitude>\n"
        "\t\t<range>11001000</range>\n"
        "\t\t<tilt>0</tilt>\n"
        "\t\t<heading>0</heading>\n"
        "\t</LookAt>\n"
        "\t<Style id=\"Balloon1\"> <BalloonStyle><text><![CDATA[$[name]<br/>$[description]<br/>]]></text> "
        "</BalloonStyle></Style>\n");

    const int n = s_.count;
    auto phi = [&](int i) { return lat(FovSeries::track, i); };
    for (int i = 0; i < n; ++i) {
        progress(i);
        if (i == 0) {
            trackHead(0);
            coordinate(FovSeries::track, 0);
        } else if (o_.jumpSplit) {
            if (std::fabs(phi(i) - phi(i - 1)) < 10.0f)
                coordinate(FovSeries::track, i);
            else
                cut(i);
        } else if (i >= n - 2) {
            coordinate(FovSeries::track, i);
        } else if (std::fabs(phi(i)) > std::fabs(phi(i - 1)) && std::fabs(phi(i)) > std::fabs(phi(i + 1))) {
            cut(i);  // the latitude turns back toward the equator after record i
        } else if (phi(i) == phi(i - 1)) {
            cut(i);
        } else {
            coordinate(FovSeries::track, i);
        }
    }
    lineEnd();
    overlays(rangeStart_, n);
    put("</Folder>\n</Folder>\n</kml>\n");
    if (o_.onRecords) o_.onRecords(n);
}

void Writer::trackHead(int track)
{
    put("<Folder>\n\t<name>Track ");
    num(track);
    put("</name>\n"
        "\t<open>0</open>\n"
        "\t<Placemark>\n");
    lineHead("Trajectory", "5", true);
}

void Writer::lineHead(const char* name, const char* width, bool polyColourLineEnd)
{
    put("\t\t<name>");
    put(name);
    put("</name>\n"
        "\t\t<Style>\n"
        "\t\t\t<LineStyle>\n");
    colourLine();
    put("\t\t\t\t<width>");
    put(width);
    put("</width>\n"
        "\t\t\t</LineStyle>\n"
        "\t\t\t<PolyStyle>\n");
    colourLine(polyColourLineEnd);
    put("\t\t\t\t<fill>1</fill>\n"
        "\t\t\t</PolyStyle>\n"
        "\t\t</Style>\n"
        "\t\t<LineString>\n"
        "\t\t\t<tessellate>1</tessellate>\n"
        "\t\t\t<coordinates>\n");
}

void Writer::cut(int i)
{
    lineEnd();
    overlays(rangeStart_, i);
    put("</Folder>\n");
    ++track_;
    trackHead(track_);
    if (o_.jumpSplit) {
        coordinate(FovSeries::track, i);
        rangeStart_ = i + 1;  // the first point of the new line gets no markers
    } else {
        coordinate(FovSeries::track, i - 1);
        coordinate(FovSeries::track, i);
        rangeStart_ = i - 1;
    }
}

void Writer::overlays(int a, int b)
{
    if (!o_.swathOverlays) {
        for (int i = a; i < b; ++i) sunMoon(i);
        return;
    }
    swathEdge(FovSeries::edgeA, a, b);
    swathEdge(FovSeries::edgeB, a, b);
    swathMarkers(a, b);
}

void Writer::placemarkHead(int row, int i, const float* sza)
{
    put("\t<Placemark>\n"
        "\t\t<Snippet maxLines=\"0\"></Snippet>\n"
        "\t\t<description><![CDATA[");
    put(keyCdata_);
    put(" Track: ");
    num(track_);
    put("<br><br>Date: ");
    put(date(i));
    put("<br>Time: ");
    put(time(i));
    if (sza) {
        put("<br>SZA: ");
        f3(*sza);
    }
    put("<br>Latitude = ");
    f3(lat(row, i));
    put("<br>Longitude = ");
    f3(lon(row, i));
    put("]]></description>\n");
}

void Writer::sunMoon(int i)
{
    const float sza = solarZenithAngle(date(i), time(i), lat(FovSeries::track, i), lon(FovSeries::track, i));
    placemarkHead(FovSeries::track, i, &sza);
    put("\t\t<styleUrl>#Balloon1</styleUrl>\n"
        "\t\t<visibility>1</visibility>\n"
        "\t\t<Style>\n"
        "\t\t\t<IconStyle>\n"
        "\t\t\t\t<scale>0.5</scale>\n"
        "\t\t\t\t<Icon>\n"
        "\t\t\t\t\t<href>");
    put(sza > 90.0f ? moonHref_ : sunHref_);
    put("</href>\n"
        "\t\t\t\t</Icon>\n"
        "\t\t\t</IconStyle>\n"
        "\t\t</Style>\n"
        "\t\t<Point>\n"
        "\t\t\t<altitudeMode>clampedToGround</altitudeMode>\n"
        "\t\t\t<extrude>0</extrude>\n"
        "\t\t\t<coordinates>");
    f3(lon(FovSeries::track, i));
    put(",");
    f3(lat(FovSeries::track, i));
    put(",0</coordinates>\n"
        "\t\t</Point>\n"
        "\t</Placemark>\n");
}

void Writer::swathEdge(int row, int a, int b)
{
    put("\t<Placemark>\n");
    lineHead("Lower Left Swath", "2", true);  // the same name for both edges
    for (int i = a; i < b; ++i) {
        if (i > 0 && i % swathSplit == 0) {
            lineEnd();
            // The continuation's polygon colour runs on into the next line, as it always has.
            put("\t<Placemark>\n");
            lineHead("Trajectory", "2", false);
            coordinate(row, i - 1);
        }
        coordinate(row, i);
    }
    lineEnd();
}

void Writer::arrowHead(int row, int i)
{
    placemarkHead(row, i, nullptr);
    put("\t\t<styleUrl>#Balloon1</styleUrl>\n"
        "\t\t<visibility>1</visibility>\n"
        "\t\t<Style>\n"
        "\t\t\t<IconStyle>\n"
        "\t\t\t\t<scale>1</scale>\n"
        "\t\t\t\t<heading>1</heading>\n");
    colourLine();
    put("\t\t\t\t<Icon>\n"
        "\t\t\t\t\t<href>");
    put(arrowHref_);
    put("</href>\n"
        "\t\t\t\t</Icon>\n"
        "\t\t\t</IconStyle>\n"
        "\t\t</Style>\n");
}

void Writer::model(int row, int i, float heading)
{
    put("\t\t<Model>\n"
        "\t\t\t<altitudeMode>clampToGround</altitudeMode>\n"
        "\t\t\t<Location>\n"
        "\t\t\t\t<longitude>");
    f3(lon(row, i));
    put("</longitude>\n"
        "\t\t\t\t<latitude>");
    f3(lat(row, i));
    put("</latitude>\n"
        "\t\t\t\t<altitude>0</altitude>\n"
        "\t\t\t</Location>\n"
        "\t\t\t<Orientation>\n"
        "\t\t\t\t<heading>");
    f3(heading);
    put("</heading>\n"
        "\t\t\t\t<tilt>0</tilt>\n"
        "\t\t\t\t<roll>0</roll>\n"
        "\t\t\t</Orientation>\n"
        "\t\t\t<Scale>\n"
        "\t\t\t\t<x>25000</x>\n"
        "\t\t\t\t<y>25000</y>\n"
        "\t\t\t\t<z>10</z>\n"
        "\t\t\t</Scale>\n"
        "\t\t\t<extrude>1</extrude>\n"
        "\t\t\t<Link>\n"
        "\t\t\t\t<href>");
    put(modelHref_);
    put("</href>\n"
        "\t\t\t</Link>\n"
        "\t\t</Model>\n");
}

void Writer::point(int row, int i)
{
    put("\t\t<Point>\n"
        "\t\t\t<altitudeMode>clampedToGround</altitudeMode>\n"
        "\t\t\t<extrude>0</extrude>\n"
        "\t\t\t<coordinates>");
    f3(lon(row, i));
    put(",");
    f3(lat(row, i));
    put(",0</coordinates>\n"
        "\t\t</Point>\n");
}

void Writer::swathMarkers(int a, int b)
{
    const int A = FovSeries::edgeA, B = FovSeries::edgeB;
    for (int i = a; i < b; ++i) {
        sunMoon(i);
        arrowHead(A, i);
        put("\t<MultiGeometry>\n");
        model(A, i, swathCrossingHeading(lat(A, i), lon(A, i), lat(B, i), lon(B, i)));
        point(A, i);
        model(B, i, swathCrossingHeading(lat(B, i), lon(B, i), lat(A, i), lon(A, i)));
        put("\t\t</MultiGeometry>\n"
            "\t</Placemark>\n");
        arrowHead(B, i);
        point(B, i);
        put("\t</Placemark>\n");
    }
}

}  // namespace

void writeOverpassDocument(ByteSink& out, const FovSeries& series, const OverpassOptions& options)
{
    Writer writer(out, series, options);
    writer.document();
}

int writeOverpassKml(const std::string& path, const FovSeries& series, const OverpassOptions& options,
                     UserPrompt& prompt)
{
    SafeFile file;
    bool ok = file.open(path);
    if (ok) {
        writeOverpassDocument(file, series, options);
        ok = file.commit();
    }
    if (!ok) {
        prompt.show(MessageKind::Plain, "File Error", text::format("Could not open input file %s\n", path.c_str()));
        return -1;
    }
    return 0;
}

}  // namespace korvane::satellite
