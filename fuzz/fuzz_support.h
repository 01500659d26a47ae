#pragma once
// Shared by the fuzz targets: a prompt that drops every message and answers every question
// Yes, and the check that a written document is well-formed XML.

#include <libxml/parser.h>

#include <string>

#include "prompt.h"

namespace korvane::fuzz {

class SilentPrompt : public UserPrompt {
public:
    void show(MessageKind, const std::string&, const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return true; }
};

inline void dropXmlError(void*, const char*, ...) {}

// Whether libxml2 reads text as a well-formed XML document (UTF-8, no DTD, no network).
inline bool isWellFormedXml(const std::string& text)
{
    static const bool ready = [] {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, dropXmlError);
        return true;
    }();
    (void)ready;
    const xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "fuzz.kml", nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!doc) return false;
    xmlFreeDoc(doc);
    return true;
}

// A document that no reader would accept is a fault of the writer.
inline void trapUnlessWellFormedXml(const std::string& text)
{
    if (!isWellFormedXml(text)) __builtin_trap();
}

}  // namespace korvane::fuzz
