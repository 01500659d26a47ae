// Command lines of any words for the commands of korvane-cli; only the reading of the
// arguments runs, nothing is opened or written.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "commands.h"
#include "text.h"

// Treats each input as one argument list for one parser. A parser may refuse the list by setting
// error or stop at help; what a command needs from its arguments is mostly checked only when it
// did neither. A trap marks a list that was accepted without meeting those needs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane::cli;
    if (size < 1) return 0;
    // Words separated by NUL bytes; the first byte picks the command.
    std::vector<std::string> args;
    std::string word;
    // Two NULs in a row give an empty word: after the first byte, the bytes a, NUL, NUL, b become
    // "a", "" and "b".
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    // The last word has no NUL behind it, so it is added here. An input of one byte thus gives one
    // empty word, not an empty list.
    args.push_back(word);
    // The remainder is 0 to 5, and 5 falls to default: a first byte of 11 picks the import parser.
    switch (data[0] % 6) {
    case 0: {
        const CalcArgs a = parseCalcArgs(args);
        if (a.error.empty() && !a.help && a.input.empty()) __builtin_trap();
        break;
    }
    case 1: {
        const KmlArgs a = parseKmlArgs(args);
        if (a.error.empty() && !a.help && (a.input.empty() || a.track.empty())) __builtin_trap();
        // Checked even when the parser reported an error, as is the date below.
        for (const std::string& r : a.circles.radius)
            if (r.size() > 5) __builtin_trap();
        if (a.date && !korvane::utc::parseIsoDate(korvane::utc::isoDateText(*a.date))) __builtin_trap();
        break;
    }
    case 2: {
        const CoincideArgs a = parseCoincideArgs(args);
        if (a.error.empty() && !a.help) {
            if (a.input.empty() || a.files.empty()) __builtin_trap();
            const double w = a.settings.withinMinutes, km = a.settings.maxKm;
            // Written as a negated range so that NaN, which fails every comparison, traps too.
            if (!(w >= 0 && w <= korvane::coincide::maxWithinMinutes) ||
                !(km >= 0 && km <= korvane::coincide::maxMaxKm))
                __builtin_trap();
            if (a.date && !korvane::utc::parseIsoDate(korvane::utc::isoDateText(*a.date))) __builtin_trap();
        }
        break;
    }
    case 3: {
        const OverpassArgs a = parseOverpassArgs(args);
        if (a.error.empty() && !a.help &&
            (a.window.dateBeg.size() > 8 || a.window.timeBeg.size() > 4 || a.outDir.empty()))
            __builtin_trap();
        break;
    }
    case 4: {
        const GpxArgs a = parseGpxArgs(args);
        if (a.error.empty() && !a.help) {
            if (a.input.empty() || a.output.empty() || namesFolder(a.output)) __builtin_trap();
            if (a.date && !korvane::utc::parseIsoDate(korvane::utc::isoDateText(*a.date))) __builtin_trap();
        }
        break;
    }
    default: {
        const ImportArgs a = parseImportArgs(args);
        if (a.error.empty() && !a.help) {
            if (a.input.empty() || a.output.empty()) __builtin_trap();
            // A speed goes into every row's speed cell: it must read there as the speed it was.
            if (!a.speed.empty()) {
                const std::optional<double> v = korvane::text::parseFloat(a.speed);
                if (!v || !(*v >= 0.1 && *v <= 1000)) __builtin_trap();
            }
        }
        break;
    }
    }
    return 0;
}
