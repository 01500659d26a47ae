#pragma once
// Texts shared by the KML writers: colours, the namespace, escaping of outside texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "xml_text.h"

namespace korvane::kml {

// The Google KML 2.2 namespace (Google Earth's own, not the OGC one).
inline constexpr const char* googleKmlNamespace = "http://earth.google.com/kml/2.2";
// Google's extensions (gx:Track), declared on the root of documents that use them.
inline constexpr const char* googleKmlExtNamespace = "http://www.google.com/kml/ext/2.2";

// Colours are held as Windows colour values 0x00BBGGRR (red in the low byte).
// "B2" + "%06X": the KML colour aabbggrr with alpha 0xB2. Red (255) gives "B20000FF".
std::string kmlColorText(uint32_t colour);
// RRGGBB for HTML. Red (255) gives "FF0000".
std::string htmlColorText(uint32_t colour);
// From RRGGBB (HTML order) to a Windows colour value; false when text is not 6 hex digits.
bool colourFromHtml(std::string_view text, uint32_t& colour);

// A path as the text of an href, which is a URL: a "#" in it would start a fragment, a "?" a query
// and a "%" an escape, so Google Earth would look for another file. Those three are escaped
// (%23, %3F, %25); every other character (blanks too, which Google Earth takes as they stand)
// goes in as it is; then the XML text filter.
std::string hrefText(const std::string& path);

// Outside texts pass the one XML text filter (valid UTF-8, no control characters, escaped).
using xml::escapeCdata;
using xml::escapeHtml;
using xml::escapeText;

}  // namespace korvane::kml
