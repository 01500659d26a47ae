#include "satellite/overpass_writer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "kml/kml_text.h"
#include "parallel.h"
#include "safe_file.h"
#include "satellite/geometry.h"
#include "text.h"
#include "utc.h"

namespace korvane::satellite {

namespace {

constexpr int swathSplit = 3000;  // records per swath-edge placemark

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
        SunMoon,       // the sun/moon placemarks of records a..b-1
        SwathMarkers,  // the three placemarks of each record a..b-1
        TrackClose,
        End,
    };
    Kind kind = Head;
    unsigned char row = FovSeries::track;
    int track = 0;
    int a = 0, b = 0;
};

bool isRun(Piece::Kind k) { return k == Piece::Coordinates || k == Piece::SunMoon || k == Piece::SwathMarkers; }

// Records of a run rendered as one piece: about 256 placemarks (a swath record has three).
int runLength(Piece::Kind k) { return k == Piece::Coordinates ? 8192 : k == Piece::SwathMarkers ? 96 : 256; }

// The document as a sequence of pieces, one track at a time. Only the cut positions are held
// (one number per track); a track's pieces are made when it is reached.
class DocumentPlan {
public:
    DocumentPlan(const FovSeries& s, const OverpassOptions& o) : s_(s), o_(o) { findCuts(); }

    // The next piece, a run at most runLength records long; false after the end.
    bool next(Piece& p)
    {
        while (at_ == pending_.size()) {
            if (nextTrack_ > static_cast<int>(cuts_.size()) + 2) return false;  // head, tracks, end
            makePieces(nextTrack_++);
        }
        Piece& q = pending_[at_];
        p = q;
        const int maxRun = runLength(q.kind);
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
        const std::string app = kml::hrefText(o.appDir);
        const std::string img = o.hrefBase.empty() ? app + "/img/" : kml::escapeText(o.hrefBase);
        const std::string models = o.hrefBase.empty() ? app + "/models/" : kml::escapeText(o.hrefBase);
        sunHref_ = img + "sun.png";
        moonHref_ = img + "moon.png";
        arrowHref_ = img + "arrow.png";
        modelHref_ = models + o.colour + ".dae";
    }

    void render(const Piece& p, std::string& out) const;
    int count() const { return s_.count; }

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
    // Whether record i's stamp is an instant of the calendar: the reader takes any digits, so
    // 20120230 or an hour 25 come through.
    bool isInstant(int i) const { return instant(i).has_value(); }
    // Its instant; none past 9999-12-31 (its 24:00:00 has a year of five digits).
    std::optional<double> instant(int i) const
    {
        static const double end = utc::midnight({9999, 12, 31}) + 86400;
        const std::optional<double> t = utc::instantFromFov(date(i), time(i));
        return t && *t < end ? t : std::nullopt;
    }
    // "2012-08-15T12:00:00.000Z" of record i's stamp 20120815T120000.000Z; an hour 24 or a
    // leap second as the instant it is (2012-08-16T00:00:00.000Z). Only for an instant.
    void isoTime(std::string& out, int i) const
    {
        const char* d = date(i);
        const char* t = time(i);
        if ((t[0] == '2' && t[1] == '4') || t[6] == '6') {
            out.append(utc::isoInstantText(*instant(i)), 0, 19);
        } else {
            out.append(d, 4);
            out += '-';
            out.append(d + 4, 2);
            out += '-';
            out.append(d + 6, 2);
            out += 'T';
            out.append(t, 8);
        }
        out += '.';
        out += s_.fractions[static_cast<size_t>(i)].data();
        out += 'Z';
    }
    // The records of a..b-1 with the earliest and the latest stamp that are instants; false
    // when none is.
    bool timeRange(int a, int b, int& earliest, int& latest) const;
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
    int earliest, latest;
    if (o_.timeTags && timeRange(p.a, p.b, earliest, latest)) {
        out += "\t\t<TimeSpan><begin>";
        isoTime(out, earliest);
        out += "</begin><end>";
        isoTime(out, latest);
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

bool Renderer::timeRange(int a, int b, int& earliest, int& latest) const
{
    // By the instant (20120815T240001 comes after 20120816T000000), then the fraction.
    struct Key {
        double seconds;
        const char* fraction;
        bool operator<(const Key& o) const
        {
            return seconds != o.seconds ? seconds < o.seconds : std::strcmp(fraction, o.fraction) < 0;
        }
    };
    Key first{}, last{};
    earliest = latest = -1;
    for (int i = a; i < b; ++i) {
        const std::optional<double> t = instant(i);
        if (!t) continue;
        const Key k{*t, s_.fractions[static_cast<size_t>(i)].data()};
        if (earliest < 0 || k < first) {
            earliest = i;
            first = k;
        }
        if (latest < 0 || last < k) {
            latest = i;
            last = k;
        }
    }
    return earliest >= 0;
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
    if (o_.timeTags && isInstant(i)) {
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

// Tells the progress every 4096 records and at the end.
class ProgressReport {
public:
    explicit ProgressReport(const OverpassOptions& o) : o_(o) {}
    void advance(long long done)
    {
        if (o_.onRecords && done - shown_ >= 4096) o_.onRecords(shown_ = done);
    }
    bool cancelled() const { return o_.cancelled && o_.cancelled(); }

private:
    const OverpassOptions& o_;
    long long shown_ = 0;
};

bool writeSequential(ByteSink& sink, const FovSeries& series, const OverpassOptions& options)
{
    const Renderer renderer(series, options);
    DocumentPlan plan(series, options);
    ProgressReport progress(options);
    std::string buf;
    buf.reserve(flushSize + (1u << 20));
    long long done = 0;
    Piece p;
    while (plan.next(p)) {
        renderer.render(p, buf);
        done = recordsDone(p, done);
        if (buf.size() >= flushSize) {
            if (progress.cancelled()) return false;
            sink.write(buf);
            buf.clear();
        }
        progress.advance(done);
    }
    if (!buf.empty()) sink.write(buf);
    if (options.onRecords) options.onRecords(series.count);
    return true;
}

// The document rendered by worker threads and written in order by the calling thread (which
// also tells the progress). Jobs, a few pieces each, are numbered in document order; job j is
// rendered into slot j % slots of a ring, and each slot hands its text over once per job:
// worker to writer when rendered, writer to the worker of job j + slots when written.
class ParallelWriter {
public:
    ParallelWriter(ByteSink& sink, const FovSeries& series, const OverpassOptions& options, int workers)
        : sink_(sink), renderer_(series, options), plan_(series, options), options_(options), workers_(workers),
          slots_(static_cast<size_t>(2 * workers + 2))
    {
        for (size_t k = 0; k < slots_.size(); ++k) slots_[k].freeFor = static_cast<long long>(k);
    }

    // False when cancelled. An exception of a worker is thrown again here.
    bool write()
    {
        std::vector<std::thread> threads;
        try {
            for (int k = 0; k < workers_; ++k) threads.emplace_back([this] { work(); });
        } catch (...) {
            stop();
            for (std::thread& t : threads) t.join();
            throw;
        }
        bool complete = false;
        try {
            complete = writeInOrder();
        } catch (...) {
            stop();
            for (std::thread& t : threads) t.join();
            throw;
        }
        if (!complete) stop();
        for (std::thread& t : threads) t.join();
        if (failure_) std::rethrow_exception(failure_);
        if (complete && options_.onRecords) options_.onRecords(renderer_.count());
        return complete;
    }

private:
    struct Slot {
        std::mutex lock;
        std::condition_variable changed;
        long long freeFor = 0;  // the job that may be rendered into it
        long long ready = -1;   // the job whose text it holds
        std::string text;
        long long done = 0;  // records whose markers the text completes
    };

    static constexpr size_t jobSize = 256u << 10;  // rendered bytes a job aims at

    // The pieces of the next job, under the plan's lock; false after the last one.
    bool nextJob(std::vector<Piece>& pieces, long long& number)
    {
        long long jobs = -1;
        {
            const std::lock_guard<std::mutex> hold(planLock_);
            pieces.clear();
            size_t estimate = 0;
            Piece p;
            while (estimate < jobSize && plan_.next(p)) {
                pieces.push_back(p);
                estimate += estimatedBytes(p);
            }
            if (!pieces.empty()) {
                number = nextNumber_++;
                return true;
            }
            if (jobs_.load() < 0) jobs_.store(jobs = nextNumber_);
        }
        if (jobs >= 0) wake(slots_[static_cast<size_t>(jobs) % slots_.size()]);  // the writer waits there
        return false;
    }

    static size_t estimatedBytes(const Piece& p)
    {
        const size_t n = static_cast<size_t>(p.b - p.a);
        switch (p.kind) {
        case Piece::Coordinates:
            return 20 * n;
        case Piece::SunMoon:
            return 640 * n;
        case Piece::SwathMarkers:
            return 2800 * n;
        default:
            return 400;
        }
    }

    void work()
    {
        try {
            std::vector<Piece> pieces;
            long long j = 0;
            while (!stopped_.load() && nextJob(pieces, j)) {
                Slot& slot = slots_[static_cast<size_t>(j) % slots_.size()];
                {
                    std::unique_lock<std::mutex> hold(slot.lock);
                    slot.changed.wait(hold, [&] { return slot.freeFor == j || stopped_.load(); });
                    if (stopped_.load()) return;
                }
                // The slot is this worker's alone until it is marked ready.
                slot.text.clear();
                long long done = 0;
                for (const Piece& p : pieces) {
                    renderer_.render(p, slot.text);
                    done = recordsDone(p, done);
                }
                slot.done = done;
                {
                    const std::lock_guard<std::mutex> hold(slot.lock);
                    slot.ready = j;
                }
                slot.changed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard<std::mutex> hold(planLock_);
                if (!failure_) failure_ = std::current_exception();
            }
            stop();
        }
    }

    bool writeInOrder()
    {
        ProgressReport progress(options_);
        long long done = 0;
        for (long long j = 0;; ++j) {
            Slot& slot = slots_[static_cast<size_t>(j) % slots_.size()];
            {
                std::unique_lock<std::mutex> hold(slot.lock);
                slot.changed.wait(hold, [&] { return slot.ready == j || stopped_.load() || lastJobBefore(j); });
                if (slot.ready != j) return !stopped_.load();  // the end, or a worker failed
            }
            if (progress.cancelled()) return false;
            sink_.write(slot.text);
            done = std::max(done, slot.done);
            progress.advance(done);
            {
                const std::lock_guard<std::mutex> hold(slot.lock);
                slot.freeFor = j + static_cast<long long>(slots_.size());
            }
            slot.changed.notify_all();
        }
    }

    // Whether the document has fewer than j + 1 jobs.
    bool lastJobBefore(long long j) const
    {
        const long long jobs = jobs_.load();
        return jobs >= 0 && j >= jobs;
    }

    void wake(Slot& slot)
    {
        {
            const std::lock_guard<std::mutex> hold(slot.lock);
        }
        slot.changed.notify_all();
    }

    void stop()
    {
        stopped_.store(true);
        for (Slot& slot : slots_) wake(slot);
    }

    ByteSink& sink_;
    const Renderer renderer_;
    DocumentPlan plan_;
    const OverpassOptions& options_;
    const int workers_;
    std::vector<Slot> slots_;
    std::mutex planLock_;  // the plan, the job numbers and failure_
    long long nextNumber_ = 0;
    std::atomic<long long> jobs_{-1};  // the number of jobs once the plan is exhausted
    std::atomic<bool> stopped_{false};
    std::exception_ptr failure_;
};

constexpr int parallelFrom = 4096;  // fewer records are written on the calling thread alone

// About the size of the document: its first record's placemarks and line points, times the
// records, and a little for the heads.
uint64_t estimatedSize(const FovSeries& series, const OverpassOptions& options)
{
    if (series.count < 1) return 0;
    const Renderer renderer(series, options);
    Piece first;
    first.kind = options.swathOverlays ? Piece::SwathMarkers : Piece::SunMoon;
    first.b = 1;
    std::string text;
    renderer.render(first, text);
    const uint64_t points = options.swathOverlays ? 3 : 1;
    return 4096 + static_cast<uint64_t>(series.count) * (text.size() + 22 * points);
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

bool writeOverpassDocument(ByteSink& out, const FovSeries& series, const OverpassOptions& options)
{
    const int workers = options.threads > 0 ? options.threads : defaultWorkers();
    if (workers <= 1 || (options.threads == 0 && series.count < parallelFrom))
        return writeSequential(out, series, options);
    ParallelWriter writer(out, series, options, workers);
    return writer.write();
}

int writeOverpassKml(const std::string& path, const FovSeries& series, const OverpassOptions& options,
                     UserPrompt& prompt)
{
    SafeFile file;
    bool ok = file.open(path);
    if (ok) file.reserve(estimatedSize(series, options));  // one piece of disk; cut to size at commit
    if (ok && !writeOverpassDocument(file, series, options)) {
        file.discard();
        return -2;
    }
    if (ok) ok = file.commit();
    if (!ok) {
        prompt.show(MessageKind::Plain, "File Error", text::format("Could not open input file %s\n", path.c_str()));
        return -1;
    }
    return 0;
}

}  // namespace korvane::satellite
