/*
 * Checks the steps that turn a calculated plan into UTC instants, held as seconds since 1970. The
 * flight date comes from the worksheet, which stores it in the header line of its file, and the
 * start clock from the UTC cell of row 1. timedFlight joins both with the result of Calculate,
 * which must have run first, and returns either arrival and departure times or a problem message.
 * From those times aircraftAt gives a position at an instant, and trackSamples a strictly growing
 * series of instants with positions.
 */
#include "calc/flight_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "test_support.h"
#include "text.h"
#include "utc.h"
#include "worksheet/worksheet_file.h"

namespace korvane {
namespace {

using namespace worksheet;
using testing::RecordingPrompt;
using testing::sheetWithRows;

// The form is strict: four, two and two digits with hyphens and nothing after them. 2000 is a leap
// year but 1900 is not, and the year 0999 is refused although it has four digits.
TEST(UtcDate, ParsesOnlyDatesThatExist)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2012-08-15", true},  {"2012-02-29", true},  {"2000-02-29", true},   {"1900-02-29", false},
        {"2011-02-29", false}, {"2012-04-31", false}, {"2012-13-01", false},  {"2012-00-10", false},
        {"2012-8-15", false},  {"20120815", false},   {"2012-08-15 ", false}, {"", false},
        {"2012/08/15", false}, {"0999-01-01", false}, {"2012-08-1x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utc::parseIsoDate(c.text).has_value(), c.valid);
    }
    EXPECT_EQ(utc::isoDateText(*utc::parseIsoDate("2012-08-15")), "2012-08-15");
    EXPECT_EQ(utc::parseCompactDate("20120815"), utc::parseIsoDate("2012-08-15"));
}

TEST(UtcDate, DaysAndInstantsAgainstKnownValues)
{
    EXPECT_EQ(utc::daysFromCivil({1970, 1, 1}), 0);
    // 30 years of 365 days make 10950, the leap days of 1972 to 1996 add 7, and January and
    // February 2000 add 31 + 29: 11017.
    EXPECT_EQ(utc::daysFromCivil({2000, 3, 1}), 11017);
    EXPECT_EQ(utc::midnight({2012, 8, 15}), 1344988800.0);
    // The range reaches about 2190 years to either side of 1970, so negative day numbers are
    // covered. The step of 997 is prime, which spreads the days tried over months and leap cycles.
    for (long long d = -800000; d < 800000; d += 997) EXPECT_EQ(utc::daysFromCivil(utc::civilFromDays(d)), d);
    EXPECT_EQ(utc::isoInstantText(1344988800.0 + 14 * 3600 + 7 * 60), "2012-08-15T14:07:00Z");
    // Rounding must come before the split into date and clock: 86399.6 s becomes 86400, which is
    // the next day and not 23:59:60.
    EXPECT_EQ(utc::isoInstantText(1344988800.0 + 86399.6), "2012-08-16T00:00:00Z");  // rounded to the second
    EXPECT_EQ(utc::clockText(1344988800.0 + 3723.4), "01:02:03");
    EXPECT_EQ(*utc::instantFromFov("20120815", "12:00:00"), 1344988800.0 + 43200);
    // Seven digits are no compact date, and this clock needs its seconds, unlike the start clock
    // in the worksheet, where 13:30 will do.
    EXPECT_FALSE(utc::instantFromFov("2012081", "12:00:00"));
    EXPECT_FALSE(utc::instantFromFov("20120815", "12:00"));
}

TEST(FlightDateFile, HeaderCarriesTheDateOnlyWhenSet)
{
    Worksheet ws = sheetWithRows({{"37.5", "-76.5", "160"}});
    const std::string without = worksheetFileText(ws);
    EXPECT_EQ(without.find("FlightDate"), std::string::npos);

    ws.flightDate = utc::parseIsoDate("2012-08-15");
    const std::string with = worksheetFileText(ws);
    // The date is added at the end of the first line and the rest of the file stays byte for byte
    // the same, so a worksheet without a date is written without a trace of it.
    EXPECT_EQ(with.substr(0, with.find("\r\n")), without.substr(0, without.find("\r\n")) + ", FlightDate=2012-08-15");
    EXPECT_EQ(with.substr(with.find("\r\n")), without.substr(without.find("\r\n")));

    Worksheet back;
    std::istringstream in(with);
    readWorksheet(back, in);
    ASSERT_TRUE(back.flightDate);
    EXPECT_EQ(utc::isoDateText(*back.flightDate), "2012-08-15");
    EXPECT_EQ(back.cell(colLat, 1), "37.5");
    // Writing what was just read must give the same text again, or a file would change by being
    // opened and saved.
    EXPECT_EQ(worksheetFileText(back), with);
}

TEST(FlightDateFile, ReadingTakesTheDateFromTheHeaderOnly)
{
    // A date that is impossible or empty reads as no date. It is found at the start of the line as
    // well as at its end, and a tab ends it.
    const struct {
        const char* header;
        const char* date;  // nullptr: none
    } cases[] = {
        {"Lat(+-90), Comments, FlightDate=2012-08-15", "2012-08-15"},
        {"Lat(+-90), Comments", nullptr},
        {"Lat(+-90), Comments, FlightDate=2012-02-30", nullptr},
        {"Lat(+-90), Comments, FlightDate=", nullptr},
        {"FlightDate=2020-01-02\tWhatever", "2020-01-02"},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        Worksheet ws;
        ws.flightDate = utc::parseIsoDate("1999-09-09");  // a date set before opening does not stay
        // The second data row carries a date in one of its cells, to show that the search stops
        // after the header; both rows still count as waypoints.
        std::istringstream in(std::string(c.header) + "\r\n1, 2, 3\r\n2, FlightDate=2012-08-15, 3\r\n");
        readWorksheet(ws, in);
        EXPECT_EQ(ws.flightDate.has_value(), c.date != nullptr);
        // EXPECT does not leave the test, so the optional is checked again before it is
        // dereferenced.
        if (c.date && ws.flightDate) {
            EXPECT_EQ(utc::isoDateText(*ws.flightDate), c.date);
        }
        EXPECT_EQ(ws.waypointCount(), 2);
    }
}

// The flight of the examples: (0,-1) to (0,1) along meridian 0 at 100 m/s, 10 minutes held at
// the second waypoint, then on to (1,1).
struct Calculated {
    Worksheet ws;
    calc::CalcResult calculated;
    calc::FlightTimes flight;
};

// Enters the start clock, calculates and sets the date only afterwards: Calculate does without it,
// timedFlight does not. A flight that gets no times fails the test here and leaves the field
// flight as it was constructed.
Calculated calculatedFlight(const char* utcStart, const std::vector<std::vector<std::string>>& rows)
{
    Calculated f;
    f.ws = sheetWithRows(rows);
    f.ws.setCell(colUTC, 1, utcStart);
    RecordingPrompt prompt;
    f.calculated = calc::Calculate(f.ws, prompt);
    f.ws.flightDate = utc::parseIsoDate("2012-08-15");
    const calc::TimedFlight timed = calc::timedFlight(f.ws, f.calculated);
    EXPECT_TRUE(timed.flight) << timed.problem.text;
    if (timed.flight) f.flight = *timed.flight;
    return f;
}

TEST(FlightTimes, WaypointTimesHoldAndMotion)
{
    const Calculated f = calculatedFlight(
        "14:00", {{"-1", "0", "100", "0", "1000"}, {"1", "0", "100", "10", "3000"}, {"1", "1", "100", "0", "3000"}});
    const double start = utc::midnight({2012, 8, 15}) + 14 * 3600;
    const double legKm = calc::legDistanceKm(-1, 0, 1, 0);  // 222.26 km
    ASSERT_EQ(f.flight.waypoints.size(), 3u);
    EXPECT_EQ(f.flight.waypoints[0].depart, start);
    // At 100 m/s a kilometre takes 10 s, hence legKm * 10. Doubles near 1.3e9 lie about 2.4e-7
    // apart, so a tolerance of 1e-6 allows only a few rounding steps.
    EXPECT_NEAR(f.flight.waypoints[1].arrive, start + legKm * 10, 1e-6);
    EXPECT_NEAR(f.flight.waypoints[1].depart, start + legKm * 10 + 600, 1e-6);  // the 10 minutes held there
    // cumSeconds includes the hold at its waypoint, so it is compared with the departure, not the
    // arrival; as texts the two need to agree only to the second.
    EXPECT_EQ(utc::isoInstantText(f.flight.waypoints[1].depart),
              utc::isoInstantText(start + f.calculated.legs.timeline.cumSeconds[1]));

    // Halfway through the first leg: the equator, the mean altitude.
    const calc::AircraftState mid = calc::aircraftAt(f.flight, start + legKm * 5);
    EXPECT_NEAR(mid.lat, 0, 1e-9);
    EXPECT_NEAR(mid.lon, 0, 1e-9);
    EXPECT_NEAR(mid.altM, 2000, 1e-6);
    // While holding, and before the start and after the end.
    const calc::AircraftState hold = calc::aircraftAt(f.flight, start + legKm * 10 + 300);
    // 300 s after the arrival is the middle of the 600 s hold, so the position is still that of
    // waypoint 2.
    EXPECT_DOUBLE_EQ(hold.lat, 1);
    EXPECT_DOUBLE_EQ(hold.lon, 0);
    // Outside the flight the position stays at the nearer end: latitude -1 before the start,
    // longitude 1 after the last waypoint.
    EXPECT_DOUBLE_EQ(calc::aircraftAt(f.flight, start - 1000).lat, -1);
    EXPECT_DOUBLE_EQ(calc::aircraftAt(f.flight, f.flight.end() + 1000).lon, 1);
}

// The minute steps start anew at each arrival. The flight of some 2222 s holds 37 of them; the
// hold of 600 s holds ten, but the tenth is the departure itself, so only nine lie between.
TEST(FlightTimes, SamplesAtEveryWaypointAndEveryMinuteBetween)
{
    const Calculated f = calculatedFlight("14:00", {{"-1", "0", "100"}, {"1", "0", "100", "10"}});
    const std::vector<calc::TrackSample> samples = calc::trackSamples(f.flight);
    const double start = f.flight.start(), arrive = f.flight.waypoints[1].arrive, end = f.flight.end();
    ASSERT_GE(samples.size(), 3u);
    EXPECT_EQ(samples.front().t, start);
    EXPECT_EQ(samples.back().t, end);
    bool sawArrival = false;
    for (size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].t, samples[i - 1].t);
        EXPECT_LE(samples[i].t - samples[i - 1].t, 60.0 + 1e-9);
        // The comparison is exact on purpose: the arrival itself must be among the samples, not a
        // minute's step close to it.
        sawArrival = sawArrival || samples[i].t == arrive;
        if (samples[i].t >= arrive) {
            EXPECT_DOUBLE_EQ(samples[i].at.lat, 1);  // holding at waypoint 2
        }
    }
    EXPECT_TRUE(sawArrival);
    // 2222.6 s of flying and 600 s of holding: 37 + 10 steps and the three waypoint instants.
    EXPECT_EQ(samples.size(), 1u + 37 + 1 + 9 + 1);
}

TEST(FlightTimes, NeedsADateAndAUtcStartClock)
{
    Worksheet ws = sheetWithRows({{"1", "2", "100"}});
    // No date has been set yet, and the worksheet has no start clock either; the message has to
    // name the date.
    ASSERT_TRUE(calc::flightTimesProblem(ws));
    EXPECT_NE(calc::flightTimesProblem(ws)->text.find("No flight date"), std::string::npos);
    ws.flightDate = utc::parseIsoDate("2012-08-15");
    // A blank before the clock, minutes of 60 and single digits are accepted. An hour of 25, text
    // before the clock, an empty cell and the placeholder text are not.
    const struct {
        const char* cell;
        bool ok;
    } cases[] = {{"Enter_initial_value_here", false},
                 {"", false},
                 {"25:00", false},
                 {"13:30", true},
                 {" 08:60", true},
                 {"0:0", true},
                 {"x12:00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        ws.setCell(colUTC, 1, c.cell);
        // The function returns an empty optional when there is no problem, hence the negation.
        EXPECT_EQ(!calc::flightTimesProblem(ws), c.ok);
    }
}

TEST(FlightTimes, ARejectedWorksheetHasNoTimes)
{
    // Latitude 95 makes the reading fail in row 2. Date and clock are valid, so the rejected plan
    // is the only reason for having no times.
    Worksheet ws = sheetWithRows({{"1", "2", "100"}, {"95", "2", "100"}});
    ws.flightDate = utc::parseIsoDate("2012-08-15");
    ws.setCell(colUTC, 1, "12:00");
    RecordingPrompt prompt;
    const calc::TimedFlight timed = calc::timedFlight(ws, calc::Calculate(ws, prompt));
    EXPECT_FALSE(timed.flight);
    EXPECT_EQ(timed.problem.caption, calc::flightTimesCaption);
}

// A negative delay is only warned about by Calculate; in time it would make the aircraft leave
// a waypoint before it arrives, so the flight gets no times and a message naming the waypoint.
TEST(FlightTimes, ANegativeDelayHasNoTimes)
{
    Worksheet ws = sheetWithRows({{"1", "2", "100"}, {"1.5", "2", "100", "-5"}, {"2", "2", "100", "0"}});
    ws.flightDate = utc::parseIsoDate("2012-08-15");
    ws.setCell(colUTC, 1, "12:00");
    RecordingPrompt prompt;
    const calc::CalcResult result = calc::Calculate(ws, prompt);
    // Without this the missing times could come from a plan that Calculate had rejected, and the
    // check of the delay would go untested.
    ASSERT_TRUE(result.validated);
    const calc::TimedFlight timed = calc::timedFlight(ws, result);
    EXPECT_FALSE(timed.flight);
    EXPECT_EQ(timed.problem.caption, calc::flightTimesCaption);
    EXPECT_NE(timed.problem.text.find("WP 2"), std::string::npos) << timed.problem.text;

    // With only the sign and so the delay corrected, the same flight gets its times. Calculate has
    // to run again because the earlier result was made with -5.
    ws.setCell(colDelayT, 2, "5");
    EXPECT_TRUE(calc::timedFlight(ws, calc::Calculate(ws, prompt)).flight);
}

TEST(FlightTimes, GreatCirclePointsOnKnownCircles)
{
    double lat, lon;
    // The arguments are the start's latitude and longitude, the end's, and the fraction of the
    // way: half of 90 degrees along the equator is longitude 45.
    calc::greatCirclePoint(0, 0, 0, 90, 0.5, lat, lon);
    EXPECT_NEAR(lat, 0, 1e-12);
    EXPECT_NEAR(lon, 45, 1e-12);
    calc::greatCirclePoint(0, -10, 0, 10, 0.25, lat, lon);
    EXPECT_NEAR(lon, -5, 1e-12);
    // Over the pole: from (80, 0) to (80, 180) the middle is the pole.
    calc::greatCirclePoint(80, 0, 80, 180, 0.5, lat, lon);
    // The longitude is not checked here, since at the pole every longitude is the same point.
    EXPECT_NEAR(lat, 90, 1e-9);
    calc::greatCirclePoint(10, 20, 10, 20, 0.7, lat, lon);
    // Equal points have an angle of zero between them, and the usual interpolation divides by its
    // sine. The exact comparison asks for the point itself, not one near it.
    EXPECT_EQ(lat, 10);
    EXPECT_EQ(lon, 20);
}

TEST(FlightTimes, AWaypointWithoutDelayIsOneInstant)
{
    // Many legs without a delay and one with: the aircraft holds only where the delay is.
    std::vector<std::vector<std::string>> rows;
    // The latitude grows with each row, so no leg has zero length, and the uneven distances and
    // speed give arrivals with fractions of a second, where a rounding difference between arrival
    // and departure would show.
    for (int i = 0; i < 40; ++i)
        rows.push_back({text::format("%.3f", 0.37 * i), text::format("%.3f", 0.91 * (i % 7)), "123.4",
                        i == 20 ? "7.5" : ""});
    const Calculated f = calculatedFlight("23:17", rows);
    ASSERT_EQ(f.flight.waypoints.size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const calc::TimedWaypoint& w = f.flight.waypoints[i];
        // Exact equality: 7.5 minutes are 450 s, and without a delay the departure must be the
        // very same number as the arrival.
        EXPECT_EQ(w.depart - w.arrive, i == 20 ? 450.0 : 0.0);
    }
    // One sample per waypoint without a delay, two where it holds; the instants only grow.
    const std::vector<calc::TrackSample> samples = calc::trackSamples(f.flight);
    size_t atWaypoints = 0;
    for (size_t i = 1; i < samples.size(); ++i) EXPECT_GT(samples[i].t, samples[i - 1].t) << i;
    for (const calc::TrackSample& s : samples)
        for (const calc::TimedWaypoint& w : f.flight.waypoints)
            if (s.t == w.arrive || s.t == w.depart) ++atWaypoints;
    // 39 waypoints give one sample each and the one with the delay gives two. A departure off by a
    // rounding error would add a sample and raise the count.
    EXPECT_EQ(atWaypoints, 41u);
}

TEST(FlightTimes, ZeroLengthLegsAndOneWaypointGiveEachInstantOnce)
{
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        size_t samples;
    } cases[] = {
        {"one waypoint", {{"10", "20", "100"}}, 1},
        // The same point twice without a delay, then held there for two minutes.
        {"zero-length legs", {{"0", "0", "100"}, {"0", "0.1", "100"}, {"0", "0.1", "100"}, {"0", "0.1", "100", "2"}},
         1 + 1 + 1 + 1 + 1},  // the start, a minute on, the arrival after 111 s, a minute held, the departure
        {"a flight of one point thrice", {{"5", "5", "100"}, {"5", "5", "100"}, {"5", "5", "100"}}, 1},
    };
    // Waypoints that follow each other without distance or delay share one instant, which must
    // appear once: the strict growth rules out repeats, the count rules out losses.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Calculated f = calculatedFlight("12:00", c.rows);
        const std::vector<calc::TrackSample> samples = calc::trackSamples(f.flight);
        for (size_t i = 1; i < samples.size(); ++i) EXPECT_GT(samples[i].t, samples[i - 1].t) << i;
        EXPECT_EQ(samples.size(), c.samples);
        // front and back of an empty vector are undefined, so the test stops here if there are no
        // samples.
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples.front().t, f.flight.start());
        EXPECT_EQ(samples.back().t, f.flight.end());
    }
}

}  // namespace
}  // namespace korvane
