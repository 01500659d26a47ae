#include "calc/calculate.h"

#include <cmath>
#include <utility>

#include "calc/notation.h"
#include "earth.h"
#include "text.h"

namespace korvane::calc {

using namespace worksheet;

namespace {

constexpr double degToRad = 3.14159265358979323846 / 180.0;
constexpr double kmPerNm = 1.852;
constexpr double msPerKnot = 0.51444;
constexpr double metresPerKft = 304.8;

// Beyond this a time has no meaning as a flight plan and would overflow the day arithmetic.
constexpr double maxSeconds = 1e15;

// The leg loop: leg k goes from waypoint k to k+1 and fills row k+1. Texts are written into
// `rows` as they are computed, so a stop leaves exactly the cells computed before it.
void computeLegLoop(const FlightPlan& plan, Legs& out)
{
    const std::vector<Waypoint>& wps = plan.waypoints;
    ProfileTimeline& timeline = out.timeline;
    double cumDist = 0, cumTime = 0;
    for (size_t k = 1; k < wps.size(); ++k) {
        const Waypoint &from = wps[k - 1], &to = wps[k];
        RowResults& row = out.rows[k];
        Leg leg;
        leg.distanceKm = legDistanceKm(from.lat, from.lon, to.lat, to.lon);
        row.distKm = text::format("%.2f", leg.distanceKm);
        row.distNm = text::format("%.2f", leg.distanceKm / kmPerNm);

        if (!to.delay) throw text::ConversionError(to.delayText);
        leg.seconds = *to.delay * 60 + leg.distanceKm / from.speed * 1000;
        const TimeText legTime = timeText(leg.seconds, out.legDay);
        row.legT = legTime.text;
        timeline.legTimeLabels += "," + legTime.text;

        cumDist += leg.distanceKm;
        cumTime += leg.seconds;
        leg.cumDistanceKm = cumDist;
        leg.cumSeconds = cumTime;
        timeline.cumSeconds[k] = cumTime;
        row.cumDistKm = text::format("%.2f", cumDist);
        row.cumDistNm = text::format("%.2f", cumDist / kmPerNm);
        out.legs.push_back(leg);

        const TimeText cum = timeText(cumTime, out.cumDay);
        row.cumLegT = cum.text;
        timeline.cumTimeLabels += "," + cum.text;

        // A clock is the start clock plus the cumulative time, with a single carry of the minutes.
        auto clockAt = [&](const StartClock& start, bool& daySwitch) {
            long long hours = start.hours + cum.hours;
            long long minutes = start.minutes + cum.minutes;
            if (minutes > 59) {
                minutes -= 60;
                hours += 1;
            }
            return clockText(hours, minutes, daySwitch);
        };
        row.localT = clockAt(plan.localStart, out.localDay);
        timeline.localTimeLabels += "," + row.localT;
        row.utc = clockAt(plan.utcStart, out.utcDay);
    }
}

// The latitude and longitude texts of every waypoint row, to be given back after a run that
// was rejected.
using CoordinateTexts = std::vector<std::pair<std::string, std::string>>;

CoordinateTexts coordinateTexts(const Worksheet& ws)
{
    CoordinateTexts texts;
    for (int r = 1; r <= waypointRows; ++r) texts.emplace_back(ws.cell(colLat, r), ws.cell(colLon, r));
    return texts;
}

void restoreCoordinates(Worksheet& ws, const CoordinateTexts& texts)
{
    for (int r = 1; r <= waypointRows; ++r) {
        ws.setCell(colLat, r, texts[static_cast<size_t>(r) - 1].first);
        ws.setCell(colLon, r, texts[static_cast<size_t>(r) - 1].second);
    }
}

// Turns the worksheet into decimal degrees for reading. A degrees-minutes worksheet is first
// toggled as the menu command does (rows 1 to the last count); then every latitude and
// longitude that still holds the "_" of that notation, in the rows the reading will take (those
// before the first empty latitude), is converted the same way. The check mark is cleared.
//
// A text that is neither a degrees-minutes text nor a number (a typo such as "3O.5" or
// "+37_3O.5") stays as typed, so that the reading rejects it with its message instead of taking
// the number it begins with.
bool readableCoordinate(const std::string& cell)
{
    const size_t sep = cell.find('_');
    if (sep == std::string::npos) return text::parseFloat(cell).has_value();
    const std::string_view degrees = std::string_view(cell).substr(0, sep);
    const std::string_view minutes = std::string_view(cell).substr(sep + 1);
    return minutes.find('_') == std::string_view::npos && text::parseFloat(degrees) && text::parseFloat(minutes);
}

void toDecimal(Worksheet& ws, int c, int r)
{
    const std::string& cell = ws.cell(c, r);
    if (readableCoordinate(cell)) ws.setCell(c, r, decimalCellText(cell));
}

void toDecimalForReading(Worksheet& ws)
{
    if (ws.degMinNotation()) {
        // As the menu command toggles, but for the texts that are no coordinate.
        for (int r = 1; r <= ws.waypointCount(); ++r)
            for (int c = colLat; c <= colLon; ++c)
                if (!ws.cell(c, r).empty()) toDecimal(ws, c, r);
    }
    for (int r = 1; r <= waypointRows; ++r) {
        if (text::trimBlanksAndControls(ws.cell(colLat, r)).empty()) break;
        for (int c = colLat; c <= colLon; ++c)
            if (ws.cell(c, r).find('_') != std::string::npos) toDecimal(ws, c, r);
    }
    ws.setDegMinNotation(false);
}

}  // namespace

double legDistanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 * degToRad, phi2 = lat2 * degToRad;
    const double dPhi = (lat2 - lat1) * degToRad;
    const double dLambda = (lon2 - lon1) * degToRad;
    const double s1 = std::sin(dPhi / 2), s2 = std::sin(dLambda / 2);
    const double a = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    return earth::flightRadiusKm * c;
}

std::string clockText(long long hours, long long minutes, bool& daySwitch)
{
    if (hours >= 24) {
        daySwitch = true;
        return text::format("%lld %02lld:%02lld", hours / 24, hours % 24, minutes);
    }
    return text::format(daySwitch ? "0 %02lld:%02lld" : "%02lld:%02lld", hours, minutes);
}

TimeText timeText(double seconds, bool& daySwitch)
{
    if (!(std::fabs(seconds) < maxSeconds))
        throw text::RangeError(text::format("Time value out of range: %g s", seconds));
    TimeText t;
    const double h = std::trunc(std::trunc(seconds) / 3600.0);
    // (T - 3600 h) is exact, so a whole number of minutes gives exactly that number.
    const double m = std::ceil((seconds - h * 3600.0) / 60.0);
    t.hours = static_cast<long long>(h);
    t.minutes = static_cast<long long>(m);
    t.text = clockText(t.hours, t.minutes, daySwitch);
    return t;
}

Legs computeLegs(const FlightPlan& plan)
{
    Legs out;
    const std::vector<Waypoint>& wps = plan.waypoints;
    out.rows.resize(wps.size());
    for (size_t i = 0; i < wps.size(); ++i) {
        if (wps[i].delayFilled) out.rows[i].delay = "0";
        if (wps[i].altitudeFilled) out.rows[i].altitude = "0";
    }
    ProfileTimeline& timeline = out.timeline;
    timeline.localTimeLabels = plan.localStartText;
    timeline.legTimeLabels = "00:00";
    timeline.cumTimeLabels = "00:00";
    timeline.pointCount = plan.count();

    try {
        computeLegLoop(plan, out);
    } catch (const text::ConversionError&) {
        out.stopped = std::current_exception();
        return out;
    } catch (const text::RangeError&) {
        out.stopped = std::current_exception();
        return out;
    }

    for (size_t i = 0; i < wps.size(); ++i) {
        out.rows[i].speedKt = text::format("%.0f", wps[i].speed / msPerKnot);
        out.rows[i].altitudeKft = text::format("%.3f", wps[i].altitude / metresPerKft);
        timeline.altKft[i] = wps[i].altitude / metresPerKft;
    }

    // Row 1: zero distances and times, whatever the count (also with no waypoint at all).
    if (out.rows.empty()) out.rows.resize(1);
    RowResults& first = out.rows[0];
    first.distKm = first.cumDistKm = first.distNm = first.cumDistNm = "0";
    first.cumLegT = out.cumDay ? "0 00:00" : "00:00";
    first.legT = out.legDay ? "0 00:00" : "00:00";

    // Rows written before a day switch came on get the "d hh:mm" form too. The profile's
    // labels keep the texts as first written.
    for (size_t i = 1; i < out.rows.size(); ++i) {
        RowResults& row = out.rows[i];
        for (auto [text, on] : {std::pair{&row.cumLegT, out.cumDay}, std::pair{&row.utc, out.utcDay},
                                std::pair{&row.localT, out.localDay}, std::pair{&row.legT, out.legDay}})
            if (on && text->size() < 6) text->insert(0, "0 ");
    }
    return out;
}

void writeResults(Worksheet& ws, const Legs& legs)
{
    auto put = [&](int col, int row, const std::string& text) {
        if (!text.empty()) ws.setCell(col, row, text);
    };
    for (size_t i = 0; i < legs.rows.size() && i < static_cast<size_t>(waypointRows); ++i) {
        const RowResults& r = legs.rows[i];
        const int row = static_cast<int>(i) + 1;
        put(colDelayT, row, r.delay);
        put(colAltitude, row, r.altitude);
        put(colCumLegT, row, r.cumLegT);
        put(colUTC, row, r.utc);
        put(colLocalT, row, r.localT);
        put(colLegT, row, r.legT);
        put(colDistKm, row, r.distKm);
        put(colCumDistKm, row, r.cumDistKm);
        put(colDistNm, row, r.distNm);
        put(colCumDistNm, row, r.cumDistNm);
        put(colSpeedKt, row, r.speedKt);
        put(colAltitudeKft, row, r.altitudeKft);
    }
    if (!legs.complete()) return;
    ws.setCell(colCumLegT, 0, legs.cumDay ? "CumLegT(d hh:mm)" : "CumLegT(hh:mm)");
    ws.setCell(colUTC, 0, legs.utcDay ? "UTC(d hh:mm)" : "UTC(hh:mm)");
    ws.setCell(colLocalT, 0, legs.localDay ? "LocalT(d hh:mm)" : "LocalT(hh:mm)");
    ws.setCell(colLegT, 0, legs.legDay ? "LegT(d hh:mm)" : "LegT(hh:mm)");
}

CalcResult Calculate(Worksheet& ws, UserPrompt& prompt)
{
    CalcResult result;

    // The check mark says what the cells hold: degrees-minutes when row 1's latitude does.
    const bool convertedNotation = cellsInDegMinNotation(ws);
    ws.setDegMinNotation(convertedNotation);
    const CoordinateTexts typed = coordinateTexts(ws);
    toDecimalForReading(ws);

    ClearWorksheet(ws, false);

    PlanReading reading = readFlightPlan(ws, prompt);
    result.readStatus = reading.status;
    if (reading.count >= 0) ws.setWaypointCount(reading.count);
    result.plan = std::move(reading.plan);
    // The plan describes the flight as the worksheet shows it after the run.
    result.plan.degMinNotation = convertedNotation;

    if (result.readStatus != 1) {
        // Rejected: the coordinates stand as they were typed, in the notation the mark names.
        restoreCoordinates(ws, typed);
        ws.setDegMinNotation(convertedNotation);
        return result;
    }
    result.legs = computeLegs(result.plan);
    writeResults(ws, result.legs);
    if (result.legs.stopped) std::rethrow_exception(result.legs.stopped);
    result.validated = true;

    if (convertedNotation) toggleNotation(ws);
    return result;
}

}  // namespace korvane::calc
