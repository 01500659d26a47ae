#pragma once
// Parses a KML text with libxml2 (strict XML 1.0 well-formedness) and with libkml, the reader
// Google Earth's own library is built on, so that a document that any XML reader or Google
// Earth could not read fails the test.

#include <kml/dom.h>
#include <libxml/parser.h>

#include <string>

namespace korvane::testing {

// "" when text is well-formed XML, else libxml2's first error.
inline std::string xmlErrors(const std::string& text)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) return "no parser";
    const xmlDocPtr doc =
        xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), "document.kml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    std::string errors;
    if (!doc) {
        const xmlError* error = xmlCtxtGetLastError(context);
        errors = "libxml2: " + std::string(error && error->message ? error->message : "not well-formed");
    }
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(context);
    return errors;
}

struct ParsedKml {
    kmldom::ElementPtr root;
    std::string errors;
    explicit operator bool() const { return root != nullptr; }
};

inline ParsedKml parseKml(const std::string& xml)
{
    ParsedKml parsed;
    parsed.errors = xmlErrors(xml);
    if (!parsed.errors.empty()) return parsed;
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
