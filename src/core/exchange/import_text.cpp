/*
 * Converts text and numbers between outside files and worksheet cells, in both directions. The
 * functions share no state and can be called in any order. Readers use cellComment,
 * isNumberedLabel and readNumber on what a file holds, while numberCell makes the text of
 * coordinates and altitudes for both worksheet cells and written files.
 */
#include "exchange/import_text.h"

#include <cmath>

#include "text.h"

namespace korvane::exchange {

std::string cellComment(std::string_view text, size_t maxBytes)
{
    std::string out;
    bool blank = false;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == ' ') {
            // A blank is only remembered here and written before the next visible character, so
            // runs shrink to one and blanks at the start or end add nothing.
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += ch;
        if (out.size() >= maxBytes) break;
    }
    if (out.size() >= maxBytes) {
        // Cut where a character begins, never inside a UTF-8 sequence.
        out.resize(maxBytes);
        // Steps back over continuation bytes to just after the last lead byte. With maxBytes 1024
        // and a two-byte character whose lead is byte 1024, need is 2 but only 1 byte is there, so
        // the text ends at 1023 bytes.
        size_t lead = out.size();
        while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            const auto b = static_cast<unsigned char>(out[lead - 1]);
            const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (out.size() - (lead - 1) < need) out.resize(lead - 1);
        }
    }
    return out;
}

void appendComment(std::string& comment, std::string_view more)
{
    if (more.empty() || comment == more) return;
    // A text already contained in the comment is not added again: "B" leaves "A - B" as it is.
    if (comment.size() >= more.size() && comment.find(more) != std::string::npos) return;
    if (!comment.empty()) comment += " - ";
    comment += more;
}

bool isNumberedLabel(std::string_view name, std::string_view prefix)
{
    // The prefix alone is no label; at least one digit must follow.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

std::string timesLeftOutNote(long long n)
{
    return (n == 1 ? std::string("The time of 1 point was") : "The times of " + std::to_string(n) + " points were") +
           " left out: the worksheet's times come from its speeds and start clocks.";
}

std::optional<double> readNumber(std::string_view text)
{
    // XML white space around the number is no part of it, however long the indentation.
    const auto isXmlSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    // Measured after trimming, so indentation does not count towards the 64 characters.
    if (text.size() > 64) return std::nullopt;
    const std::optional<double> v = text::parseFloat(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string numberCell(double value, int decimals)
{
    std::string s = text::format("%.*f", decimals, value);
    // Zeros are cut only behind a decimal point; without this test "3000" at 0 decimals would
    // become "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value gets here: -0.000000001 at 8 decimals is "-0.00000000", cut to "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace korvane::exchange
