#include "kml/collection_file.h"

#include <limits>
#include <streambuf>

#include "input_file.h"
#include "kml/kml_text.h"
#include "sink.h"
#include "text.h"
#include "xml_text.h"

namespace korvane::kml {

namespace {

constexpr size_t maxKeptEntries = 128;
constexpr size_t maxLineLength = 510;

std::string fileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

enum class LineRead { Line, TooLong, End };

// One line of the old collection (LF or CR LF ends it, neither is kept), read with bounded
// memory: a line longer than maxLineLength is not read further.
LineRead readEntryLine(std::streambuf& in, std::string& line)
{
    line.clear();
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (line.empty()) return LineRead::End;
            break;
        }
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
        if (line.size() > maxLineLength + 1) return LineRead::TooLong;  // + 1: a CR before the LF
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.size() > maxLineLength ? LineRead::TooLong : LineRead::Line;
}

// A link's href is a URL: a "#" in a file name would start a fragment, a "?" a query and a "%"
// an escape, so Google Earth would look for another file. Those three are escaped; every other
// character (blanks too, which Google Earth takes as they stand) goes in as it is.
std::string hrefText(const std::string& path)
{
    std::string url;
    url.reserve(path.size());
    for (const char c : path) {
        if (c == '%')
            url += "%25";
        else if (c == '#')
            url += "%23";
        else if (c == '?')
            url += "%3F";
        else
            url += c;
    }
    return escapeText(url);
}

std::string hrefOf(const std::string& line)
{
    const size_t a = line.find("<href>");
    const size_t b = line.find("</href>");
    if (a == std::string::npos || b == std::string::npos || b < a + 6) return std::string();
    return line.substr(a + 6, b - a - 6);
}

}  // namespace

std::string collectionPath(const std::string& appDir) { return appDir + "/ZeDazodaDeriro.kml"; }

std::string collectionLockPath(const std::string& appDir) { return appDir + "/.ZeDazodaDeriro.kml.lock"; }

CollectionUpdate::CollectionUpdate(const std::string& appDir, const std::string& kmlFileName, bool keepPrevious,
                                   UserPrompt& prompt)
    // Two instances saving with "Keep" at once would each read the old list, and the later
    // rewrite would lose the other's link.
    : prompt_(prompt), lock_(collectionLockPath(appDir))
{
    const std::string path = collectionPath(appDir);
    const std::string href = hrefText(kmlFileName);
    // Lists written before the escape link such a track by its plain path.
    const std::string plainHref = escapeText(kmlFileName);
    std::string keptEntries;
    bool alreadyListed = false;

    if (keepPrevious) {
        RegularFileStream in(path);
        if (!in.isOpen()) {
            prompt.show(MessageKind::Error, "Open File Error...", "Can't read previously created tracks.\n");
        } else {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');  // the first line holds no entry
            std::string line;
            int dropped = 0;
            for (size_t read = 0; read < maxKeptEntries; ++read) {
                const LineRead got = readEntryLine(*in.rdbuf(), line);
                if (got != LineRead::Line) break;  // the end, or a line too long
                if (line.find("</kml>") != std::string::npos) break;
                if (line.find("<NetworkLink>") != std::string::npos &&
                    line.find("</NetworkLink>") != std::string::npos) {
                    // A broken entry would make the whole collection unreadable for Google Earth.
                    if (!xml::isWellFormedFragment(line)) {
                        ++dropped;
                        continue;
                    }
                    keptEntries += line + "\n";
                    const std::string listed = hrefOf(line);
                    if (text::equalsNoCase(listed, href) || text::equalsNoCase(listed, plainHref)) alreadyListed = true;
                }
            }
            if (dropped > 0)
                prompt.show(MessageKind::Warning, "Warning -- previously created tracks ...",
                            text::format("%d previously created track(s) in ZeDazodaDeriro.kml could not be read "
                                         "and were dropped from the list.\n",
                                         dropped));
        }
    }

    ready_ = file_.open(path);
    if (!ready_) {
        prompt.show(MessageKind::Error, "Open File Error...", "Can't create KML file = ZeDazodaDeriro.kml\n");
        return;
    }
    content_ = std::string("<!-- PLEASE DO NOT EDIT: Auto-generated by Korvane.exe //--><kml xmlns=\"") +
               googleKmlNamespace + "\"><Folder><open>1</open>\n";
    if (!alreadyListed)
        content_ += "<NetworkLink><name>" + escapeText(fileNamePart(kmlFileName)) + "</name><Url><href>" + href +
                    "</href><refreshMode>onInterval</refreshMode><refreshInterval>2</refreshInterval></Url>"
                    "</NetworkLink>\n";
    if (keepPrevious) content_ += keptEntries;
    content_ += "</Folder></kml>";
}

bool CollectionUpdate::commit()
{
    if (!ready_) return false;  // its message was shown
    ready_ = false;
    CrlfSink out(file_);
    out.write(content_);
    const bool ok = file_.commit();
    if (!ok) prompt_.show(MessageKind::Error, "Open File Error...", "Can't create KML file = ZeDazodaDeriro.kml\n");
    return ok;
}

bool updateCollectionFile(const std::string& appDir, const std::string& kmlFileName, bool keepPrevious,
                          UserPrompt& prompt)
{
    CollectionUpdate update(appDir, kmlFileName, keepPrevious, prompt);
    return update.ready() && update.commit();
}

}  // namespace korvane::kml
