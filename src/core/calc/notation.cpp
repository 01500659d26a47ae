/*
 * Turns coordinate text from decimal degrees into degrees and minutes and back, over the whole
 * worksheet or for one typed entry. Each conversion first reads the text into a float and then
 * formats that float, so nothing is copied from one notation to the other as text. The worksheet's
 * notation flag is the sole record of which form the cells hold, so the toggle has to change cells
 * and flag together. The entry check reports its outcome as a verdict, and fills in the value and
 * cell text only after the last test has passed.
 */
#include "calc/notation.h"

#include <cmath>

#include "text.h"

namespace korvane::calc {

using worksheet::Worksheet;

const char* const entryTemplate = "+-dd mm.m";

namespace {

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The parts of t between runs of the separator characters in seps.
struct Parts {
    std::string_view first, second;
    bool hasSecond = false;
};

// Separators before the first part are skipped and whatever follows the second part is dropped:
// "_37__30.0_5" gives "37" and "30.0", and "37_" gives no second part. The parts are views into t,
// so they must not outlive it.
Parts splitParts(std::string_view t, std::string_view seps)
{
    Parts parts;
    size_t i = t.find_first_not_of(seps);
    if (i == std::string_view::npos) return parts;
    size_t j = t.find_first_of(seps, i);
    parts.first = t.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    if (j == std::string_view::npos) return parts;
    size_t k = t.find_first_not_of(seps, j);
    if (k == std::string_view::npos) return parts;
    size_t l = t.find_first_of(seps, k);
    parts.second = t.substr(k, l == std::string_view::npos ? std::string_view::npos : l - k);
    parts.hasSecond = true;
    return parts;
}

}  // namespace

float readDegrees(std::string_view t) { return static_cast<float>(text::readNumberPrefix(t)); }

std::string toDegMinText(float v, char sep)
{
    const float d = std::trunc(v);             // whole degrees, toward zero
    const float m = std::fabs(v - d) * 60.0f;  // single precision, as stored
    // The sign is taken from v because the whole degrees lose it between -1 and 0: -0.25 gives
    // "-0_15.0".
    return text::format("%c%.0f%c%.1f", v < 0 ? '-' : '+', std::fabs(d), sep, static_cast<double>(m));
}

float fromDegMinText(std::string_view t, char sep)
{
    const Parts parts = splitParts(t, std::string_view(&sep, 1));
    const float deg = readDegrees(parts.first);
    if (!parts.hasSecond) return deg;
    const float min = readDegrees(parts.second);
    // The minutes are added to the magnitude and the sign is put back afterwards: "-37_30.0" gives
    // -(37 + 0.5) = -37.5, where a plain sum would give -36.5.
    float value = std::fabs(deg) + min / 60.0f;
    size_t i = 0;
    while (i < parts.first.size() && isCSpace(parts.first[i])) ++i;
    // The sign is read from the text because a degrees part of "-0" is not less than zero as a
    // number.
    if (i < parts.first.size() && parts.first[i] == '-') value = -value;
    return value;
}

std::string decimalCellText(std::string_view cell)
{
    return text::format("%.3f", static_cast<double>(fromDegMinText(cell, '_')));
}

void toggleNotation(Worksheet& ws)
{
    for (int r = 1; r <= ws.waypointCount(); ++r) {
        for (int c = worksheet::colLat; c <= worksheet::colLon; ++c) {
            const std::string& cell = ws.cell(c, r);
            if (!ws.degMinNotation()) {
                ws.setCell(c, r, toDegMinText(readDegrees(cell), '_'));
            } else if (!cell.empty()) {
                // An empty cell stays empty: there is no number to show.
                ws.setCell(c, r, decimalCellText(cell));
            }
        }
    }
    // The loop reads the flag for each cell, so inverting it any earlier would convert the
    // remaining cells in the wrong direction.
    ws.setDegMinNotation(!ws.degMinNotation());
}

std::string entryStartText(std::string_view cellText)
{
    // "37" is too short and gives the template, while "7.5" gives "+7 30.0".
    if (cellText.size() < 3) return entryTemplate;
    return toDegMinText(readDegrees(cellText), ' ');
}

EntryCheck checkCoordinateEntry(std::string_view entry)
{
    EntryCheck check;
    // An entry without any degrees (empty or blanks only) cannot be read either.
    if (entry.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        check.verdict = EntryVerdict::MessageA;
        return check;
    }
    // A digit must follow the sign directly, so "+ 37" and "-.5" are refused.
    if ((entry[0] == '+' || entry[0] == '-') && (entry.size() < 2 || entry[1] < '0' || entry[1] > '9')) {
        check.verdict = EntryVerdict::MessageA;
        return check;
    }
    const Parts parts = splitParts(entry, " \n");
    const float deg = readDegrees(parts.first);
    // The range is written as a negation so that a NaN is refused too.
    if (!(deg >= -180.0f && deg <= 180.0f)) {
        check.verdict = EntryVerdict::MessageB;
        return check;
    }
    if (parts.hasSecond && !(readDegrees(parts.second) < 60.0f)) {
        check.verdict = EntryVerdict::MessageC;
        return check;
    }
    const float value = fromDegMinText(entry, ' ');
    // The minutes can carry an entry past the limit: "180 30" passes both tests above but makes
    // 180.5.
    if (!(value >= -180.0f && value <= 180.0f)) {
        check.verdict = EntryVerdict::MessageB;
        return check;
    }
    check.value = value;
    check.cellText = text::format("%.3f", static_cast<double>(value));
    return check;
}

}  // namespace korvane::calc
