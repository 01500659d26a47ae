/*
 * Reads a GPX document into route points. parseXml drives a GpxHandler, which keeps the open
 * elements on a stack and collects the points of the first route, the first track and the
 * waypoints in separate lists, as the choice between them can be made only when the whole document
 * is read. After a parse without an error, result takes the route if it has a usable point, else
 * the track, else the waypoints, adds notes on what was left out and hands the points to
 * thinToWorksheet.
 */
#include "exchange/gpx_reader.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exchange/import_text.h"
#include "exchange/thin.h"
#include "exchange/xml_reader.h"

namespace korvane::exchange {

namespace {

constexpr size_t maxTextBytes = 64u << 10;  // of one name, cmt, desc or ele

// "WP 7": the label this program gives its own points; not a comment.
bool isOwnLabel(std::string_view name) { return isNumberedLabel(name, "WP "); }

struct List {
    std::vector<RoutePoint> points;
    long long invalid = 0;  // points without a usable latitude and longitude
    long long timed = 0;    // points with a time, which the worksheet does not take
};

// point_ is set from beginPoint to endPoint, and pointDepth_ is the stack size at the point's own
// element. field_ points into fields_, whose entries stay in place while others are added, so it
// must be reset wherever fields_ is cleared.
class GpxHandler : public XmlHandler {
public:
    void startElement(std::string_view name, const char** attrs) override
    {
        // Copied before the push below, which makes the new element the top and can move the
        // strings.
        const std::string parent = stack_.empty() ? std::string() : stack_.back();
        if (stack_.empty() && name != "gpx")
            failure = "it is not a GPX document (its root element is <" + std::string(name) + ">)";
        stack_.emplace_back(name);
        if (point_ == nullptr) {
            // The depth counts the new element, so gpx is 1 and a trkpt in gpx/trk/trkseg is 4.
            // Further routes and tracks are counted for the notes, but their points are passed
            // over; the segments of the first track run together into one list.
            if (name == "rte" && stack_.size() == 2) {
                ++routes_;
            } else if (name == "trk" && stack_.size() == 2) {
                ++tracks_;
            } else if (name == "wpt" && parent == "gpx" && stack_.size() == 2) {
                beginPoint(waypoints_, attrs);
            } else if (name == "rtept" && parent == "rte" && routes_ == 1 && stack_.size() == 3) {
                beginPoint(route_, attrs);
            } else if (name == "trkpt" && parent == "trkseg" && tracks_ == 1 && stack_.size() == 4) {
                beginPoint(track_, attrs);
            }
        } else if (stack_.size() == pointDepth_ + 1) {
            // Only direct children of the point count, so a name deeper down, as in an extension,
            // is ignored. When an element comes twice, the clear below lets the last one stand.
            field_ = name == "ele" || name == "name" || name == "cmt" || name == "desc" || name == "time"
                         ? &fields_[std::string(name)]
                         : nullptr;
            if (field_) field_->clear();
        }
    }

    void endElement(std::string_view) override
    {
        // The closing element is still on the stack here, so its depth compares as it did at its
        // start; the pop must come last.
        if (point_ && stack_.size() == pointDepth_) endPoint();
        if (point_ && stack_.size() == pointDepth_ + 1) field_ = nullptr;
        stack_.pop_back();
    }

    void text(std::string_view piece) override
    {
        // Text can come in several pieces, so it is appended. The depth test leaves out the text
        // of elements nested in the field.
        if (field_ && stack_.size() == pointDepth_ + 1 && field_->size() < maxTextBytes)
            field_->append(piece.substr(0, maxTextBytes - field_->size()));
    }

    ImportResult result();

private:
    void beginPoint(List& list, const char** attrs)
    {
        point_ = &list;
        pointDepth_ = stack_.size();
        lat_ = readNumber(attribute(attrs, "lat") ? attribute(attrs, "lat") : "");
        lon_ = readNumber(attribute(attrs, "lon") ? attribute(attrs, "lon") : "");
        fields_.clear();
        field_ = nullptr;
    }

    void endPoint()
    {
        List& list = *point_;
        point_ = nullptr;
        field_ = nullptr;
        if (!lat_ || !lon_ || *lat_ > 90 || *lat_ < -90 || *lon_ > 180 || *lon_ < -180) {
            ++list.invalid;
            return;
        }
        // Counts the usable points of all three lists together, also those of a list that is not
        // chosen later.
        if (++pointCount_ > maxPointsInFile) {
            failure = "it holds more than " + std::to_string(maxPointsInFile) + " points";
            return;
        }
        RoutePoint p;
        p.lat = *lat_;
        p.lon = *lon_;
        if (auto e = fields_.find("ele"); e != fields_.end()) p.ele = readNumber(e->second);
        if (auto t = fields_.find("time"); t != fields_.end() && !cellComment(t->second).empty()) ++list.timed;
        std::string comment;
        // The comment is put together as name, cmt, desc, whatever their order in the file.
        if (auto n = fields_.find("name"); n != fields_.end()) {
            const std::string name = cellComment(n->second);
            if (!isOwnLabel(name)) appendComment(comment, name);
        }
        for (const char* key : {"cmt", "desc"})
            if (auto f = fields_.find(key); f != fields_.end()) appendComment(comment, cellComment(f->second));
        p.comment = cellComment(comment);
        list.points.push_back(std::move(p));
    }

    std::vector<std::string> stack_;
    List waypoints_, route_, track_;
    int routes_ = 0, tracks_ = 0;
    List* point_ = nullptr;
    size_t pointDepth_ = 0;
    std::optional<double> lat_, lon_;
    std::map<std::string, std::string> fields_;
    std::string* field_ = nullptr;
    size_t pointCount_ = 0;
};

std::string plural(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

ImportResult GpxHandler::result()
{
    ImportResult r;
    const List* chosen = nullptr;
    std::vector<std::string> unused;
    // A list counts by its usable points: a route whose points are all invalid gives way to the
    // track.
    if (!route_.points.empty()) {
        chosen = &route_;
        r.source = "route";
        if (routes_ > 1) unused.push_back(plural(routes_ - 1, "more route", "more routes"));
        if (tracks_ > 0) unused.push_back(plural(tracks_, "track", "tracks"));
        // Waypoints that stand on route points (as in a file of this program) lose nothing but
        // their own names; they are named all the same, so that no part of the file goes unsaid.
        std::set<std::pair<double, double>> onRoute;
        for (const RoutePoint& p : route_.points) onRoute.emplace(p.lat, p.lon);
        const auto all = static_cast<long long>(waypoints_.points.size());
        // Positions must match exactly as doubles. With 5 waypoints, 3 of them on the route, the
        // text is "5 waypoints (3 of them at points of the route)".
        long long on = 0;
        for (const RoutePoint& p : waypoints_.points) on += onRoute.count({p.lat, p.lon}) ? 1 : 0;
        if (all > 0)
            unused.push_back(
                plural(all, "waypoint", "waypoints") +
                (on == 0     ? std::string()
                 : on == all ? std::string(all == 1 ? " (at a point of the route)" : " (all at points of the route)")
                             : " (" + std::to_string(on) + " of them at points of the route)"));
    } else if (!track_.points.empty()) {
        chosen = &track_;
        r.source = "track";
        if (tracks_ > 1) unused.push_back(plural(tracks_ - 1, "more track", "more tracks"));
        if (!waypoints_.points.empty())
            unused.push_back(plural(static_cast<long long>(waypoints_.points.size()), "waypoint", "waypoints"));
    } else if (!waypoints_.points.empty()) {
        chosen = &waypoints_;
        r.source = "waypoints";
    } else {
        r.error = "it holds no route, track or waypoint with a valid latitude and longitude";
        return r;
    }
    r.points = chosen->points;
    if (chosen->invalid > 0)
        r.notes.push_back(plural(chosen->invalid, "point", "points") + " without a valid latitude and longitude " +
                          (chosen->invalid == 1 ? "was" : "were") + " skipped.");
    if (!unused.empty()) {
        std::string s = "Only the " + (r.source == "waypoints" ? std::string("waypoints") : "first " + r.source) +
                        " was imported; the file also holds ";
        // Three parts are joined as "1 more route, 2 tracks and 3 waypoints".
        for (size_t i = 0; i < unused.size(); ++i)
            s += (i == 0 ? "" : i + 1 == unused.size() ? " and " : ", ") + unused[i];
        r.notes.push_back(s + ".");
    }
    if (chosen->timed > 0) r.notes.push_back(timesLeftOutNote(chosen->timed));
    // Comes after the notes above, whose counts refer to the points as they were read.
    thinToWorksheet(r);
    return r;
}

}  // namespace

ImportResult readGpx(std::string_view document)
{
    GpxHandler handler;
    const std::string error = parseXml(document, handler);
    if (!error.empty()) {
        ImportResult r;
        r.error = error;
        return r;
    }
    return handler.result();
}

}  // namespace korvane::exchange
