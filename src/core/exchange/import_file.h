#pragma once
// Import GPX and Import KML/KMZ past the file choice: reading the file, its points into the
// worksheet, and the texts that tell the user what happened.

#include <string>

#include "exchange/route.h"
#include "prompt.h"
#include "worksheet/worksheet.h"

namespace korvane::exchange {

enum class ImportFormat { Gpx, KmlOrKmz };

// The caption of the import's messages: "Import GPX ..." or "Import KML/KMZ ...".
const char* importCaption(ImportFormat format);

// The largest file an import reads.
constexpr size_t maxImportFileBytes = 64u << 20;

// Reads the file and its points. A file that cannot be opened, is not a regular file or is
// too large, or holds nothing to import, gives a result with an error.
ImportResult importFile(const std::string& path, ImportFormat format);

// Fills the worksheet from the points, as Open Worksheet fills it from a file: every cell but
// the two start clocks is emptied, then row k gets point k's latitude, longitude, altitude
// (empty when the file gave none) and comment, and speed (usually empty: for the user to
// fill). The waypoint count becomes the number of points and the notation decimal degrees;
// the flight date and the change flags are not touched.
void fillWorksheet(worksheet::Worksheet& ws, const std::vector<RoutePoint>& points, const std::string& speed);

// The messages of an import of the file called name: why nothing was imported, and what was
// imported with what was skipped or dropped.
std::string importErrorText(const ImportResult& result, const std::string& name);
std::string importReport(const ImportResult& result, const std::string& name);

enum class ImportStatus { Imported, Rejected, Unreadable };

// Runs the import into ws and shows its messages: the error when nothing could be imported
// (ws untouched), else a note of what was skipped or dropped, when anything was.
ImportStatus importIntoWorksheet(const std::string& path, ImportFormat format, const std::string& speed,
                                 worksheet::Worksheet& ws, UserPrompt& prompt);

}  // namespace korvane::exchange
