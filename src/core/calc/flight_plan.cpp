/*
 * Reads the worksheet column by column into a FlightPlan. The latitude pass decides which rows
 * exist, and the later passes walk only those waypoints. A bad latitude, longitude or speed ends
 * the reading at once through the status, while delays, altitudes and start clocks only produce
 * messages and let the run go on. The worksheet is const here, so the "0" fills are recorded in
 * the plan, from which computeLegs and writeResults carry them to the cells.
 */
#include "calc/flight_plan.h"

#include "text.h"

namespace korvane::calc {

using namespace worksheet;

namespace {

// The warning shows the cells as the reading leaves them: an empty cell already filled.
void warnDelayOrAltitude(const Waypoint& w, UserPrompt& prompt)
{
    prompt.show(MessageKind::Warning, "DelayTime or Altitude Input Error ...",
                text::format("WARNING: Invalid DelayTime or Altitude #%d value.\n\n"
                             "DelayTime = %s\nAltitude = %s",
                             w.number, w.delayText.c_str(), w.altitudeText.c_str()));
}

}  // namespace

StartClock parseStartClock(const std::string& cellText)
{
    const text::ClockScan scan = text::scanClock(cellText);
    StartClock clock;
    clock.hours = scan.hours;
    clock.minutes = scan.minutes;
    clock.separator = scan.separator;
    // Both upper limits are inclusive: 24:60 passes, 25:00 and 12:61 do not.
    clock.valid = scan.hours >= 0 && scan.hours <= 24 && scan.minutes >= 0 && scan.minutes <= 60;
    return clock;
}

PlanReading ReadWaypoints(const Worksheet& ws, UserPrompt& prompt)
{
    PlanReading reading;
    std::vector<Waypoint>& wps = reading.plan.waypoints;
    // Range errors are only recorded here; readFlightPlan shows them. The count reached so far
    // stays in the reading, so a bad speed still reports the full number of rows.
    auto reject = [&](int status, int r, double value) {
        reading.status = status;
        reading.row = r;
        reading.badValue = value;
        return reading;
    };

    for (int r = 1; r <= waypointRows; ++r) {
        const std::string& cell = ws.cell(colLat, r);
        if (text::trimBlanksAndControls(cell).empty()) {
            // An empty first row is a valid reading of no waypoints: status stays 1 and count
            // becomes 0. A first row that fails leaves -1 instead, and Calculate then keeps the
            // earlier count.
            if (r == 1) reading.count = 0;
            break;
        }
        const std::optional<double> v = text::parseFloat(cell);
        if (!v) {
            prompt.show(MessageKind::Error, "Latitude Input Error ...",
                        text::format("Invalid Latitude #%d, value entered = %s", r, cell.c_str()));
            reading.status = 0;
            return reading;
        }
        // The negated comparison also rejects NaN, which a plain "< -90" would let through.
        // Exactly -90 and 90 pass.
        if (*v > 90 || !(*v >= -90)) return reject(-1, r, *v);
        Waypoint w;
        w.number = r;
        w.lat = *v;
        w.latText = cell;
        wps.push_back(std::move(w));
        // Raised only after the row has passed, so a bad latitude in row 4 leaves a count of 3.
        reading.count = r;
    }

    // Starts only when every latitude has passed, so a bad latitude in row 5 is reported before a
    // bad longitude in row 2.
    for (Waypoint& w : wps) {
        const std::string& cell = ws.cell(colLon, w.number);
        const std::optional<double> v = text::parseFloat(cell);
        if (!v) {
            prompt.show(MessageKind::Error, "Longitude Input Error ...",
                        text::format("Invalid Longitude #%d, value entered = %s", w.number, cell.c_str()));
            reading.status = 0;
            return reading;
        }
        if (*v > 180 || !(*v >= -180)) return reject(-2, w.number, *v);
        w.lon = *v;
        w.lonText = cell;
    }

    for (Waypoint& w : wps) {
        const std::string& cell = ws.cell(colSpeed, w.number);
        const std::optional<double> v = text::parseFloat(cell);
        if (!v) {
            prompt.show(MessageKind::Error, "Leg Speed Input Error ...",
                        text::format("Invalid Leg Speed #%d value entered = %s", w.number, cell.c_str()));
            reading.status = 0;
            return reading;
        }
        // The lower limit also keeps zero out, since computeLegLoop divides the distance by this
        // speed.
        if (*v > 1000 || !(*v >= 0.1)) return reject(-3, w.number, *v);
        w.speed = *v;
    }

    // Nothing in this pass changes the status, so a bad delay or altitude leaves the reading
    // accepted.
    for (Waypoint& w : wps) {
        w.delayText = ws.cell(colDelayT, w.number);
        w.altitudeText = ws.cell(colAltitude, w.number);
        w.comment = std::string(text::trimBlanksAndControls(ws.cell(colComments, w.number)));
        // Check values: an empty cell counts as a small positive number.
        double d = 0.001, a = 0.001;
        bool failed = false;
        if (w.delayText.empty()) {
            w.delayText = "0";
            w.delayFilled = true;
            // An empty cell gives a delay of zero, unlike a cell that is no number, whose delay
            // stays unset and makes computeLegLoop throw.
            w.delay = 0;
        } else if (auto v = text::parseFloat(w.delayText)) {
            d = *v;
            w.delay = *v;
        } else {
            failed = true;  // the altitude cell of this row is then neither read nor filled
        }
        if (!failed) {
            if (w.altitudeText.empty()) {
                w.altitudeText = "0";
                w.altitudeFilled = true;
            } else if (auto v = text::parseFloat(w.altitudeText)) {
                a = *v;
                w.altitude = a;
            } else {
                failed = true;
            }
        }
        if (failed) warnDelayOrAltitude(w, prompt);
        // A negative value is warned about but kept: a delay of -5 takes 300 s off the leg that
        // ends at this waypoint.
        if (d < 0 || a < 0) warnDelayOrAltitude(w, prompt);
    }
    return reading;
}

Message rangeErrorMessage(const PlanReading& reading)
{
    const int row = reading.row;
    const double value = reading.badValue;
    switch (reading.status) {
    case -1:
        return {"Latitude Input Error ...", text::format("Latitude #%d entered invalid, value = %f", row, value)};
    case -2:
        return {"Longitude Input Error ...", text::format("Longitude #%d entered invalid, value = %f", row, value)};
    case -3:
        return {"Leg Speed Input Error ...", text::format("Leg Speed #%d entered invalid, value = %f", row, value)};
    default:
        return {};
    }
}

PlanReading readFlightPlan(const Worksheet& ws, UserPrompt& prompt)
{
    PlanReading reading = ReadWaypoints(ws, prompt);
    if (reading.status < 0) {
        const Message m = rangeErrorMessage(reading);
        prompt.show(MessageKind::Error, m.caption, m.text);
    }
    // For status 0 the message was already shown during the reading. The clocks are left unread,
    // as no legs will be computed.
    if (reading.status != 1) return reading;

    FlightPlan& plan = reading.plan;
    // Calculate has cleared the mark before calling this, and puts the worksheet's own notation
    // into the plan afterwards.
    plan.degMinNotation = ws.degMinNotation();
    plan.localStart = parseStartClock(ws.cell(colLocalT, 1));
    if (!plan.localStart.valid) {
        prompt.show(MessageKind::Error, "Local Time Initial Value Error ...",
                    text::format("Local Time (hh:mm) on line 1 is invalid, value entered = "
                                 "%2d%c%2d\n\nLocal Time data conversion is NOT done.",
                                 plan.localStart.hours, plan.localStart.separator, plan.localStart.minutes));
        // Zeroed only after the message, which shows the rejected numbers. The status stays 1, so
        // the legs are still computed, counting from 00:00.
        plan.localStart.hours = plan.localStart.minutes = 0;
    }
    // Becomes the first of the profile's local time labels, so it keeps the typed form; the UTC
    // start has no such label.
    plan.localStartText = plan.localStart.valid ? ws.cell(colLocalT, 1) : "00:00";
    plan.utcStart = parseStartClock(ws.cell(colUTC, 1));
    if (!plan.utcStart.valid) {
        prompt.show(MessageKind::Error, "UTC Time Initial Value Error ...",
                    text::format("UTC Time (hh:mm) on line 1 is invalid, value entered = "
                                 "%2d%c%2d\n\nUTC Time data conversion is NOT done.",
                                 plan.utcStart.hours, plan.utcStart.separator, plan.utcStart.minutes));
        plan.utcStart.hours = plan.utcStart.minutes = 0;
    }
    return reading;
}

}  // namespace korvane::calc
