/*
 * Reads a route file from disk into memory, has the reader of the chosen format turn it into
 * points, and puts those into the worksheet. importIntoWorksheet runs the whole path: importFile
 * first, then fillWorksheet only when the result has no error, then a message if there is
 * something to tell. A failure travels as text in ImportResult::error, with unreadable set when
 * the file itself could not be read rather than its content or size being refused.
 */
#include "exchange/import_file.h"

#include <filesystem>

#include "exchange/gpx_reader.h"
#include "exchange/import_text.h"
#include "exchange/kml_reader.h"
#include "input_file.h"

namespace korvane::exchange {

namespace fs = std::filesystem;
using namespace worksheet;

const char* importCaption(ImportFormat format)
{
    return format == ImportFormat::Gpx ? "Import GPX ..." : "Import KML/KMZ ...";
}

ImportResult importFile(const std::string& path, ImportFormat format)
{
    ImportResult r;
    std::error_code ec;
    // Only regular files: a FIFO or a device would never end.
    if (!fs::is_regular_file(path, ec)) {
        r.error = "it is not a file that can be read";
        r.unreadable = true;
        return r;
    }
    const auto size = fs::file_size(path, ec);
    // ec is looked at first: file_size returns the largest value of its type on failure, which
    // would otherwise pass for a file that is too large.
    if (ec || size > maxImportFileBytes) {
        r.error = ec ? "it cannot be read" : "it is larger than " + std::to_string(maxImportFileBytes >> 20) + " MiB";
        r.unreadable = static_cast<bool>(ec);
        return r;
    }
    // Opened as a regular file again: the name may have become a FIFO since it was looked at.
    RegularFileStream in(path);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Exactly the measured size is asked for, so a file that has shrunk since then fails here as
    // unreadable, and bytes added since then are not read.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        r.error = "it cannot be read";
        r.unreadable = true;
        return r;
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    return format == ImportFormat::Gpx ? readGpx(bytes) : readKmlOrKmz(bytes);
}

void fillWorksheet(Worksheet& ws, const std::vector<RoutePoint>& points, const std::string& speed)
{
    ClearWorksheet(ws, true);
    // Points past the last waypoint row are dropped, and the waypoint count set below is the
    // number of rows filled.
    const size_t n = std::min(points.size(), static_cast<size_t>(waypointRows));
    for (size_t i = 0; i < n; ++i) {
        const RoutePoint& p = points[i];
        // Worksheet rows of waypoints count from 1, so points[0] goes to row 1.
        const int row = static_cast<int>(i) + 1;
        ws.setCell(colLat, row, numberCell(p.lat, 8));
        ws.setCell(colLon, row, numberCell(p.lon, 8));
        ws.setCell(colSpeed, row, speed);
        ws.setCell(colAltitude, row, p.ele ? numberCell(*p.ele, 3) : std::string());
        ws.setCell(colComments, row, p.comment);
    }
    ws.setWaypointCount(static_cast<int>(n));
    ws.setDegMinNotation(cellsInDegMinNotation(ws));  // decimal degrees: cleared
}

std::string importErrorText(const ImportResult& result, const std::string& name)
{
    return "Can't import \"" + name + "\": " + result.error + ".\n";
}

std::string importReport(const ImportResult& result, const std::string& name)
{
    std::string text = "Imported " + std::to_string(result.points.size()) + " waypoints from the " + result.source +
                       " of \"" + name + "\".\n";
    for (const std::string& note : result.notes) text += "\n" + note + "\n";
    return text;
}

ImportStatus importIntoWorksheet(const std::string& path, ImportFormat format, const std::string& speed, Worksheet& ws,
                                 UserPrompt& prompt)
{
    const ImportResult r = importFile(path, format);
    const std::string name = fs::path(path).filename().string();
    // Returning before fillWorksheet is what keeps the user's worksheet as it was after a failed
    // import.
    if (!r.error.empty()) {
        prompt.show(MessageKind::Error, importCaption(format), importErrorText(r, name));
        return r.unreadable ? ImportStatus::Unreadable : ImportStatus::Rejected;
    }
    fillWorksheet(ws, r.points, speed);
    if (!r.notes.empty()) prompt.show(MessageKind::Info, importCaption(format), importReport(r, name));
    return ImportStatus::Imported;
}

}  // namespace korvane::exchange
