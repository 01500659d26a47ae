/*
 * Checks how an input file name leads to everything else: the start stamp, the satellite name, the
 * output paths, the catalogue key and the column layout. The name goes into the KML path, the key
 * is read back out of that path, and the key then picks the catalogue row and, together with the
 * layout, the columns. The tables follow that chain in steps, so a change to the naming rules can
 * upset several of them. The last test ties the catalogue's model colours to a list kept on disk.
 */
#include "satellite/names.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/test_support.h"

namespace korvane::satellite {
namespace {

using korvane::testing::RecordingPrompt;

TEST(SatelliteNames, FindNoCase)
{
    EXPECT_EQ(findNoCase("Lumo_UBE_FOV_prediction", "ube_fov"), 5u);
    // An empty search text counts as not found, whereas std::string::find would return 0.
    EXPECT_EQ(findNoCase("abc", ""), std::string::npos);
    EXPECT_EQ(findNoCase("ab", "abc"), std::string::npos);
    EXPECT_EQ(findNoCase("xPREDICTION_", "prediction_"), 1u);
}

TEST(SatelliteNames, FileStartStamp)
{
    // The stamp is the text after the first prediction_ in the path, in either case. Leading
    // underscores and dots are skipped, the next one ends the text, and .999Z is added. The search
    // includes the folders: in old_prediction_files/Vesk_subsat it starts at "files" and stops at
    // the underscore after Vesk. At most 18 characters are accepted.
    const struct {
        const char* path;
        const char* stamp;  // nullptr: the file fails
    } cases[] = {
        {"/data/Lumo_UBE_FOV_prediction_20120815T000000.txt", "20120815T000000.999Z"},
        {"/data/Vesk_subsat_PREDICTION__.20120815T000000..txt", "20120815T000000.999Z"},
        {"/data/old_prediction_files/Vesk_subsat_prediction_20120815T000000.txt", "files/Vesk.999Z"},
        {"/data/Vesk_subsat_20120815T000000.txt", nullptr},
        {"/data/Vesk_subsat_prediction_", nullptr},
        {"/data/Vesk_prediction_20120815T0000001234567.txt", nullptr},               // 19 characters: too long
        {"/data/Vesk_prediction_20120815T000000123.txt", "20120815T000000123.999Z"}  // 18: the most,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingPrompt prompt;
        const auto stamp = fovFileStartStamp(c.path, prompt);
        if (c.stamp) {
            ASSERT_TRUE(stamp);
            EXPECT_EQ(*stamp, c.stamp);
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            EXPECT_FALSE(stamp);
            ASSERT_EQ(prompt.captions(), std::vector<std::string>{"Filename Error"});
            EXPECT_EQ(prompt.messages[0].text, "Filename format should be Satname[_gs][_FOV]_prediction_dateTtime.txt");
        }
    }
}

TEST(SatelliteNames, NamesPathsAndKeys)
{
    const WindowTexts w{"20120815", "0000", "20120816", "2400"};
    // The parts before _prediction are joined with hyphens in capitals, leaving out the FOV or
    // subsat part: Lumo_UBE_FOV becomes LUMO-UBE. Both spellings of Zo-Lint give the
    // constellation, named FENWA. An fov part in either case selects the swath layout, but with no
    // satellite name before it the layout stays TrackOnly.
    const struct {
        const char* file;
        const char* name;
        bool constellation;
        const char* key;
        FovLayout layout;
    } cases[] = {
        {"/in/Lumo_UBE_FOV_prediction_20120815T000000.txt", "LUMO-UBE", false, "LUMO-UBE", FovLayout::SwathFov},
        {"/in/Vesk_subsat_prediction_20120815T000000.txt", "VESK", false, "VESK", FovLayout::TrackOnly},
        {"/in/vesk_vorna_fov_prediction_20120815T000000.txt", "VESK-VORNA", false, "VESK-VORNA", FovLayout::SwathFov},
        {"/in/Zo-Lint_subsatellite_prediction_20120815T000000.txt", "FENWA", true, "FENWA", FovLayout::Constellation},
        {"/in/Zolint_subsatellite_prediction_20120815T000000.txt", "FENWA", true, "FENWA", FovLayout::Constellation},
        {"/in/Lumo_UBE_prediction_20120815T000000.txt", "LUMO-UBE", false, "LUMO-UBE", FovLayout::TrackOnly},
        {"/in/Dorn_GELTAR_fov_prediction_20120815T000000.txt", "DORN-GELTAR", false, "DORN-GELTAR",
         FovLayout::SwathFov},
        {"/in/Dorn_prediction_20120815T000000.txt", "DORN", false, "DORN", FovLayout::TrackOnly},
        {"/in/_FOV_prediction_20120815T000000.txt", "", false, "", FovLayout::TrackOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const SatName name = satNameFromFovFile(c.file);
        EXPECT_EQ(name.name, c.name);
        EXPECT_EQ(name.constellation, c.constellation);
        const OutputPaths paths = overpassKmlPath("/out", name, w);
        EXPECT_EQ(paths.kmlPath, std::string("/out/") + c.name + "_20120815_0000_20120816_2400.kml");
        // The second path exists for a constellation alone and is empty otherwise, so callers can
        // test for that.
        EXPECT_EQ(paths.secondKmlPath, c.constellation ? "/out/VESK_20120815_0000_20120816_2400.kml" : "");
        // The key ends at the first underscore of the file name. That is why the satellite name
        // uses hyphens: with an underscore, LUMO-UBE would come back as LUMO.
        EXPECT_EQ(satKeyFromKmlPath(paths.kmlPath), c.key);
        EXPECT_EQ(fovLayoutFromFile(c.file), c.layout);
    }
    EXPECT_EQ(satKeyFromKmlPath("/out/VESK_20120815_0000_20120816_2400.kml"), "VESK");
    // A key is cut to 63 characters.
    EXPECT_EQ(satKeyFromKmlPath("/out/" + std::string(80, 'K') + "_x.kml"), std::string(63, 'K'));
    // The layout looks at the file name only, not at the folders.
    EXPECT_EQ(fovLayoutFromFile("/Lumo_UBE_FOV/Vesk_subsat_prediction_1.txt"), FovLayout::TrackOnly);
}

TEST(SatelliteCatalogue, ColumnMaps)
{
    // The numbers are positions in a record's values, counted from 1, and 0 marks a pair that is
    // not there. In a constellation file the four satellites have their own pairs, from 1 and 2
    // for VESK to 7 and 8 for LUMO. Keys match in either case.
    const struct {
        const char* key;
        FovLayout layout;
        ColumnPair a, t, b;
    } cases[] = {
        {"VESK", FovLayout::Constellation, {0, 0}, {1, 2}, {0, 0}},
        {"fenwa", FovLayout::Constellation, {0, 0}, {3, 4}, {0, 0}},
        {"Mirrel", FovLayout::Constellation, {0, 0}, {5, 6}, {0, 0}},
        {"LUMO", FovLayout::Constellation, {0, 0}, {7, 8}, {0, 0}},
        {"LUMO-UBE", FovLayout::SwathFov, {1, 2}, {3, 4}, {5, 6}},
        {"vesk-vorna", FovLayout::SwathFov, {1, 2}, {3, 4}, {5, 6}},
        {"DORN", FovLayout::TrackOnly, {0, 0}, {1, 2}, {0, 0}},
        {"anything", FovLayout::TrackOnly, {0, 0}, {1, 2}, {0, 0}},
        // Values the layout does not have: the ground track from values 1 and 2.
        {"Mirrel", FovLayout::TrackOnly, {0, 0}, {1, 2}, {0, 0}},
        {"LUMO-UBE", FovLayout::TrackOnly, {0, 0}, {1, 2}, {0, 0}},
        {"LUMO", FovLayout::SwathFov, {0, 0}, {1, 2}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ColumnMap m = columnMapFor(c.key, c.layout);
        // Edge A is checked through its latitude and edge B through its longitude; the track is
        // checked through both.
        EXPECT_EQ(m.edgeA.lat, c.a.lat);
        EXPECT_EQ(m.track.lat, c.t.lat);
        EXPECT_EQ(m.track.lon, c.t.lon);
        EXPECT_EQ(m.edgeB.lon, c.b.lon);
    }
}

TEST(SatelliteCatalogue, Rows)
{
    // An unknown or empty key gets the default row with colour ffd2ffd7, so the lookup has a row
    // to return by reference. DORN has no swath in its file and derives one 640 km wide, while
    // DORN-GELTAR shares its colour but brings its own edges.
    const struct {
        const char* key;
        const char* colour;
        bool jumpSplit, swathOverlays;
        int derivedSwathKm;
    } cases[] = {
        {"RYX", "ffff8000", false, false, 0},
        {"VESK", "fff0ff17", false, false, 0},
        {"vesk-vorna", "ff7fff00", false, true, 0},
        {"FENWA", "ffff5500", false, false, 0},
        {"LUMO-UBE", "b203ff57", true, true, 0},
        {"UBE", "b203ff57", true, true, 0},
        {"DORN-GELTAR", "ff0055ff", false, true, 0},
        {"DORN", "ff0055ff", false, false, 640},
        {"LUMO-WEP-20KM", "ff1307ff", false, false, 0},
        {"NOBODY", "ffd2ffd7", false, false, 0},
        {"", "ffd2ffd7", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const SatCatalogueRow& row = satCatalogue(c.key);
        EXPECT_STREQ(row.colour, c.colour);
        EXPECT_EQ(row.jumpSplit, c.jumpSplit);
        EXPECT_EQ(row.swathOverlays, c.swathOverlays);
        EXPECT_EQ(row.derivedSwathKm, c.derivedSwathKm);
    }
}

TEST(SatelliteCatalogue, ModelColoursListedForTheDataFolder)
{
    // scripts/make-data.py and the data-folder check read the list; the catalogue is its source.
    std::ifstream in(std::string(KORVANE_TEST_DATA) + "/../../models/model-colours.txt");
    // Stops here if the list cannot be opened, instead of comparing an empty one.
    ASSERT_TRUE(in);
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') listed.push_back(line);
    // Blank lines and those starting with # were left out above. The order counts as well as the
    // content.
    EXPECT_EQ(listed, modelColours()) << "models/model-colours.txt must list the catalogue's model colours";
    // These are the colours of the rows with swath overlays in the table above. LUMO-UBE and UBE
    // share b203ff57, which is listed once.
    EXPECT_EQ(modelColours(), (std::vector<std::string>{"b203ff57", "ff0055ff", "ff7fff00"}));
}

}  // namespace
}  // namespace korvane::satellite
