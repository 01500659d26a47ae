#include "satellite/names.h"

#include <cctype>

namespace korvane::satellite {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upperCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = upper(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && findNoCase(a, b) == 0;
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const SatCatalogueRow catalogue[] = {
    {"RYX", "ffff8000", false, false, 0},
    {"LUMO-RYX-GS", "ffff8000", false, false, 0},
    {"VESK", "fff0ff17", false, false, 0},
    {"VESK-VORNA", "ff7fff00", false, true, 0},
    {"Fenwa", "ffff5500", false, false, 0},
    {"Mirrel", "ffd707e2", false, false, 0},
    {"LUMO", "ff4ea4ff", false, false, 0},
    {"KELDRI", "ffff00aa", false, false, 0},
    {"LUMO-KELDRI-20KM", "ffff00aa", false, false, 0},
    {"WEP", "ff1307ff", false, false, 0},
    {"LUMO-WEP-20KM", "ff1307ff", false, false, 0},
    {"UBE", "b203ff57", true, true, 0},
    {"LUMO-UBE", "b203ff57", true, true, 0},
    {"DORN-GELTAR", "ff0055ff", false, true, 0},
    {"DORN", "ff0055ff", false, false, 640},
};
const SatCatalogueRow defaultRow = {"", "ffd2ffd7", false, false, 0};

}  // namespace

size_t findNoCase(std::string_view text, std::string_view pattern)
{
    if (pattern.empty() || pattern.size() > text.size()) return std::string_view::npos;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < pattern.size() && upper(text[i + j]) == upper(pattern[j])) ++j;
        if (j == pattern.size()) return i;
    }
    return std::string_view::npos;
}

std::optional<std::string> fovFileStartStamp(const std::string& inputPath, UserPrompt& prompt)
{
    auto fail = [&]() -> std::optional<std::string> {
        prompt.show(MessageKind::Plain, "Filename Error",
                    "Filename format should be Satname[_gs][_FOV]_prediction_dateTtime.txt");
        return std::nullopt;
    };
    const size_t at = findNoCase(inputPath, "prediction_");
    if (at == std::string::npos) return fail();
    // Tokens separated by runs of '_' and '.': "prediction", then the date-time.
    const std::string_view rest = std::string_view(inputPath).substr(at);
    auto isSep = [](char c) { return c == '_' || c == '.'; };
    size_t i = 0;
    auto nextToken = [&]() {
        while (i < rest.size() && isSep(rest[i])) ++i;
        const size_t start = i;
        while (i < rest.size() && !isSep(rest[i])) ++i;
        return rest.substr(start, i - start);
    };
    const std::string_view first = nextToken();
    const std::string_view stamp = nextToken();
    if (first.empty() || stamp.empty() || stamp.size() > 18) return fail();
    return std::string(stamp) + ".999Z";
}

SatName satNameFromFovFile(const std::string& inputPath)
{
    const std::string file = upperCase(fileNameOf(inputPath));
    SatName result;
    size_t end = file.find("_SUBSAT");
    if (end == std::string::npos) end = file.find("_FOV");
    if (end == std::string::npos) end = file.find("_PREDICTION_");
    result.name = end == std::string::npos ? file : file.substr(0, end);
    for (char& c : result.name)
        if (c == '_') c = '-';
    if (equalsNoCase(result.name, "ZOLINT") || equalsNoCase(result.name, "ZO-LINT")) {
        result.name = "FENWA";
        result.constellation = true;
    }
    return result;
}

OutputPaths overpassKmlPath(const std::string& outDir, const SatName& name, const WindowTexts& w)
{
    const std::string window = "_" + w.dateBeg + "_" + w.timeBeg + "_" + w.dateStp + "_" + w.timeStp + ".kml";
    OutputPaths paths;
    paths.kmlPath = outDir + "/" + name.name + window;
    if (name.constellation) paths.secondKmlPath = outDir + "/VESK" + window;
    return paths;
}

std::string satKeyFromKmlPath(const std::string& kmlPath)
{
    std::string key = fileNameOf(kmlPath);
    const size_t underscore = key.find('_');
    if (underscore != std::string::npos) key.resize(underscore);
    if (key.size() > 63) key.resize(63);
    return key;
}

FovLayout fovLayoutFromFile(const std::string& inputPath)
{
    const std::string file = fileNameOf(inputPath);
    const struct {
        const char* pattern;
        FovLayout layout;
    } rules[] = {
        {"Lumo_UBE_FOV", FovLayout::SwathFov},          {"UBE_FOV_", FovLayout::SwathFov},
        {"Zo-Lint_subsatellite_", FovLayout::Constellation}, {"Zolint_subsatellite_", FovLayout::Constellation},
        {"Dorn_GELTAR_", FovLayout::SwathFov},          {"Dorn_", FovLayout::TrackOnly},
        {"Vesk_VORNA_", FovLayout::SwathFov},
    };
    for (const auto& rule : rules)
        if (findNoCase(file, rule.pattern) != std::string::npos) return rule.layout;
    return FovLayout::TrackOnly;
}

int valueCount(FovLayout layout) { return static_cast<int>(layout); }

ColumnMap columnMapFor(std::string_view key)
{
    const ColumnPair none{0, 0};
    if (equalsNoCase(key, "Vesk")) return {none, {1, 2}, none};
    if (equalsNoCase(key, "Fenwa")) return {none, {3, 4}, none};
    if (equalsNoCase(key, "Mirrel")) return {none, {5, 6}, none};
    if (equalsNoCase(key, "Lumo")) return {none, {7, 8}, none};
    for (const char* swath : {"UBE", "LUMO-UBE", "VESK-VORNA", "DORN-GELTAR"})
        if (equalsNoCase(key, swath)) return {{1, 2}, {3, 4}, {5, 6}};
    return {none, {1, 2}, none};
}

ColumnMap columnMapFor(std::string_view key, FovLayout layout)
{
    const ColumnMap map = columnMapFor(key);
    const int n = valueCount(layout);
    for (const ColumnPair& p : {map.edgeA, map.track, map.edgeB})
        if (p.lat > n || p.lon > n) return {{0, 0}, {1, 2}, {0, 0}};
    return map;
}

const SatCatalogueRow& satCatalogue(std::string_view key)
{
    for (const SatCatalogueRow& row : catalogue)
        if (equalsNoCase(key, row.key)) return row;
    return defaultRow;
}

}  // namespace korvane::satellite
