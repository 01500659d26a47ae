#include "calc/calculate.h"

#include <cmath>

#include "calc/notation.h"
#include "calc/read_waypoints.h"
#include "text.h"

namespace korvane::calc {

using namespace worksheet;

namespace {

constexpr double earthRadiusKm = 6367.0;
constexpr double degToRad = 3.14159265358979323846 / 180.0;
constexpr double kmPerNm = 1.852;
constexpr double msPerKnot = 0.51444;
constexpr double metresPerKft = 304.8;

// Beyond this a time has no meaning as a flight plan and would overflow the day arithmetic.
constexpr double maxSeconds = 1e15;

}  // namespace

double legDistanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double phi1 = lat1 * degToRad, phi2 = lat2 * degToRad;
    const double dPhi = (lat2 - lat1) * degToRad;
    const double dLambda = (lon2 - lon1) * degToRad;
    const double s1 = std::sin(dPhi / 2), s2 = std::sin(dLambda / 2);
    const double a = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
    const double c = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    return earthRadiusKm * c;
}

StartClock parseStartClock(const std::string& cellText)
{
    const text::ClockScan scan = text::scanClock(cellText);
    StartClock clock;
    clock.hours = scan.hours;
    clock.minutes = scan.minutes;
    clock.separator = scan.separator;
    clock.valid = scan.hours >= 0 && scan.hours <= 24 && scan.minutes >= 0 && scan.minutes <= 60;
    return clock;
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

CalcResult Calculate(Worksheet& ws, ProfileTimeline& timeline, UserPrompt& prompt)
{
    CalcResult result;

    if (ws.cell(colLat, 1).find('_') != std::string::npos) ws.degMinNotation = true;
    const bool convertedNotation = ws.degMinNotation;
    if (convertedNotation) toggleNotation(ws);

    ClearWorksheet(ws, false);
    timeline.localTimeLabels.clear();
    timeline.legTimeLabels.clear();
    timeline.cumTimeLabels.clear();

    int row = 0;
    result.readStatus = ReadWaypoints(ws, row, prompt);
    if (result.readStatus < 0) {
        const Message m = rangeErrorMessage(ws, result.readStatus, row);
        prompt.show(MessageKind::Error, m.caption, m.text);
    }

    if (result.readStatus == 1) {
        StartClock local = parseStartClock(ws.cell(colLocalT, 1));
        if (!local.valid) {
            prompt.show(MessageKind::Error, "Local Time Initial Value Error ...",
                        text::format("Local Time (hh:mm) on line 1 is invalid, value entered = "
                                     "%2d%c%2d\n\nLocal Time data conversion is NOT done.",
                                     local.hours, local.separator, local.minutes));
            local.hours = local.minutes = 0;
        }
        timeline.localTimeLabels = local.valid ? ws.cell(colLocalT, 1) : "00:00";
        StartClock utc = parseStartClock(ws.cell(colUTC, 1));
        if (!utc.valid) {
            prompt.show(MessageKind::Error, "UTC Time Initial Value Error ...",
                        text::format("UTC Time (hh:mm) on line 1 is invalid, value entered = "
                                     "%2d%c%2d\n\nUTC Time data conversion is NOT done.",
                                     utc.hours, utc.separator, utc.minutes));
            utc.hours = utc.minutes = 0;
        }
        timeline.legTimeLabels = "00:00";
        timeline.cumTimeLabels = "00:00";
        timeline.cumSeconds[0] = 0;

        bool cumDay = false, utcDay = false, localDay = false, legDay = false;
        double cumDist = 0, cumTime = 0;

        for (int k = 1; k <= ws.nWP - 1; ++k) {
            const int r = k + 1;
            const double dist = legDistanceKm(ws.wpLat[k - 1], ws.wpLon[k - 1], ws.wpLat[k], ws.wpLon[k]);
            ws.legDist[k - 1] = dist;
            ws.setCell(colDistKm, r, text::format("%.2f", dist));
            ws.setCell(colDistNm, r, text::format("%.2f", dist / kmPerNm));

            const double legSeconds = text::strToFloat(ws.cell(colDelayT, r)) * 60 +
                                      dist / ws.wpSpeed[k - 1] * 1000;
            const TimeText leg = timeText(legSeconds, legDay);
            ws.setCell(colLegT, r, leg.text);
            timeline.legTimeLabels += "," + leg.text;

            cumDist += dist;
            cumTime += legSeconds;
            timeline.cumSeconds[k] = cumTime;
            ws.setCell(colDistKm + 1, r, text::format("%.2f", cumDist));
            ws.setCell(colDistNm + 1, r, text::format("%.2f", cumDist / kmPerNm));

            const TimeText cum = timeText(cumTime, cumDay);
            ws.setCell(colCumLegT, r, cum.text);
            timeline.cumTimeLabels += "," + cum.text;

            auto clockAt = [&](const StartClock& start, bool& daySwitch) {
                long long hours = start.hours + cum.hours;
                long long minutes = start.minutes + cum.minutes;
                if (minutes > 59) {
                    minutes -= 60;
                    hours += 1;
                }
                return clockText(hours, minutes, daySwitch);
            };
            const std::string localText = clockAt(local, localDay);
            ws.setCell(colLocalT, r, localText);
            timeline.localTimeLabels += "," + localText;
            ws.setCell(colUTC, r, clockAt(utc, utcDay));
        }

        for (int i = 0; i < ws.nWP; ++i) {
            ws.setCell(colSpeedKt, i + 1, text::format("%.0f", ws.wpSpeed[i] / msPerKnot));
            ws.setCell(colAltitudeKft, i + 1, text::format("%.3f", ws.wpAlt[i] / metresPerKft));
            timeline.altKft[i] = ws.wpAlt[i] / metresPerKft;
        }

        result.validated = true;

        for (int c : {colDistKm, colDistKm + 1, colDistNm, colDistNm + 1}) ws.setCell(c, 1, "0");
        ws.setCell(colCumLegT, 1, cumDay ? "0 00:00" : "00:00");
        ws.setCell(colLegT, 1, legDay ? "0 00:00" : "00:00");

        ws.setCell(colCumLegT, 0, cumDay ? "CumLegT(d hh:mm)" : "CumLegT(hh:mm)");
        ws.setCell(colUTC, 0, utcDay ? "UTC(d hh:mm)" : "UTC(hh:mm)");
        ws.setCell(colLocalT, 0, localDay ? "LocalT(d hh:mm)" : "LocalT(hh:mm)");
        ws.setCell(colLegT, 0, legDay ? "LegT(d hh:mm)" : "LegT(hh:mm)");

        const std::pair<int, bool> dayColumns[] = {
            {colCumLegT, cumDay}, {colUTC, utcDay}, {colLocalT, localDay}, {colLegT, legDay}};
        for (int r = 2; r <= ws.nWP; ++r)
            for (const auto& [col, on] : dayColumns)
                if (on && ws.cell(col, r).size() < 6) ws.setCell(col, r, "0 " + ws.cell(col, r));
    }

    ws.calcCurrent = true;
    if (convertedNotation) toggleNotation(ws);
    return result;
}

}  // namespace korvane::calc
