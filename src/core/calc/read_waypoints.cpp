/*
 * Parses the worksheet's waypoint text column by column into its number arrays, and ends at the
 * first latitude, longitude or speed it cannot accept. The latitude pass has to come first, since
 * the row count it sets bounds the other passes. Text that is no number is reported here through
 * the prompt, whereas a number out of range goes back as a negative status and a row, from which
 * rangeErrorMessage builds the text. Delays and altitudes can only cause warnings.
 */
#include "calc/read_waypoints.h"

#include <optional>

#include "text.h"

namespace korvane::calc {

using namespace worksheet;

namespace {

void warnDelayOrAltitude(const Worksheet& ws, int r, UserPrompt& prompt)
{
    prompt.show(MessageKind::Warning, "DelayTime or Altitude Input Error ...",
                text::format("WARNING: Invalid DelayTime or Altitude #%d value.\n\n"
                             "DelayTime = %s\nAltitude = %s",
                             r, ws.cell(colDelayT, r).c_str(), ws.cell(colAltitude, r).c_str()));
}

}  // namespace

int ReadWaypoints(Worksheet& ws, int& row, UserPrompt& prompt)
{
    for (int r = 1; r <= waypointRows; ++r) {
        const std::string& cell = ws.cell(colLat, r);
        if (text::trimBlanksAndControls(cell).empty()) {
            // With no first latitude the count is zero, so the later passes do nothing and the
            // status is still 1.
            if (r == 1) ws.nWP = 0;
            break;
        }
        const std::optional<double> v = text::parseFloat(cell);
        if (!v) {
            prompt.show(MessageKind::Error, "Latitude Input Error ...",
                        text::format("Invalid Latitude #%d, value entered = %s", r, cell.c_str()));
            return 0;
        }
        // The value is stored before its range is tested because rangeErrorMessage reads it back
        // from the array.
        ws.wpLat[r - 1] = *v;
        // The lower limit is tested as a negation so that a NaN counts as out of range.
        if (*v > 90 || !(*v >= -90)) {
            row = r;
            return -1;
        }
        // The count grows with each accepted row, so a bad latitude in row 4 leaves it at 3.
        ws.nWP = r;
    }

    for (int r = 1; r <= ws.nWP; ++r) {
        const std::string& cell = ws.cell(colLon, r);
        const std::optional<double> v = text::parseFloat(cell);
        if (!v) {
            prompt.show(MessageKind::Error, "Longitude Input Error ...",
                        text::format("Invalid Longitude #%d, value entered = %s", r, cell.c_str()));
            return 0;
        }
        ws.wpLon[r - 1] = *v;
        if (*v > 180 || !(*v >= -180)) {
            row = r;
            return -2;
        }
    }

    for (int r = 1; r <= ws.nWP; ++r) {
        const std::string& cell = ws.cell(colSpeed, r);
        const std::optional<double> v = text::parseFloat(cell);
        if (!v) {
            prompt.show(MessageKind::Error, "Leg Speed Input Error ...",
                        text::format("Invalid Leg Speed #%d value entered = %s", r, cell.c_str()));
            return 0;
        }
        ws.wpSpeed[r - 1] = *v;
        if (*v > 1000 || !(*v >= 0.1)) {
            row = r;
            return -3;
        }
    }

    for (int r = 1; r <= ws.nWP; ++r) {
        // These positive starting values keep a cell that is empty or unreadable from setting off
        // the negative test below.
        double d = 0.001, a = 0.001;
        bool failed = false;
        if (ws.cell(colDelayT, r).empty()) {
            ws.setCell(colDelayT, r, "0");
        } else if (auto v = text::parseFloat(ws.cell(colDelayT, r))) {
            d = *v;
        } else {
            failed = true;
        }
        // After an unreadable delay the altitude is not looked at, and wpAlt keeps what it held
        // before.
        if (!failed) {
            if (ws.cell(colAltitude, r).empty()) {
                ws.setCell(colAltitude, r, "0");
                ws.wpAlt[r - 1] = 0;
            } else if (auto v = text::parseFloat(ws.cell(colAltitude, r))) {
                a = *v;
                ws.wpAlt[r - 1] = a;
            } else {
                failed = true;
            }
        }
        if (failed) warnDelayOrAltitude(ws, r, prompt);
        // A negative number is only warned about, and a negative altitude has already been stored.
        // A negative delay beside an unreadable altitude shows the warning twice.
        if (d < 0 || a < 0) warnDelayOrAltitude(ws, r, prompt);
    }
    return 1;
}

Message rangeErrorMessage(const Worksheet& ws, int status, int row)
{
    // A row outside the table falls back to the first element, which keeps the array index in
    // range; the text still shows the row as given.
    const int i = row >= 1 && row <= waypointRows ? row - 1 : 0;
    switch (status) {
    case -1:
        return {"Latitude Input Error ...",
                text::format("Latitude #%d entered invalid, value = %f", row, ws.wpLat[i])};
    case -2:
        return {"Longitude Input Error ...",
                text::format("Longitude #%d entered invalid, value = %f", row, ws.wpLon[i])};
    case -3:
        return {"Leg Speed Input Error ...",
                text::format("Leg Speed #%d entered invalid, value = %f", row, ws.wpSpeed[i])};
    default:
        return {};
    }
}

}  // namespace korvane::calc
