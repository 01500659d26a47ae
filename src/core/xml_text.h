#pragma once
// The one filter for every outside text (cells, paths, file names) written into an XML
// document (KML, GPX): the result is always valid XML 1.0 character data in UTF-8.

#include <string>
#include <string_view>

namespace korvane::xml {

// Valid UTF-8 with no control characters: each byte that is not part of a valid UTF-8
// sequence (and U+FFFE, U+FFFF, which XML does not allow) becomes U+FFFD; the bytes 0x00-0x1F
// other than tab, and 0x7F, become a blank. Every other character is kept.
std::string cleanText(std::string_view text);

// cleanText, then "&", "<" and ">" as entities: for element content.
std::string escapeText(std::string_view text);

// cleanText, then "&", "<", ">" and "\"" as entities: for attribute values, and for outside
// text inside HTML (a balloon description), so that it shows as typed instead of as markup.
std::string escapeHtml(std::string_view text);

// cleanText, then a "]]>" in it split over two sections: for text inside <![CDATA[ ... ]]>.
std::string escapeCdata(std::string_view text);

// Whether text is a well-formed piece of XML content: balanced elements with proper names
// and quoted attributes, known or numeric entities only, comments and CDATA sections closed,
// and only characters that XML allows, in valid UTF-8. Used to vet lines the program reads
// back from its own documents.
bool isWellFormedFragment(std::string_view text);

}  // namespace korvane::xml
