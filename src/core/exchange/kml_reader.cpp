/*
 * Turns KML text, or the KML entry of a KMZ archive, into worksheet points. The XML parser drives
 * KmlHandler, which collects the first usable line and the placemarks with a point while the
 * document streams by; a CoordinateReader splits the coordinate text into points. Once parsing has
 * ended without an error, result() picks the line if there is one, else the placemarks, thins the
 * points and adds the notes. readKmz only unpacks the entry and then hands it to readKml, so both
 * formats share one path.
 */
#include "exchange/kml_reader.h"

#include <zip.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/import_text.h"
#include "exchange/thin.h"
#include "exchange/xml_reader.h"
#include "text.h"

namespace korvane::exchange {

namespace {

// Bounds what is collected per text while parsing; cellComment cuts it further when the comment is
// made.
constexpr size_t maxTextBytes = 64u << 10;  // of one name or comment
constexpr size_t maxDocumentBytes = 64u << 20;

// "WP #7": the label this program gives its own points; not a comment.
bool isOwnLabel(std::string_view name) { return isNumberedLabel(name, "WP #"); }

// The tuples "lon,lat[,alt]" of a coordinates element, separated by white space, read as
// they stream in. Blanks next to a comma are tolerated ("-76.5, 37.5").
class CoordinateReader {
public:
    // Keeps a reference, so the vector must outlive the reader and stay at its place.
    explicit CoordinateReader(std::vector<RoutePoint>& out) : out_(out) {}

    // Pieces may end anywhere, even inside a number, so the state lives in members between calls.
    // White space after a number only marks the tuple as possibly ended, because a comma may still
    // follow. In "-76.5 ,37.5" the comma withdraws the mark; in "-76.5,37.5 -76.4,37.6" the second
    // minus sign finds it set and closes the first tuple.
    void feed(std::string_view piece)
    {
        for (char c : piece) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                endNumber();
                // After a comma the tuple still waits for its next number, so in "-76.5, 37.5"
                // this blank ends nothing.
                if (count_ > 0 && !afterComma_) pendingEnd_ = true;
            } else if (c == ',') {
                endNumber();
                if (count_ == 0 && !bad_) bad_ = true;  // a tuple cannot begin with a comma
                pendingEnd_ = false;
                afterComma_ = true;
            } else {
                if (pendingEnd_) endTuple();
                afterComma_ = false;
                // The same length that readNumber accepts. A longer number spoils its tuple and
                // does not grow the buffer further.
                if (number_.size() < 64)
                    number_ += c;
                else
                    bad_ = true;
            }
        }
    }
    // No character follows the last tuple to close it, so this must be called at the end of the
    // element or that point is lost.
    void finish()
    {
        endNumber();
        endTuple();
    }
    long long invalid = 0;  // tuples that are not lon,lat[,alt] in range
    size_t limit = 0;       // 0: no limit; else stop after this many points
    bool full = false;

private:
    void endNumber()
    {
        if (number_.empty()) return;
        const std::optional<double> v = readNumber(number_);
        // values_ has room for three numbers; a fourth makes the whole tuple invalid and is not
        // stored.
        if (!v || count_ >= 3)
            bad_ = true;
        else
            values_[count_] = *v;
        ++count_;
        number_.clear();
        afterComma_ = false;
    }
    void endTuple()
    {
        pendingEnd_ = false;
        afterComma_ = false;
        // Nothing was collected, as for an empty element: neither a point nor an invalid tuple.
        if (count_ == 0 && !bad_) return;
        const double lon = values_[0], lat = values_[1];
        // count_ is tested before the ranges because values_ is not cleared between tuples and may
        // still hold numbers of an earlier one.
        if (bad_ || count_ < 2 || lat > 90 || lat < -90 || lon > 180 || lon < -180) {
            ++invalid;
        } else if (limit > 0 && out_.size() >= limit) {
            // Set only when a valid tuple arrives after the limit is reached, so exactly limit
            // points do not count as full.
            full = true;
        } else {
            RoutePoint p;
            p.lat = lat;
            p.lon = lon;
            // An altitude of 0 is treated like a missing one and leaves ele empty.
            if (count_ == 3 && values_[2] != 0) p.ele = values_[2];
            out_.push_back(std::move(p));
        }
        count_ = 0;
        bad_ = false;
    }

    std::vector<RoutePoint>& out_;
    std::string number_;
    double values_[3] = {0, 0, 0};
    int count_ = 0;
    bool bad_ = false, pendingEnd_ = false, afterComma_ = false;
};

// Gathers lines and placemarks from the parser's events. stack_ holds the open elements, and its
// size is the depth by which direct children are told from deeper ones. coordinates_ and text_ say
// where character data goes at the moment; they point into the handler's own members, so they must
// be cleared before their target goes away.
class KmlHandler : public XmlHandler {
public:
    void startElement(std::string_view name, const char** attrs) override
    {
        if (stack_.empty() && name != "kml")
            failure = "it is not a KML document (its root element is <" + std::string(name) + ">)";
        stack_.emplace_back(name);
        // Taken after the push, so it counts this element too: the root has depth 1 and its
        // children depth 2.
        const size_t depth = stack_.size();
        // A Placemark inside another one does not start anew, which would throw away what the
        // outer one has collected.
        if (name == "Placemark" && !inPlacemark_) {
            inPlacemark_ = true;
            placemarkDepth_ = depth;
            placemark_ = Placemark{};
        } else if (inPlacemark_ && (name == "TimeStamp" || name == "TimeSpan")) {
            placemark_.timed = true;
        } else if (name == "Track") {
            // Counted for a note only; no positions are taken from it.
            ++timeTracks_;  // gx:Track: positions in time, which the worksheet does not take
        } else if (inPlacemark_ && name == "name" && depth == placemarkDepth_ + 1) {
            // Only a direct child names the placemark; a name deeper inside is ignored.
            text_ = &placemark_.name;
        } else if (inPlacemark_ && name == "Data") {
            const char* key = attribute(attrs, "name");
            // A value element fills the comment only inside the Data element whose name attribute
            // is "comment".
            inCommentData_ = key && std::string_view(key) == "comment";
        } else if (inPlacemark_ && inCommentData_ && name == "value") {
            text_ = &placemark_.comment;
        } else if (name == "LineString") {
            ++lines_;
            // Each LineString is counted, but one is read only while line_ is empty. If the first
            // line gives no valid point, the next one gets its turn.
            if (line_.empty() && !lineReader_) {
                lineReader_ = std::make_unique<CoordinateReader>(line_);
                lineReader_->limit = maxPointsInFile + 1;
                lineDepth_ = depth;
            }
        } else if (name == "Point" && inPlacemark_ && !placemark_.hasPoint && !pointReader_) {
            // One point per placemark. A Point without valid coordinates leaves hasPoint false, so
            // a later Point of the same placemark is still tried.
            pointReader_ = std::make_unique<CoordinateReader>(placemark_.point);
            pointReader_->limit = 1;
        } else if (name == "coordinates") {
            // The parent decides: coordinates must stand directly below the line being read or
            // directly below a Point. At depth 4 the parent's name is stack_[2].
            if (lineReader_ && depth == lineDepth_ + 1)
                coordinates_ = lineReader_.get();
            else if (pointReader_ && depth >= 2 && stack_[depth - 2] == "Point")
                coordinates_ = pointReader_.get();
        }
    }

    void endElement(std::string_view name) override
    {
        // The closing element is still on the stack here and is popped last, so depth equals the
        // value startElement saw for it.
        const size_t depth = stack_.size();
        if (name == "coordinates" && coordinates_) {
            coordinates_->finish();
            coordinates_ = nullptr;
        } else if (name == "LineString" && lineReader_ && depth == lineDepth_) {
            lineInvalid_ += lineReader_->invalid;
            if (lineReader_->full) failure = "a line holds more than " + std::to_string(maxPointsInFile) + " points";
            if (coordinates_ == lineReader_.get()) coordinates_ = nullptr;  // a coordinates element left open
            lineReader_.reset();
        } else if (name == "Point" && pointReader_) {
            pointInvalid_ += pointReader_->invalid;
            if (coordinates_ == pointReader_.get()) coordinates_ = nullptr;
            pointReader_.reset();
            // True only if a valid tuple was read. result() relies on this when it takes point[0]
            // of a stored placemark.
            placemark_.hasPoint = !placemark_.point.empty();
        } else if (name == "Data") {
            inCommentData_ = false;
        } else if (name == "Placemark" && inPlacemark_ && depth == placemarkDepth_) {
            inPlacemark_ = false;
            // A placemark without a valid point is dropped with its name and comment.
            if (placemark_.hasPoint) {
                if (placemarks_.size() >= maxPointsInFile)
                    failure = "it holds more than " + std::to_string(maxPointsInFile) + " placemarks";
                else
                    placemarks_.push_back(std::move(placemark_));
            }
        }
        if (text_ && (name == "name" || name == "value")) text_ = nullptr;
        stack_.pop_back();
    }

    void text(std::string_view piece) override
    {
        // Coordinates have no size limit here because CoordinateReader keeps only points and one
        // short number; names and comments are cut at maxTextBytes.
        if (coordinates_)
            coordinates_->feed(piece);
        else if (text_ && text_->size() < maxTextBytes)
            text_->append(piece.substr(0, maxTextBytes - text_->size()));
    }

    ImportResult result();

private:
    struct Placemark {
        std::string name, comment;
        std::vector<RoutePoint> point;
        bool hasPoint = false;
        bool timed = false;  // a TimeStamp or TimeSpan
        // The comment data wins over the name. The name stands in only if it is not a label such
        // as "WP #7", which gives an empty comment.
        std::string commentText() const
        {
            std::string c = cellComment(comment);
            if (c.empty()) {
                c = cellComment(name);
                if (isOwnLabel(c)) c.clear();
            }
            return c;
        }
    };

    std::vector<std::string> stack_;
    bool inPlacemark_ = false, inCommentData_ = false;
    size_t placemarkDepth_ = 0, lineDepth_ = 0;
    Placemark placemark_;
    std::vector<Placemark> placemarks_;
    std::vector<RoutePoint> line_;
    std::unique_ptr<CoordinateReader> lineReader_, pointReader_;
    // Not owning: points to one of the two readers above while a coordinates element is open, else
    // null.
    CoordinateReader* coordinates_ = nullptr;
    std::string* text_ = nullptr;
    int lines_ = 0, timeTracks_ = 0;
    long long lineInvalid_ = 0, pointInvalid_ = 0;
    void noteTimesAndTracks(ImportResult& r, long long timed) const;
};

std::string count(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Builds the result from what was collected. It moves points out of the handler, so it can be
// called only once, after parsing.
ImportResult KmlHandler::result()
{
    ImportResult r;
    if (!line_.empty()) {
        r.source = "path";
        r.points = std::move(line_);
        if (lineInvalid_ > 0)
            r.notes.push_back(count(lineInvalid_, "coordinate", "coordinates") +
                              " of the path that are not a valid longitude,latitude were skipped.");
        if (lines_ > 1)
            r.notes.push_back("Only the first path was imported; the file holds " +
                              count(lines_ - 1, "more line", "more lines") + ".");
        // Thinned before the comments are matched, so placemarks on dropped vertices count as not
        // imported.
        thinToWorksheet(r);
        // Placemarks standing on the kept vertices lend them their comments, in order.
        std::multimap<std::pair<double, double>, const Placemark*> at;
        // The map holds pointers into placemarks_, which must not change while it is in use. Equal
        // positions stay in document order.
        for (const Placemark& p : placemarks_) at.emplace(std::make_pair(p.point[0].lat, p.point[0].lon), &p);
        long long timed = 0;
        for (RoutePoint& v : r.points) {
            // Positions must be equal to the last bit, with no tolerance. Each placemark is used
            // once and then erased: on a path that ends where it began, the first placemark there
            // goes to the start and the second to the end.
            const auto it = at.lower_bound({v.lat, v.lon});  // the first of equal ones
            if (it == at.end() || it->first != std::make_pair(v.lat, v.lon)) continue;
            v.comment = it->second->commentText();
            timed += it->second->timed ? 1 : 0;
            at.erase(it);
        }
        // What is left in the map found no vertex.
        if (!at.empty())
            r.notes.push_back(count(static_cast<long long>(at.size()), "Point placemark", "Point placemarks") +
                              (at.size() == 1 ? " that stands on no kept point of the path was"
                                              : " that stand on no kept point of the path were") +
                              " not imported.");
        noteTimesAndTracks(r, timed);
        return r;
    }
    if (placemarks_.empty()) {
        r.error = "it holds no path (LineString) and no Point placemark with a valid longitude,latitude";
        return r;
    }
    r.source = "placemarks";
    long long timed = 0;
    for (Placemark& p : placemarks_) {
        RoutePoint point = p.point[0];
        point.comment = p.commentText();
        r.points.push_back(std::move(point));
        // Counted before thinning, so times of placemarks that are thinned out are included.
        timed += p.timed ? 1 : 0;
    }
    if (pointInvalid_ > 0)
        r.notes.push_back(count(pointInvalid_, "placemark", "placemarks") + " without a valid longitude,latitude " +
                          (pointInvalid_ == 1 ? "was" : "were") + " skipped.");
    noteTimesAndTracks(r, timed);
    thinToWorksheet(r);
    return r;
}

void KmlHandler::noteTimesAndTracks(ImportResult& r, long long timed) const
{
    if (timed > 0) r.notes.push_back(timesLeftOutNote(timed));
    if (timeTracks_ > 0)
        r.notes.push_back(timeTracks_ == 1 ? std::string("The file's gx:Track (positions in time) was not imported.")
                                           : "The file's " + std::to_string(timeTracks_) +
                                                 " gx:Tracks (positions in time) were not imported.");
}

ImportResult failed(std::string why)
{
    ImportResult r;
    r.error = std::move(why);
    return r;
}

}  // namespace

ImportResult readKml(std::string_view document)
{
    KmlHandler handler;
    const std::string error = parseXml(document, handler);
    if (!error.empty()) return failed(error);
    return handler.result();
}

ImportResult readKmz(std::string_view archive)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes. They are not copied either, so archive must stay
    // alive until zip_discard.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) return failed("out of memory");
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        // Only a successful open takes over the source; after a failure it is still ours to free.
        zip_source_free(source);
        // Copied into a string first, since the text belongs to error and is gone after
        // zip_error_fini.
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return failed("it is not a readable KMZ (zip) package: " + why);
    }
    zip_error_fini(&error);

    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    // Negative when there is no such entry; only then does the loop look for another name, and it
    // stops at the first match.
    zip_int64_t chosen = zip_name_locate(zip, "doc.kml", ZIP_FL_NOCASE);
    for (zip_int64_t i = 0; chosen < 0 && i < entries; ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (name && text::endsWithNoCase(name, ".kml")) chosen = i;
    }
    ImportResult result;
    if (chosen < 0) {
        result = failed("the KMZ package holds no KML document");
    } else {
        std::string document;
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(chosen), 0);
        bool ok = file != nullptr;
        char buffer[1 << 16];
        while (ok) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) ok = false;
            if (n <= 0) break;
            // Counts the bytes really unpacked, not a size stated in the archive, and is tested
            // before appending, so document never passes the limit.
            if (document.size() + static_cast<size_t>(n) > maxDocumentBytes) {
                result = failed("its KML document is larger than " + std::to_string(maxDocumentBytes >> 20) + " MiB");
                ok = false;
                break;
            }
            document.append(buffer, static_cast<size_t>(n));
        }
        if (file) zip_fclose(file);
        if (ok)
            result = readKml(document);
        else if (result.error.empty())
            result = failed("its KML document cannot be read from the package (damaged or encrypted)");
    }
    // Closes the archive without writing and frees the source with it.
    zip_discard(zip);
    return result;
}

ImportResult readKmlOrKmz(std::string_view bytes)
{
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K') return readKmz(bytes);
    return readKml(bytes);
}

}  // namespace korvane::exchange
