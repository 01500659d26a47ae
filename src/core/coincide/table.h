#pragma once
// The coincidences as a table (the window's columns, CSV, tab-separated text) and as a KML
// document: a placemark named "KEY hh:mmZ (+m.m min)" at each crossing and a line between the
// two positions of each closest approach.

#include <string>
#include <vector>

#include "coincide/coincidences.h"
#include "sink.h"

namespace korvane::coincide {

enum Column {
    colKind,
    colSatellite,
    colTrack,
    colAircraftUtc,
    colSatelliteUtc,
    colOffset,
    colAircraftLat,
    colAircraftLon,
    colSatelliteLat,
    colSatelliteLon,
    colDistance,
    colHalfWidthA,
    colHalfWidthB,
    colInside,
    columnCount
};
const char* columnHeader(int column);
// The cell texts of one row: times "2012-08-15T14:07:00Z", positions "%.3f", the offset
// (aircraft minus satellite, minutes) "%+.1f", distances and half-widths "%.1f", "yes"/"no".
// Cells that do not apply to the row are empty.
std::vector<std::string> rowTexts(const Coincidence& c);

// Header line and rows, CR LF line ends. CSV fields with a comma, quote or line break are
// quoted; tab-separated cells have their tabs and line breaks turned into blanks. In both, a
// text cell (not a number) that begins with "=", "+", "-", "@", a tab or a CR gets a leading
// "'", so that a spreadsheet does not take it as a formula.
std::string csvText(const std::vector<Coincidence>& rows);
std::string tabText(const std::vector<Coincidence>& rows);

// The KML document (line ends "\n").
void writeCoincidenceKml(ByteSink& out, const std::vector<Coincidence>& rows);
// Both through a safe file; false when the file could not be written (an old one stays).
bool saveCoincidenceCsv(const std::string& path, const std::vector<Coincidence>& rows);
bool saveCoincidenceKml(const std::string& path, const std::vector<Coincidence>& rows);

// The placemark name of a crossing: "LUMO-UBE 12:00Z (+127.0 min)" (the satellite's time).
std::string crossingName(const Coincidence& c);

}  // namespace korvane::coincide
