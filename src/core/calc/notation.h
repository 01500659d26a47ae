#pragma once
// Latitude and longitude notations: decimal degrees ("37.500") and degrees with decimal
// minutes ("+37_30.0"). Values are held in single precision from reading to writing, so a
// value changes when it goes there and back: 37.1235 -> "+37_7.4" -> "37.123".

#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace korvane::calc {

// Degrees-minutes text of v (degrees) with separator sep: sign, whole degrees, sep, minutes
// with one decimal ("+37_30.0", "-0_30.0", "+10_60.0" for 10.99999).
std::string toDegMinText(float v, char sep);

// Decimal degrees of a degrees-minutes text: degrees part and minutes part split at runs of
// sep; a missing minutes part gives the degrees. The sign is the degrees part's.
float fromDegMinText(std::string_view t, char sep);

// A cell's degrees-minutes text (separator "_") as the decimal text the toggle writes ("%.3f").
std::string decimalCellText(std::string_view cell);

// Decimal degrees read from a cell text by the prefix rule, in single precision.
float readDegrees(std::string_view t);

// The notation toggle over rows 1..waypointCount(), columns 1 and 2, in the direction of the
// check mark; then the check mark is inverted.
void toggleNotation(worksheet::Worksheet& ws);

// The coordinate entry dialog ("+-dd mm.m"): its starting text for a cell, and the check of
// one entry. The dialog's captions and messages are the window's (app_texts.h).
extern const char* const entryTemplate;  // "+-dd mm.m"
std::string entryStartText(std::string_view cellText);

enum class EntryVerdict { Accepted, MessageA, MessageB, MessageC };
struct EntryCheck {
    EntryVerdict verdict = EntryVerdict::Accepted;
    float value = 0;       // decimal degrees, when accepted
    std::string cellText;  // "%.3f" of value, when accepted
};
EntryCheck checkCoordinateEntry(std::string_view entry);

}  // namespace korvane::calc
