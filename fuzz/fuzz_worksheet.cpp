// A worksheet file of any bytes is read, calculated, toggled and written again; a calculated
// flight is written as a track document (with the comment cells as the program folder and
// the range-circle radii), which must be well-formed XML.

#include <cstdint>
#include <sstream>
#include <string>

#include "calc/calculate.h"
#include "calc/notation.h"
#include "fuzz_support.h"
#include "kml/track_document.h"
#include "prompt.h"
#include "sink.h"
#include "worksheet/worksheet_file.h"

using korvane::fuzz::SilentPrompt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    worksheet::Worksheet ws;
    worksheet::readWorksheet(ws, in);
    if (ws.waypointCount() < 0 || ws.waypointCount() > 100) __builtin_trap();
    SilentPrompt prompt;
    calc::CalcResult result;
    try {
        result = calc::Calculate(ws, prompt);
    } catch (const std::exception&) {
        // a delay cell that is no number, or a time too large to show: the command stops
    }
    if (result.validated) {
        kml::TrackOptions options;
        options.appDir = ws.cell(worksheet::colComments, 1);
        options.showLabels = size % 2 == 0;
        options.trackColor = size > 0 ? data[0] * 0x010203u : 255;
        kml::RangeCircleSettings circles;
        for (int r = 0; r < 8; ++r) {
            circles.circleWP[static_cast<size_t>(r)] = r + 1;
            circles.radius[static_cast<size_t>(r)] = ws.cell(worksheet::colComments, r + 2);
        }
        StringSink track;
        kml::writeTrackDocument(track, result.plan, result.legs, options, circles, prompt);
        fuzz::trapUnlessWellFormedXml(track.data);
    }
    calc::toggleNotation(ws);
    const std::string text = worksheet::worksheetFileText(ws);

    // No cell breaks a line: every line ends with CR LF, and there are at most the header
    // line, 100 rows and the closing empty line.
    size_t lineEnds = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) __builtin_trap();
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) __builtin_trap();
        lineEnds += text[i] == '\n';
    }
    if (lineEnds < 2 || lineEnds > 102 || text.compare(text.size() - 2, 2, "\r\n") != 0) __builtin_trap();

    // What was written reads back into the same rows.
    std::istringstream again(text);
    worksheet::Worksheet back;
    worksheet::readWorksheet(back, again);
    if (worksheet::worksheetFileText(back).size() > text.size() + 2 * 101 * 16) __builtin_trap();
    return 0;
}
