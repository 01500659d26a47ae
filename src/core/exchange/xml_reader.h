#pragma once
// A small, guarded XML reader (expat) for files that come from outside: GPX, KML, the doc.kml
// of a KMZ. Element names arrive without their namespace prefix ("gpx:rtept" as "rtept"), so a
// file reads the same whatever prefixes it uses. Documents that declare entities (the way of
// "billion laughs" and of external entities) are refused, nothing is ever fetched, and the
// element depth is bounded.

#include <string>
#include <string_view>

namespace korvane::exchange {

struct XmlLimits {
    size_t maxBytes = 64u << 20;  // the whole document
    int maxDepth = 256;           // nested elements
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attrs: name, value, name, value, ..., nullptr (names without prefix).
    virtual void startElement(std::string_view name, const char** attrs) = 0;
    virtual void endElement(std::string_view name) = 0;
    // Character data of the innermost open element, in pieces of any size.
    virtual void text(std::string_view piece) = 0;
    // Not empty: the handler gives up; parseXml stops and returns this text.
    std::string failure;
};

// Parses the document into the handler. Returns "" on success, else a one-line reason
// ("line 3: mismatched tag", "the document declares entities", ...).
std::string parseXml(std::string_view document, XmlHandler& handler, const XmlLimits& limits = {});

// The name without its namespace prefix: "kml:Placemark" -> "Placemark".
std::string_view localName(std::string_view qualified);

// The value of attribute name (without prefix) in an expat attribute list, or nullptr.
const char* attribute(const char** attrs, std::string_view name);

}  // namespace korvane::exchange
