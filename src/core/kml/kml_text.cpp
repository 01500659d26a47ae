/*
 * Turns colour values and paths into the texts a KML document needs, and reads an HTML colour
 * back. The functions share no state; both colour writers mask off the top byte.
 */
#include "kml/kml_text.h"

#include "text.h"

namespace korvane::kml {

std::string kmlColorText(uint32_t colour) { return text::format("B2%06X", static_cast<unsigned>(colour & 0xFFFFFFu)); }

std::string htmlColorText(uint32_t colour)
{
    const std::string bgr = text::format("%06X", static_cast<unsigned>(colour & 0xFFFFFFu));
    return bgr.substr(4, 2) + bgr.substr(2, 2) + bgr.substr(0, 2);
}

bool colourFromHtml(std::string_view text, uint32_t& colour)
{
    // Six hex digits fill 24 bits, so the shifts below cannot overflow. On failure colour keeps
    // its old value.
    if (text.size() != 6) return false;
    uint32_t rgb = 0;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return false;
        rgb = rgb << 4 | static_cast<uint32_t>(v);
    }
    // Swaps red and blue: 0x123456 becomes 0x563412.
    colour = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    return true;
}

std::string hrefText(const std::string& path)
{
    std::string url;
    url.reserve(path.size());
    for (const char c : path) {
        if (c == '%')
            url += "%25";
        else if (c == '#')
            url += "%23";
        else if (c == '?')
            url += "%3F";
        else
            url += c;
    }
    // XML escaping comes last, so the loop above sees only the path's own characters.
    return escapeText(url);
}

}  // namespace korvane::kml
