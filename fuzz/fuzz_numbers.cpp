// The number, clock and notation readers on any text.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/calculate.h"
#include "calc/notation.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const std::string s(reinterpret_cast<const char*>(data), size);

    const auto strict = text::parseFloat(s);
    const double prefix = text::readNumberPrefix(s);
    // A text the strict reader accepts is a number from its first non-blank on, so the
    // prefix reader must give the same value.
    if (strict && !(*strict == prefix || (std::isnan(*strict) && std::isnan(prefix)))) __builtin_trap();

    const text::ClockScan clock = text::scanClock(s);
    (void)calc::parseStartClock(s);
    (void)clock;

    for (char sep : {'_', ' '}) {
        const float v = calc::fromDegMinText(s, sep);
        (void)calc::toDegMinText(v, sep);
    }
    const calc::EntryCheck check = calc::checkCoordinateEntry(s);
    if (check.verdict == calc::EntryVerdict::Accepted && !(check.value >= -180 && check.value <= 180)) __builtin_trap();
    (void)calc::entryStartText(s);

    if (size >= sizeof(float)) {
        float f;
        std::memcpy(&f, data, sizeof f);
        const std::string t = calc::toDegMinText(f, '_');
        (void)calc::fromDegMinText(t, '_');
    }
    if (size >= sizeof(double)) {
        double seconds;
        std::memcpy(&seconds, data, sizeof seconds);
        bool day = false;
        try {
            (void)calc::timeText(seconds, day);
        } catch (const text::RangeError&) {
        }
    }
    return 0;
}
