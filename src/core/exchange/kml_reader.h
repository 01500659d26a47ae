#pragma once
// Reading KML and KMZ files into points for the worksheet: the coordinates of the first
// LineString (a path drawn in Google Earth), else the Point placemarks in document order with
// their names as comments. Altitudes come from the coordinates when they are not zero. More
// than 100 points are thinned to the 100 that matter most for the shape.
//
// Along a LineString, a Point placemark that stands on a vertex gives that vertex its comment
// (the placemark's "comment" data, else its name), so a track document of this program comes
// back with the comments it was written with.

#include <string_view>

#include "exchange/route.h"

namespace korvane::exchange {

ImportResult readKml(std::string_view document);

// A KMZ package: the entry "doc.kml", else the first entry whose name ends in ".kml", wherever
// it stands in the archive.
ImportResult readKmz(std::string_view archive);

// readKmz for a zip archive (it starts with "PK"), readKml for anything else.
ImportResult readKmlOrKmz(std::string_view bytes);

}  // namespace korvane::exchange
