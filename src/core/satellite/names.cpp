#include "satellite/names.h"

#include <algorithm>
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

bool equalsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && findNoCase(a, b) == 0; }

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The satellite catalogue: one row per satellite. A row's key and aliases are the keys of its
// output documents (compared without regard to letter case); its file patterns, found in a
// FOV file's name, give that file's record layout. Rows are tried in this order for the file
// patterns, so a longer pattern comes before a shorter one it contains ("Dorn_GELTAR_" before
// "Dorn_"). A new satellite is one new row here (and, when it draws models, its model in
// models/, listed in models/model-colours.txt: a test checks that list against this table).
constexpr ColumnPair none{0, 0};
constexpr ColumnMap trackOnly{none, {1, 2}, none};
constexpr ColumnMap swath{{1, 2}, {3, 4}, {5, 6}};

const SatCatalogueRow catalogue[] = {
    // key            aliases                 file patterns                                  layout
    //     columns                     colour     jump   overlays derived swath (km)
    {"UBE", {"LUMO-UBE"}, {"Lumo_UBE_FOV", "UBE_FOV_"}, FovLayout::SwathFov, swath, "b203ff57", true, true, 0},
    {"Fenwa",
     {},
     {"Zo-Lint_subsatellite_", "Zolint_subsatellite_"},
     FovLayout::Constellation,
     {none, {3, 4}, none},
     "ffff5500",
     false,
     false,
     0},
    {"DORN-GELTAR", {}, {"Dorn_GELTAR_"}, FovLayout::SwathFov, swath, "ff0055ff", false, true, 0},
    {"DORN", {}, {"Dorn_"}, FovLayout::TrackOnly, trackOnly, "ff0055ff", false, false, 640},
    {"VESK-VORNA", {}, {"Vesk_VORNA_"}, FovLayout::SwathFov, swath, "ff7fff00", false, true, 0},
    {"RYX", {"LUMO-RYX-GS"}, {}, FovLayout::TrackOnly, trackOnly, "ffff8000", false, false, 0},
    {"VESK", {}, {}, FovLayout::TrackOnly, trackOnly, "fff0ff17", false, false, 0},
    {"Mirrel", {}, {}, FovLayout::TrackOnly, {none, {5, 6}, none}, "ffd707e2", false, false, 0},
    {"LUMO", {}, {}, FovLayout::TrackOnly, {none, {7, 8}, none}, "ff4ea4ff", false, false, 0},
    {"KELDRI", {"LUMO-KELDRI-20KM"}, {}, FovLayout::TrackOnly, trackOnly, "ffff00aa", false, false, 0},
    {"WEP", {"LUMO-WEP-20KM"}, {}, FovLayout::TrackOnly, trackOnly, "ff1307ff", false, false, 0},
};
// Any other key: a pale green track cut at turning points, ground track from values 1 and 2.
const SatCatalogueRow defaultRow = {"", {}, {}, FovLayout::TrackOnly, trackOnly, "ffd2ffd7", false, false, 0};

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
    for (const SatCatalogueRow& row : catalogue)
        for (const char* pattern : row.filePatterns)
            if (pattern && findNoCase(file, pattern) != std::string::npos) return row.layout;
    return FovLayout::TrackOnly;
}

int valueCount(FovLayout layout) { return static_cast<int>(layout); }

ColumnMap columnMapFor(std::string_view key) { return satCatalogue(key).columns; }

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
    for (const SatCatalogueRow& row : catalogue) {
        if (equalsNoCase(key, row.key)) return row;
        for (const char* alias : row.aliases)
            if (alias && equalsNoCase(key, alias)) return row;
    }
    return defaultRow;
}

std::vector<std::string> modelColours()
{
    std::vector<std::string> colours;
    for (const SatCatalogueRow& row : catalogue)
        if (row.swathOverlays && std::find(colours.begin(), colours.end(), row.colour) == colours.end())
            colours.push_back(row.colour);
    return colours;
}

}  // namespace korvane::satellite
