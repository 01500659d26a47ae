/*
 * Runs expat over a document in memory and passes its events to an XmlHandler. The callbacks share
 * one Context, which tracks depth and holds the reason for stopping. A limit, a refused entity or
 * the handler's own failure text ends the parse through it, and parseXml turns the outcome into
 * its returned string.
 */
#include "exchange/xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <string>

namespace korvane::exchange {

namespace {

struct Context {
    XML_Parser parser;
    XmlHandler& handler;
    const XmlLimits& limits;
    int depth = 0;
    std::string failure;
};

void stop(Context& c, std::string reason)
{
    // Expat can still deliver some events after being stopped, such as the end of an empty
    // element, so the first reason is the one kept.
    if (c.failure.empty()) c.failure = std::move(reason);
    XML_StopParser(c.parser, XML_FALSE);
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attrs)
{
    auto& c = *static_cast<Context*>(data);
    // Depth is counted before the handler is called: with a limit of 256, the 257th nested element
    // stops the parse and its start is never passed on.
    if (++c.depth > c.limits.maxDepth) {
        stop(c, "elements are nested more than " + std::to_string(c.limits.maxDepth) + " deep");
        return;
    }
    c.handler.startElement(localName(name), attrs);
    if (!c.handler.failure.empty()) stop(c, c.handler.failure);
}

void XMLCALL onEnd(void* data, const XML_Char* name)
{
    auto& c = *static_cast<Context*>(data);
    --c.depth;
    c.handler.endElement(localName(name));
    if (!c.handler.failure.empty()) stop(c, c.handler.failure);
}

void XMLCALL onText(void* data, const XML_Char* s, int len)
{
    auto& c = *static_cast<Context*>(data);
    c.handler.text(std::string_view(s, static_cast<size_t>(len)));
    if (!c.handler.failure.empty()) stop(c, c.handler.failure);
}

void XMLCALL onEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                          const XML_Char*, const XML_Char*)
{
    // Declarations stand in the DOCTYPE, ahead of the root element, so the parse stops before the
    // handler has received any element.
    stop(*static_cast<Context*>(data), "the document declares entities, which this program does not read");
}

// An external entity is never fetched: the reference itself ends the reading.
int XMLCALL onExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    auto& c = *static_cast<Context*>(XML_GetUserData(parser));
    // The error status alone would yield only expat's general message; this text takes its place.
    if (c.failure.empty()) c.failure = "the document refers to an external entity, which this program does not read";
    return XML_STATUS_ERROR;
}

}  // namespace

std::string_view localName(std::string_view qualified)
{
    const size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

const char* attribute(const char** attrs, std::string_view name)
{
    // The list is walked in name and value pairs, and the first match wins if two prefixes share a
    // local name. The returned pointer belongs to expat and is good only during the callback.
    for (int i = 0; attrs && attrs[i] && attrs[i + 1]; i += 2)
        if (localName(attrs[i]) == name) return attrs[i + 1];
    return nullptr;
}

std::string parseXml(std::string_view document, XmlHandler& handler, const XmlLimits& limits)
{
    if (document.size() > limits.maxBytes)
        return "the document is larger than " + std::to_string(limits.maxBytes >> 20) + " MiB";
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return "out of memory";
    Context c{parser, handler, limits, 0, {}};
    // The callbacks get the address of this local Context, so parsing must finish within this
    // function.
    XML_SetUserData(parser, &c);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetEntityDeclHandler(parser, onEntityDecl);
    XML_SetExternalEntityRefHandler(parser, onExternalEntity);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    // Fed in slices: XML_Parse takes an int length.
    constexpr size_t slice = 1u << 20;
    XML_Status status = XML_STATUS_OK;
    size_t at = 0;
    // The body runs at least once, so an empty document still reaches expat as a final slice and
    // is reported as an error.
    do {
        const size_t n = std::min(slice, document.size() - at);
        // A document of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with only the third marked final.
        const bool last = at + n == document.size();
        status = XML_Parse(parser, document.data() + at, static_cast<int>(n), last ? XML_TRUE : XML_FALSE);
        at += n;
    } while (status == XML_STATUS_OK && at < document.size());

    std::string result;
    // A recorded reason comes first, because a deliberate stop also leaves an error status in
    // expat. The line number must be read before the parser is freed.
    if (!c.failure.empty()) {
        result = c.failure;
    } else if (status != XML_STATUS_OK) {
        result = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                 XML_ErrorString(XML_GetErrorCode(parser));
    }
    XML_ParserFree(parser);
    return result;
}

}  // namespace korvane::exchange
