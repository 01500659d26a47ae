#pragma once
// Parses a KML text with libkml, the reader Google Earth's own library is built on, so that
// a document Google Earth could not read fails the test.

#include <kml/dom.h>

#include <string>

namespace korvane::testing {

struct ParsedKml {
    kmldom::ElementPtr root;
    std::string errors;
    explicit operator bool() const { return root != nullptr; }
};

inline ParsedKml parseKml(const std::string& xml)
{
    ParsedKml parsed;
    parsed.root = kmldom::Parse(xml, &parsed.errors);
    return parsed;
}

// The features of the document's top folder (<kml><Folder>...).
inline kmldom::FolderPtr topFolder(const ParsedKml& parsed)
{
    const kmldom::KmlPtr kml = kmldom::AsKml(parsed.root);
    return kml ? kmldom::AsFolder(kml->get_feature()) : nullptr;
}

}  // namespace korvane::testing
