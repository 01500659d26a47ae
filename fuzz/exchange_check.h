#pragma once
// What the import fuzz targets check on everything an import gives: at most 100 points, every
// position in range, comments on one line, a worksheet that reads back as written, and a GPX
// export of the points that reads back whole.

#include <cmath>
#include <sstream>
#include <string>

#include "exchange/gpx_reader.h"
#include "exchange/gpx_writer.h"
#include "exchange/import_file.h"
#include "exchange/route.h"
#include "sink.h"
#include "worksheet/worksheet_file.h"

namespace korvane::fuzz {

inline void checkImport(const exchange::ImportResult& r)
{
    if (!r.error.empty()) {
        if (!r.points.empty()) __builtin_trap();
        return;
    }
    if (r.points.empty() || r.points.size() > exchange::maxImportedPoints) __builtin_trap();
    for (const exchange::RoutePoint& p : r.points) {
        if (!(p.lat >= -90 && p.lat <= 90 && p.lon >= -180 && p.lon <= 180)) __builtin_trap();
        if (p.ele && !std::isfinite(*p.ele)) __builtin_trap();
        for (char c : p.comment)
            if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    }

    worksheet::Worksheet ws;
    exchange::fillWorksheet(ws, r.points, "150");
    if (ws.waypointCount() != static_cast<int>(r.points.size())) __builtin_trap();
    const std::string text = worksheet::worksheetFileText(ws);
    std::istringstream in(text);
    worksheet::Worksheet back;
    worksheet::readWorksheet(back, in);
    if (back.waypointCount() != ws.waypointCount()) __builtin_trap();
    for (int row = 1; row <= ws.waypointCount(); ++row)
        if (back.cell(worksheet::colLat, row) != ws.cell(worksheet::colLat, row) ||
            back.cell(worksheet::colLon, row) != ws.cell(worksheet::colLon, row))
            __builtin_trap();

    StringSink gpx;
    exchange::writeGpx(gpx, r.points);
    const exchange::ImportResult again = exchange::readGpx(gpx.data);
    if (!again.error.empty() || again.points.size() != r.points.size()) __builtin_trap();
}

}  // namespace korvane::fuzz
