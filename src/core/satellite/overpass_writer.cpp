#include "satellite/overpass_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kml/kml_text.h"
#include "safe_file.h"
#include "satellite/geometry.h"
#include "text.h"

namespace korvane::satellite {

namespace {

constexpr int swathSplit = 3000;  // records per swath-edge placemark
constexpr int runLength = 256;    // records of markers rendered as one run

// One piece of the document. The cut decisions are all taken before anything is written, so
// that each piece can be rendered on its own.
struct Piece {
    enum Kind : unsigned char {
        Head,
        TrackOpen,           // the folder of a track, before its line
        TrackLine,           // the placemark of a track's ground line, up to its coordinates
        SwathLine,           // the first placemark of a swath edge
        SwathLineContinued,  // the next one, every 3000 records
        Coordinates,         // records a..b-1 of row
        LineClose,
        SunMoon,             // the sun/moon placemarks of records a..b-1
        SwathMarkers,        // the three placemarks of each record a..b-1
        TrackClose,
        End,
    };
    Kind kind = Head;
    unsigned char row = FovSeries::track;
    int track = 0;
    int a = 0, b = 0;
};

bool isRun(Piece::Kind k) { return k == Piece::Coordinates || k == Piece::SunMoon || k == Piece::SwathMarkers; }

// The document as a sequence of pieces, one track at a time. Only the cut positions are held
// (one number per track); a track's pieces are made when it is reached.
class DocumentPlan {
public:
    DocumentPlan(const FovSeries& s, const OverpassOptions& o) : s_(s), o_(o) { findCuts(); }

    // The next piece, a run of markers at most runLength records long (of coordinates 32 times
    // as many); false after the end.
    bool next(Piece& p)
    {
        while (at_ == pending_.size()) {
            if (nextTrack_ > static_cast<int>(cuts_.size()) + 2) return false;  // head, tracks, end
            makePieces(nextTrack_++);
        }
        Piece& q = pending_[at_];
        p = q;
        const int maxRun = q.kind == Piece::Coordinates ? 32 * runLength : runLength;
        if (isRun(q.kind) && q.b - q.a > maxRun) {
            p.b = q.a + maxRun;
            q.a = p.b;
        } else {
            ++at_;
        }
        return true;
    }

private:
    void findCuts() { cuts_ = overpassCuts(s_, o_.jumpSplit); }

    void add(Piece::Kind kind, int track = 0, int a = 0, int b = 0, int row = FovSeries::track)
    {
        Piece p;
        p.kind = kind;
        p.track = track;
        p.a = a;
        p.b = b;
        p.row = static_cast<unsigned char>(row);
        pending_.push_back(p);
    }

    // A line placemark with fewer than two points is no line: it is left out.
    void line(Piece::Kind head, int row, int a, int b)
    {
        if (b - a < 2) return;
        add(head, 0, a, b, row);
        add(Piece::Coordinates, 0, a, b, row);
        add(Piece::LineClose);
    }

    // Step 0 is the document head, 1..tracks the tracks, then the end.
    void makePieces(int step)
    {
        pending_.clear();
        at_ = 0;
        const int tracks = static_cast<int>(cuts_.size()) + 1;
        if (step == 0) {
            add(Piece::Head);
            return;
        }
        if (step > tracks) {
            add(Piece::End);
            return;
        }
        const int k = step - 1;
        const int n = s_.count;
        const int begin = k == 0 ? 0 : cuts_[static_cast<size_t>(k - 1)];
        const int end = k + 1 < tracks ? cuts_[static_cast<size_t>(k)] : n;
        // A new line starts at its cut record, or one before it so that it joins the old line;
        // with jumpSplit the cut record gets no markers.
        const int lineFirst = k == 0 || o_.jumpSplit ? begin : begin - 1;
        const int markFirst = k == 0 ? 0 : o_.jumpSplit ? begin + 1 : begin - 1;
        add(Piece::TrackOpen, k);
        line(Piece::TrackLine, FovSeries::track, lineFirst, end);
        if (!o_.swathOverlays) {
            if (markFirst < end) add(Piece::SunMoon, k, markFirst, end);
        } else {
            for (int row : {FovSeries::edgeA, FovSeries::edgeB}) {
                // The edge continues in a new placemark at every multiple of 3000 (counted in
                // the whole series), which repeats the record before it.
                int from = markFirst;
                Piece::Kind head = Piece::SwathLine;
                for (int i = std::max(markFirst, 1); i < end; ++i) {
                    if (i % swathSplit != 0) continue;
                    line(head, row, from, i);
                    head = Piece::SwathLineContinued;
                    from = i - 1;
                }
                line(head, row, from, end);
            }
            if (markFirst < end) add(Piece::SwathMarkers, k, markFirst, end);
        }
        add(Piece::TrackClose);
    }

    const FovSeries& s_;
    const OverpassOptions& o_;
    std::vector<int> cuts_;
    std::vector<Piece> pending_;
    size_t at_ = 0;
    int nextTrack_ = 0;
};

// Renders pieces into text. It only reads the series, so several threads may share one.
class Renderer {
public:
    Renderer(const FovSeries& s, const OverpassOptions& o)
        : s_(s), o_(o), key_(kml::escapeText(o.key)), keyCdata_(kml::escapeHtml(o.key))
    {
        const std::string app = kml::escapeText(o.appDir);
        sunHref_ = app + "/img/sun.png";
        moonHref_ = app + "/img/moon.png";
        arrowHref_ = app + "/img/arrow.png";
        modelHref_ = app + "/models/" + o.colour + ".dae";
    }

    void render(const Piece& p, std::string& out) const;

private:
    float lat(int row, int i) const { return s_.lat[row][static_cast<size_t>(i)]; }
    float lon(int row, int i) const { return s_.lon[row][static_cast<size_t>(i)]; }
    const char* date(int i) const { return s_.dates[static_cast<size_t>(i)].data(); }
    const char* time(int i) const { return s_.times[static_cast<size_t>(i)].data(); }

    void head(std::string& out) const;
    void colourLine(std::string& out, bool newline = true) const
    {
        out += "\t\t\t\t<color>";
        out += o_.colour;
        out += newline ? "</color>\n" : "</color>";
    }
    void coordinate(std::string& out, int row, int i) const
    {
        text::appendFixed3(out, lon(row, i));
        out += ',';
        text::appendFixed3(out, lat(row, i));
        out += ",0\n";
    }
    // From the name of a line placemark (records p.a..p.b-1) to the opening of its coordinates.
    void lineHead(std::string& out, const Piece& p, const char* name, const char* width, bool polyColourLineEnd) const;
    // "2012-08-15T12:00:00.000Z" of record i's stamp 20120815T120000.000Z.
    void isoTime(std::string& out, int i) const
    {
        const char* d = date(i);
        const char* t = time(i);
        out.append(d, 4);
        out += '-';
        out.append(d + 4, 2);
        out += '-';
        out.append(d + 6, 2);
        out += 'T';
        out.append(t, 8);
        out += '.';
        out += s_.fractions[static_cast<size_t>(i)].data();
        out += 'Z';
    }
    // The opening of a marker placemark and its description (with the SZA when given).
    void placemarkHead(std::string& out, int track, int row, int i, const float* sza) const;
    void sunMoon(std::string& out, int track, int i) const;
    void swathMarkers(std::string& out, int track, int i) const;
    void arrowHead(std::string& out, int track, int row, int i) const;
    void model(std::string& out, int row, int i, float heading) const;
    void point(std::string& out, int row, int i) const;

    const FovSeries& s_;
    const OverpassOptions& o_;
    std::string key_, keyCdata_;
    std::string sunHref_, moonHref_, arrowHref_, modelHref_;
};

void Renderer::render(const Piece& p, std::string& out) const
{
    switch (p.kind) {
    case Piece::Head:
        head(out);
        break;
    case Piece::TrackOpen:
        out += "<Folder>\n\t<name>Track ";
        out += std::to_string(p.track);
        out += "</name>\n"
               "\t<open>0</open>\n";
        break;
    case Piece::TrackLine:
        out += "\t<Placemark>\n";
        lineHead(out, p, "Trajectory", "5", true);
        break;
    case Piece::SwathLine:
        out += "\t<Placemark>\n";
        lineHead(out, p, "Lower Left Swath", "2", true);  // the same name for both edges
        break;
    case Piece::SwathLineContinued:
        // The continuation's polygon colour runs on into the next line, as it always has.
        out += "\t<Placemark>\n";
        lineHead(out, p, "Trajectory", "2", false);
        break;
    case Piece::Coordinates:
        for (int i = p.a; i < p.b; ++i) coordinate(out, p.row, i);
        break;
    case Piece::LineClose:
        out += "\t\t\t</coordinates>\n\t\t</LineString>\n\t</Placemark>\n";
        break;
    case Piece::SunMoon:
        for (int i = p.a; i < p.b; ++i) sunMoon(out, p.track, i);
        break;
    case Piece::SwathMarkers:
        for (int i = p.a; i < p.b; ++i) swathMarkers(out, p.track, i);
        break;
    case Piece::TrackClose:
        out += "</Folder>\n";
        break;
    case Piece::End:
        out += "</Folder>\n</kml>\n";
        break;
    }
}

void Renderer::head(std::string& out) const
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += std::string("<kml xmlns=\"") + kml::googleKmlNamespace + "\">\n";
    out += "<Folder>\n";
    out += "\t<name>";
    out += key_;
    out += "_";
    out += s_.count > 0 ? date(0) : "";
    out += "</name>\n";
    out += "\t<open>0</open>\n"
           "\t<LookAt>\n"
           "\t\t<longitude>0.155</longitude>\n"
           "\t\t<latitude>0.0585</latitude>\n"
           "\t\t<range>11001000</range>\n"
           "\t\t<tilt>0</tilt>\n"
           "\t\t<heading>0</heading>\n"
           "\t</LookAt>\n"
           "\t<Style id=\"Balloon1\"> <BalloonStyle><text><![CDATA[$[name]<br/>$[description]<br/>]]></text> "
           "</BalloonStyle></Style>\n";
}

void Renderer::lineHead(std::string& out, const Piece& p, const char* name, const char* width,
                        bool polyColourLineEnd) const
{
    out += "\t\t<name>";
    out += name;
    out += "</name>\n";
    // A Feature's time primitive stands after its name and description, before its style.
    if (o_.timeTags && p.b > p.a) {
        out += "\t\t<TimeSpan><begin>";
        isoTime(out, p.a);
        out += "</begin><end>";
        isoTime(out, p.b - 1);
        out += "</end></TimeSpan>\n";
    }
    out += "\t\t<Style>\n"
           "\t\t\t<LineStyle>\n";
    colourLine(out);
    out += "\t\t\t\t<width>";
    out += width;
    out += "</width>\n"
           "\t\t\t</LineStyle>\n"
           "\t\t\t<PolyStyle>\n";
    colourLine(out, polyColourLineEnd);
    out += "\t\t\t\t<fill>1</fill>\n"
           "\t\t\t</PolyStyle>\n"
           "\t\t</Style>\n"
           "\t\t<LineString>\n"
           "\t\t\t<tessellate>1</tessellate>\n"
           "\t\t\t<coordinates>\n";
}

void Renderer::placemarkHead(std::string& out, int track, int row, int i, const float* sza) const
{
    out += "\t<Placemark>\n"
           "\t\t<Snippet maxLines=\"0\"></Snippet>\n"
           "\t\t<description><![CDATA[";
    out += keyCdata_;
    out += " Track: ";
    out += std::to_string(track);
    out += "<br><br>Date: ";
    out += date(i);
    out += "<br>Time: ";
    out += time(i);
    if (sza) {
        out += "<br>SZA: ";
        text::appendFixed3(out, *sza);
    }
    out += "<br>Latitude = ";
    text::appendFixed3(out, lat(row, i));
    out += "<br>Longitude = ";
    text::appendFixed3(out, lon(row, i));
    out += "]]></description>\n";
    if (o_.timeTags) {
        out += "\t\t<TimeStamp><when>";
        isoTime(out, i);
        out += "</when></TimeStamp>\n";
    }
}

void Renderer::sunMoon(std::string& out, int track, int i) const
{
    const float sza = solarZenithAngle(date(i), time(i), lat(FovSeries::track, i), lon(FovSeries::track, i));
    placemarkHead(out, track, FovSeries::track, i, &sza);
    out += "\t\t<styleUrl>#Balloon1</styleUrl>\n"
           "\t\t<visibility>1</visibility>\n"
           "\t\t<Style>\n"
           "\t\t\t<IconStyle>\n"
           "\t\t\t\t<scale>0.5</scale>\n"
           "\t\t\t\t<Icon>\n"
           "\t\t\t\t\t<href>";
    out += sza > 90.0f ? moonHref_ : sunHref_;
    out += "</href>\n"
           "\t\t\t\t</Icon>\n"
           "\t\t\t</IconStyle>\n"
           "\t\t</Style>\n"
           "\t\t<Point>\n"
           "\t\t\t<altitudeMode>clampedToGround</altitudeMode>\n"
           "\t\t\t<extrude>0</extrude>\n"
           "\t\t\t<coordinates>";
    text::appendFixed3(out, lon(FovSeries::track, i));
    out += ',';
    text::appendFixed3(out, lat(FovSeries::track, i));
    out += ",0</coordinates>\n"
           "\t\t</Point>\n"
           "\t</Placemark>\n";
}

void Renderer::arrowHead(std::string& out, int track, int row, int i) const
{
    placemarkHead(out, track, row, i, nullptr);
    out += "\t\t<styleUrl>#Balloon1</styleUrl>\n"
           "\t\t<visibility>1</visibility>\n"
           "\t\t<Style>\n"
           "\t\t\t<IconStyle>\n"
           "\t\t\t\t<scale>1</scale>\n"
           "\t\t\t\t<heading>1</heading>\n";
    colourLine(out);
    out += "\t\t\t\t<Icon>\n"
           "\t\t\t\t\t<href>";
    out += arrowHref_;
    out += "</href>\n"
           "\t\t\t\t</Icon>\n"
           "\t\t\t</IconStyle>\n"
           "\t\t</Style>\n";
}

void Renderer::model(std::string& out, int row, int i, float heading) const
{
    out += "\t\t<Model>\n"
           "\t\t\t<altitudeMode>clampToGround</altitudeMode>\n"
           "\t\t\t<Location>\n"
           "\t\t\t\t<longitude>";
    text::appendFixed3(out, lon(row, i));
    out += "</longitude>\n"
           "\t\t\t\t<latitude>";
    text::appendFixed3(out, lat(row, i));
    out += "</latitude>\n"
           "\t\t\t\t<altitude>0</altitude>\n"
           "\t\t\t</Location>\n"
           "\t\t\t<Orientation>\n"
           "\t\t\t\t<heading>";
    text::appendFixed3(out, heading);
    out += "</heading>\n"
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
           "\t\t\t\t<href>";
    out += modelHref_;
    out += "</href>\n"
           "\t\t\t</Link>\n"
           "\t\t</Model>\n";
}

void Renderer::point(std::string& out, int row, int i) const
{
    out += "\t\t<Point>\n"
           "\t\t\t<altitudeMode>clampedToGround</altitudeMode>\n"
           "\t\t\t<extrude>0</extrude>\n"
           "\t\t\t<coordinates>";
    text::appendFixed3(out, lon(row, i));
    out += ',';
    text::appendFixed3(out, lat(row, i));
    out += ",0</coordinates>\n"
           "\t\t</Point>\n";
}

void Renderer::swathMarkers(std::string& out, int track, int i) const
{
    const int A = FovSeries::edgeA, B = FovSeries::edgeB;
    sunMoon(out, track, i);
    arrowHead(out, track, A, i);
    out += "\t<MultiGeometry>\n";
    model(out, A, i, swathCrossingHeading(lat(A, i), lon(A, i), lat(B, i), lon(B, i)));
    point(out, A, i);
    model(out, B, i, swathCrossingHeading(lat(B, i), lon(B, i), lat(A, i), lon(A, i)));
    out += "\t\t</MultiGeometry>\n"
           "\t</Placemark>\n";
    arrowHead(out, track, B, i);
    point(out, B, i);
    out += "\t</Placemark>\n";
}

// Records whose markers are written once piece p is: what the progress shows.
long long recordsDone(const Piece& p, long long sofar)
{
    return p.kind == Piece::SunMoon || p.kind == Piece::SwathMarkers ? std::max<long long>(sofar, p.b) : sofar;
}

constexpr size_t flushSize = 1u << 20;  // the sequential writer hands over this much at a time

void writeSequential(ByteSink& sink, const FovSeries& series, const OverpassOptions& options)
{
    const Renderer renderer(series, options);
    DocumentPlan plan(series, options);
    std::string buf;
    buf.reserve(flushSize + (1u << 20));
    long long done = 0, shown = 0;
    Piece p;
    while (plan.next(p)) {
        renderer.render(p, buf);
        done = recordsDone(p, done);
        if (buf.size() >= flushSize) {
            sink.write(buf);
            buf.clear();
        }
        if (options.onRecords && done - shown >= 4096) options.onRecords(shown = done);
    }
    if (!buf.empty()) sink.write(buf);
    if (options.onRecords) options.onRecords(series.count);
}

}  // namespace

std::vector<int> overpassCuts(const FovSeries& s, bool jumpSplit)
{
    std::vector<int> cuts;
    const int n = s.count;
    auto phi = [&](int i) { return s.lat[FovSeries::track][static_cast<size_t>(i)]; };
    for (int i = 1; i < n; ++i) {
        bool cut;
        if (jumpSplit)
            cut = !(std::fabs(phi(i) - phi(i - 1)) < 10.0f);
        else if (i >= n - 2)
            cut = false;
        else
            cut = (std::fabs(phi(i)) > std::fabs(phi(i - 1)) && std::fabs(phi(i)) > std::fabs(phi(i + 1))) ||
                  phi(i) == phi(i - 1);
        if (cut) cuts.push_back(i);
    }
    return cuts;
}

void writeOverpassDocument(ByteSink& out, const FovSeries& series, const OverpassOptions& options)
{
    writeSequential(out, series, options);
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
