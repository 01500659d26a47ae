/*
 * Cleans outside text for XML and checks whether a piece of XML is well formed. Both halves decode
 * through utf8At, so they agree on what a valid byte sequence is. The cleaning functions run one
 * pass of filtered, which repairs bad bytes and hands the single-byte characters it keeps to a
 * callback that copies or escapes them. The check moves one position through the text, with a
 * stack of open element names, and stops at the first error.
 */
#include "xml_text.h"

#include <cstdint>
#include <vector>

namespace korvane::xml {

namespace {

// Three bytes, so a bad byte that becomes this makes the output longer than the input.
constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at text[i] (1 to 4) and its code point; 0 when the
// byte there does not start one (overlong forms and surrogates are not valid).
size_t utf8At(std::string_view text, size_t i, uint32_t& cp)
{
    // Reads bytes as unsigned: where char is signed, bytes from 0x80 up would turn negative and
    // fail the range tests below. The caller must pass an i inside the text.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t n;
    uint32_t min;
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and
    // anything above 0xF4 would pass U+10FFFF, so none of them starts a sequence.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1Fu;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0Fu;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this also keeps the loop below inside
    // the view.
    if (i + n > text.size()) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3Fu);
    }
    // Catches what the lead byte can't rule out: E0 80 80 is overlong (0 < 0x800), ED A0 80 is the
    // surrogate 0xD800, and F4 90 80 80 is 0x110000. cp then holds a rejected value, so callers
    // must look at the returned length first.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Wider than what filtered lets through: line feed, carriage return and 0x7F pass here, while the
// filter turns them into blanks.
bool isXmlChar(uint32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Appends the cleaned text, each character passed through put(out, byte) when it is a single
// byte, so that the escaping forms can replace it.
template <typename Put> std::string filtered(std::string_view text, Put put)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = utf8At(text, i, cp);
        // Only one byte is skipped, so decoding picks up again at the next possible start. A lone
        // E2 82 at the end of the text therefore gives two replacement characters, not one.
        if (n == 0) {
            out += replacement;
            ++i;
        } else if (n == 1) {
            const char c = text[i];
            // Line breaks become blanks too; tab is the one control character kept. So put sees
            // just tab and 0x20 to 0x7E, which includes every character that needs escaping.
            if ((cp < 0x20 && cp != '\t') || cp == 0x7F)
                out += ' ';
            else
                put(out, c);
            ++i;
        } else {
            // These two are valid UTF-8 but not allowed in XML. Surrogates need no test, because
            // utf8At has already refused them.
            if (cp == 0xFFFE || cp == 0xFFFF)
                out += replacement;
            else
                out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

// The NameStartChar ranges of XML 1.0. The gaps matter: 0xD7, 0xF7 and 0x37E are left out. A colon
// counts as an ordinary name character, so namespace prefixes are not checked.
bool isNameStart(uint32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(uint32_t c)
{
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A small recursive-descent check of XML content (no DTD, so only the five predefined
// entities exist).
class FragmentChecker {
public:
    // Keeps a view, not a copy: the text must outlive the checker, and so must the names on the
    // stack, which point into it.
    explicit FragmentChecker(std::string_view text) : s_(text) {}

    // Each helper starts at i_ and, on success, leaves i_ just behind what it read. After a false
    // the position means nothing, so run gives up at once. A checker serves for one run, since i_
    // is not set back.
    bool run()
    {
        std::vector<std::string_view> open;
        while (i_ < s_.size()) {
            if (s_[i_] == '<') {
                // The longer openings are tested before the plain "<". Other "<!" forms, such as a
                // DOCTYPE, fall through to startTag and fail there because "!" can't start a name.
                if (starts("<!--")) {
                    if (!comment()) return false;
                } else if (starts("<![CDATA[")) {
                    if (!cdata()) return false;
                } else if (starts("<?")) {
                    if (!instruction()) return false;
                } else if (starts("</")) {
                    i_ += 2;
                    std::string_view name;
                    if (!readName(name)) return false;
                    skipSpace();
                    // Elements must close in reverse order: in "<a><b></a>" the top of the stack
                    // is "b", so the end tag "a" fails.
                    if (!eat('>') || open.empty() || open.back() != name) return false;
                    open.pop_back();
                } else {
                    ++i_;
                    std::string_view name;
                    bool empty = false;
                    if (!startTag(name, empty)) return false;
                    if (!empty) open.push_back(name);
                }
            } else if (s_[i_] == '&') {
                if (!reference()) return false;
            } else {
                if (starts("]]>")) return false;
                if (!character()) return false;
            }
        }
        // No single root is required: empty text, plain text or several elements side by side all
        // pass, as long as nothing stays open.
        return open.empty();
    }

private:
    // substr throws if i_ is past the end, so i_ must never exceed the size. At the end itself it
    // yields an empty view and the test is simply false.
    bool starts(std::string_view p) const { return s_.substr(i_, p.size()) == p; }
    bool eat(char c)
    {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void skipSpace()
    {
        while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
    }
    // One character that XML allows.
    bool character()
    {
        uint32_t cp = 0;
        const size_t n = utf8At(s_, i_, cp);
        if (n == 0 || !isXmlChar(cp)) return false;
        i_ += n;
        return true;
    }
    bool readName(std::string_view& name)
    {
        const size_t start = i_;
        for (bool first = true; i_ < s_.size(); first = false) {
            uint32_t cp = 0;
            const size_t n = utf8At(s_, i_, cp);
            // The first character that doesn't fit ends the name without an error; the caller
            // decides whether that character may follow. The call fails only when the name is
            // empty.
            if (n == 0 || !(first ? isNameStart(cp) : isNameChar(cp))) break;
            i_ += n;
        }
        name = s_.substr(start, i_ - start);
        return !name.empty();
    }
    bool reference()
    {
        ++i_;  // '&'
        if (eat('#')) {
            // Only a small "x" marks hexadecimal; "&#X41;" fails because "X" is no digit.
            const bool hex = eat('x');
            uint32_t value = 0;
            size_t digits = 0;
            for (; i_ < s_.size() && s_[i_] != ';'; ++i_, ++digits) {
                const char c = s_[i_];
                int d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    return false;
                value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
                // Tested after each digit, so value can't overflow 32 bits however many digits
                // follow. "&#x41;" runs through 4 and then 4 * 16 + 1 = 65.
                if (value > 0x10FFFF) return false;
            }
            // "&#;" fails for lack of digits, and "&#0;" because a reference may not name a
            // character that XML forbids.
            return digits > 0 && eat(';') && isXmlChar(value);
        }
        std::string_view name;
        if (!readName(name) || !eat(';')) return false;
        return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
    }
    bool comment()
    {
        i_ += 4;
        while (i_ < s_.size()) {
            // Inside a comment "--" may only be part of the closing "-->", so "<!-- a -- b -->"
            // fails.
            if (starts("--")) {
                i_ += 2;
                return eat('>');
            }
            if (!character()) return false;
        }
        return false;
    }
    bool cdata()
    {
        i_ += 9;
        while (i_ < s_.size()) {
            if (starts("]]>")) {
                i_ += 3;
                return true;
            }
            if (!character()) return false;
        }
        return false;
    }
    bool instruction()
    {
        i_ += 2;
        std::string_view target;
        if (!readName(target)) return false;
        // The target "xml" is reserved in any letter case; setting bit 0x20 folds capital letters
        // to small ones.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
            return false;
        // The target ends the instruction or a blank follows it.
        if (starts("?>")) {
            i_ += 2;
            return true;
        }
        if (i_ >= s_.size() || !isSpace(s_[i_])) return false;
        while (i_ < s_.size()) {
            if (starts("?>")) {
                i_ += 2;
                return true;
            }
            if (!character()) return false;
        }
        return false;
    }
    bool startTag(std::string_view& name, bool& empty)
    {
        if (!readName(name)) return false;
        std::vector<std::string_view> attributes;
        for (;;) {
            // Remembers the position to see whether skipSpace moved: in a="1"b="2" nothing
            // separates the attributes, and the tag is refused. A blank before ">" or "/>" is
            // optional.
            const size_t before = i_;
            skipSpace();
            if (eat('>')) return true;
            if (starts("/>")) {
                i_ += 2;
                empty = true;
                return true;
            }
            if (i_ == before) return false;  // an attribute needs a blank before it
            std::string_view attribute;
            if (!readName(attribute)) return false;
            for (std::string_view a : attributes)
                if (a == attribute) return false;
            attributes.push_back(attribute);
            skipSpace();
            if (!eat('=')) return false;
            skipSpace();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return false;
            const char quote = s_[i_++];
            // The value runs to the quote that opened it; the other kind of quote is plain text
            // inside. A bare "<" is an error, and "&" must begin a valid reference.
            for (;;) {
                if (i_ >= s_.size() || s_[i_] == '<') return false;
                if (s_[i_] == quote) {
                    ++i_;
                    break;
                }
                if (s_[i_] == '&') {
                    if (!reference()) return false;
                } else if (!character()) {
                    return false;
                }
            }
        }
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

std::string cleanText(std::string_view text)
{
    return filtered(text, [](std::string& out, char c) { out += c; });
}

namespace {

// & < > as entities, and " too where the text goes into an attribute or a balloon's HTML.
std::string escaped(std::string_view text, bool quotes)
{
    return filtered(text, [quotes](std::string& out, char c) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += quotes ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    });
}

}  // namespace

std::string escapeText(std::string_view text) { return escaped(text, false); }

std::string escapeHtml(std::string_view text) { return escaped(text, true); }

// Ends the section between "]]" and ">" and opens a new one: "a]]>b" becomes "a]]]]><![CDATA[>b",
// which reads back as the same text.
std::string escapeCdata(std::string_view text)
{
    const std::string clean = cleanText(text);
    const std::string_view s(clean);
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (size_t p; (p = s.find("]]>", start)) != std::string_view::npos; start = p + 3) {
        out.append(s.substr(start, p - start));
        out += "]]]]><![CDATA[>";
    }
    out.append(s.substr(start));
    return out;
}

bool isWellFormedFragment(std::string_view text) { return FragmentChecker(text).run(); }

}  // namespace korvane::xml
