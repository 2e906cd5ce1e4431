// The colour pick list: the two-channel colour conversion, the naming by the
// three nearest picks, the list file, picking from the colour planes, the
// console editor's keys and the re-test of recorded measurements.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/colourpick/ColourPickEditor.h"
#include "engine/inspection/legacy/colourpick/ColourPickList.h"
#include "engine/inspection/legacy/colourpick/ColourPickMeasure.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "support/console/ConsoleCapture.h"
#include "support/console/ScriptedConsoleInput.h"
#include "support/installation/TempDrives.h"
#include "support/installation/WorkingFolder.h"

using kyv::testing::ConsoleCapture;
using kyv::testing::ScriptedConsoleInput;

namespace
{

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Printed(const ConsoleCapture& console, const std::string& text)
{
    for (const std::string& line : console.Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Colour profiles of constant levels, as the joint measures give them.
struct ConstantProfiles : OlderClassifierLink
{
    bool ProfilesOfImages(bool horizontal, int, int, int n, int* first, int* second, int* third,
                          int, int band) override
    {
        lastHorizontal = horizontal;
        lastLength = n;
        lastBand = band;
        for (int i = 0; i < n; ++i)
        {
            first[i] = red + (i % 2) * 2; // sigma 1 for an even length
            second[i] = green;
            third[i] = blue;
        }
        return true;
    }
    int red = 200, green = 0, blue = 50;
    bool lastHorizontal = false;
    int lastLength = 0, lastBand = 0;
};

class ColourPick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reset_colour_pick_list();
        scan_context().road.component.name = "l1";
        scan_context().road.component.type = "vtype";
    }
    void TearDown() override
    {
        reset_colour_pick_list();
        scan_context().road.component = CurrentComponent{};
        vram = vram2 = vram3 = nullptr;
        XS = YS = image_pitch = 0;
    }
    // Puts picked entries (name, red, green, lightness) in the main list.
    static void Picks(const std::vector<std::tuple<std::string, int, int, int>>& picks)
    {
        ColourPickList& list = colour_pick_list();
        for (const auto& [name, red, green, lightness] : picks)
        {
            ColourPickEntry& e = list.entries[static_cast<std::size_t>(list.count++)];
            e.name = name;
            e.red = red;
            e.green = green;
            e.lightness = lightness;
        }
        list.picked = list.count;
    }
    // Planes of one colour, 64 x 48.
    void Planes(int red, int green, int blue)
    {
        r_.assign(64 * 48, static_cast<unsigned char>(red));
        g_.assign(64 * 48, static_cast<unsigned char>(green));
        b_.assign(64 * 48, static_cast<unsigned char>(blue));
        vram = r_.data();
        vram2 = g_.data();
        vram3 = b_.data();
        XS = image_pitch = 64;
        YS = 48;
    }

    kyv::testing::TempDrives drives;
    kyv::testing::WorkingFolder folder{drives.DriveC() / "zqx"};
    ConsoleCapture console;
    std::vector<unsigned char> r_, g_, b_;
};

TEST(ColourConversion, RedAndGreenToHueSaturationLightness)
{
    struct Case
    {
        int red, green, hue, saturation, lightness;
    };
    for (const Case& c :
         {Case{200, 0, 10, 256, 100}, Case{90, 90, 0, 0, 90},
          // Lightness 150 above 128: the divisor 512 - 300.
          // 100 x 256 / 212; the hue is no mirror of itself.
          Case{200, 100, 37, 120, 150}, Case{100, 200, 89, 120, 150}, Case{0, 255, 127, 256, 127}})
    {
        int hue = -1, saturation = -1, lightness = -1;
        rg_to_hsl_arrays(&c.red, &c.green, &hue, &saturation, &lightness, 1);
        EXPECT_EQ(hue, c.hue) << c.red << "," << c.green;
        EXPECT_EQ(saturation, c.saturation) << c.red << "," << c.green;
        EXPECT_EQ(lightness, c.lightness) << c.red << "," << c.green;
    }
}

TEST_F(ColourPick, TheThreeNearestPicksNameTheColour)
{
    struct Case
    {
        std::vector<std::string> nearestFirst;
        int code;
    };
    const std::vector<Case> cases{
        {{"pink1", "lime2", "lime3"}, COLOUR_LIME},
        {{"lime1", "pink2", "lime3"}, COLOUR_LIME},
        {{"lime1", "pink2", "pink3"}, COLOUR_PINK},
        // Three different letters or fewer than three picks: the nearest.
        {{"blue1", "pink2", "lime3"}, COLOUR_BLUE},
        {{"pink1", "lime2"}, COLOUR_PINK},
        {{"silverlime", "silverpink", "silverlime"}, COLOUR_GREEN},
        {{"silverpink", "x", "silverpink"}, COLOUR_PURPLE},
        {{"gold"}, COLOUR_UNNAMED},
        {{}, COLOUR_UNNAMED},
    };
    scan_context().road.component.name = "p7"; // lightness distance
    for (const Case& c : cases)
    {
        reset_colour_pick_list();
        std::vector<std::tuple<std::string, int, int, int>> picks;
        // Listed farthest first: the order of the list is not the order of distance.
        for (std::size_t i = c.nearestFirst.size(); i-- > 0;)
            picks.emplace_back(c.nearestFirst[i], 100 + 10 * static_cast<int>(i), 50, 80);
        Picks(picks);
        EXPECT_EQ(nearest_colour_name(100, 0, 0, 0, 80, 50), c.code)
            << (c.nearestFirst.empty() ? "" : c.nearestFirst[0]);
    }
}

TEST_F(ColourPick, BlueAndLimeDevicesCompareHueOthersLightness)
{
    // Nearest by hue is the blue pick; by lightness the pink one.
    Picks({{"blue1", 100, 50, 200}, {"pink1", 100, 50, 80}});
    colour_pick_list().entries[0].hue = 30;
    colour_pick_list().entries[1].hue = 200;
    scan_context().road.component.name = "l1";
    // A lime device compares the blue pick by hue; the pink one by lightness.
    EXPECT_EQ(nearest_colour_name(100, 0, 30, 0, 180, 50), COLOUR_BLUE);
    scan_context().road.component.name = "p1";
    EXPECT_EQ(nearest_colour_name(100, 0, 30, 0, 80, 50), COLOUR_PINK);
}

TEST_F(ColourPick, TheListFileIsWrittenAndReadBackWithItsLimits)
{
    std::filesystem::create_directories("colour");
    EXPECT_EQ(save_colour_pick_list(kGlobalColourListFile), -1) << "an empty list";
    Picks({{"lime1", 0, 0, 0}, {"pink2", 0, 0, 0}});
    colour_pick_list().entries[0].type = "v_lime";
    colour_pick_list().entries[0].values = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(save_colour_pick_list(kGlobalColourListFile), 0);
    EXPECT_EQ(colour_pick_list().changed, 0);
    const std::string text = Read(kGlobalColourListFile);
    EXPECT_EQ(text.rfind("!\n! Kyv Colour picker list saved at ", 0), 0u) << text;
    EXPECT_NE(text.find("colour lime1        v_lime         1   2   3   4   5   6\n"),
              std::string::npos)
        << text;
    reset_colour_pick_list();
    EXPECT_EQ(load_colour_pick_list(kGlobalColourListFile), 2);
    EXPECT_EQ(colour_pick_list().picked, 2);
    EXPECT_EQ(colour_pick_list().changed, 1);
    EXPECT_EQ(colour_pick_list().entries[0].values[5], 6);
    EXPECT_TRUE(Printed(console, "Loaded 2 Colours from the Pick List"));

    // A file of 1005 lines stops at 1000; long names are cut; short lines
    // keep their missing values 0.
    std::string many = "! header\ncolour " + std::string(60, 'n') + " t 7\n";
    for (int i = 0; i < 1004; ++i)
        many += "c name" + std::to_string(i) + " type 1 2 3 4 5 6\n";
    const std::vector<ColourPickEntry> read = read_colour_pick_lines(many);
    ASSERT_EQ(read.size(), 1000u);
    EXPECT_EQ(read[0].name, std::string(39, 'n'));
    EXPECT_EQ(read[0].values, (std::array<int, 6>{7, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read[999].name, "name998");

    // An unwritable file: -2 and its message.
    EXPECT_EQ(save_colour_pick_list("nofolder/list.txt"), -2);
    EXPECT_TRUE(Printed(console, "Error: Cannot Open colour list file <nofolder/list.txt>"));
}

TEST_F(ColourPick, PickingStoresTheBoxColourAndAFullListRefuses)
{
    ConstantProfiles profiles;
    const auto installed = install_older_classifier_link(profiles);
    Planes(200, 0, 50);
    scan_context().road.component.name = "l9";
    EXPECT_EQ(train_colour_pick_entry(32, 24, 20, 10), 1);
    EXPECT_TRUE(profiles.lastHorizontal);
    EXPECT_EQ(profiles.lastLength, 20);
    EXPECT_EQ(profiles.lastBand, 10);
    const ColourPickEntry& e = colour_pick_list().entries[0];
    EXPECT_EQ(e.name, "l9");
    EXPECT_EQ(e.type, "vtype");
    EXPECT_EQ(e.red, 201);
    EXPECT_EQ(e.green, 0);
    EXPECT_EQ(e.values[1], 50);
    EXPECT_EQ(e.sigmas[0], 1);
    EXPECT_EQ(e.hue, 10);
    EXPECT_EQ(e.saturation, 256);
    EXPECT_EQ(e.lightness, 100);
    EXPECT_EQ(colour_pick_list().picked, 1);
    // The picked colour names the same box.
    EXPECT_EQ(name_box_colour(32, 24, 20, 10), COLOUR_LIME);

    // A box higher than wide is measured down its column; a box wider than
    // 1280 is measured and read over 1280.
    train_colour_pick_entry(32, 24, 4, 30);
    EXPECT_FALSE(profiles.lastHorizontal);
    EXPECT_EQ(profiles.lastLength, 30);
    EXPECT_EQ(profiles.lastBand, 4);
    train_colour_pick_entry(32, 24, 5000, 3);
    EXPECT_EQ(profiles.lastLength, 1280);

    colour_pick_list().count = kColourPickMainEntries;
    colour_pick_list().picked = kColourPickMainEntries;
    EXPECT_EQ(train_colour_pick_entry(32, 24, 20, 10), -1);
    EXPECT_TRUE(Printed(console, "Error: Colour List is Full at 1000 colours"));
    EXPECT_EQ(colour_pick_list().count, kColourPickMainEntries);
    EXPECT_EQ(colour_pick_list().picked, kColourPickMainEntries);
}

TEST_F(ColourPick, TheEditorTakesItsKeysAndSavesAChangedList)
{
    std::filesystem::create_directories("colour");
    std::ofstream(kGlobalColourListFile)
        << "colour lime1 v 1 2 3 4 5 6\ncolour pink1 v 0 0 0 0 0 0\n";
    {
        // The mute console: loaded, nothing typed, saved back (loading marks it).
        EXPECT_EQ(edit_global_colour_list(), 0);
        EXPECT_TRUE(Printed(console, "Colour List Picker test Code Ver 0.98"));
        EXPECT_EQ(colour_pick_list().count, 2);
    }
    ScriptedConsoleInput input;
    input.Type("pbdhmx").Line("31").Line("12");
    EXPECT_EQ(edit_global_colour_list(), 0);
    EXPECT_TRUE(Printed(console, "Colour  1 is called " + std::string(15, ' ') + "pink1  v"));
    EXPECT_EQ(colour_pick_list().boxSize, 31);
    EXPECT_EQ(colour_pick_list().mask, 12); // h set 248 first
    EXPECT_TRUE(Printed(console, "Mode = HSI"));
    EXPECT_EQ(colour_pick_list().count, 1);
    EXPECT_EQ(colour_pick_list().picked, 1);
    EXPECT_EQ(Read(kGlobalColourListFile).find("pink1"), std::string::npos);
    ASSERT_EQ(input.Prompts().size(), 2u);
    EXPECT_EQ(input.Prompts()[0], "\nType Box Size in Pixels [20] : ");

    ScriptedConsoleInput zero;
    zero.Type("zx");
    edit_global_colour_list();
    EXPECT_TRUE(Printed(console, "Colour List Zeroed [OK]"));
    EXPECT_EQ(colour_pick_list().picked, 0);
}

TEST_F(ColourPick, TheRetestSumsByNameOrTestsAgainstTheList)
{
    std::filesystem::create_directories("log");
    std::filesystem::create_directories("colour");
    std::ofstream("log/raw.txt") << "c lime1 v1 10 20 30\nc lime1 v1 20 40 50\nc pink1 v2 1 2 3\n"
                                    "m 4\nc short v1 1\n";
    EXPECT_EQ(retest_colour_list("log/raw.txt", "colour/new.txt", 0), 2);
    EXPECT_EQ(Read("colour/new.txt"), "colour lime1        v1            15  30  40   0   0   0\n"
                                      "colour pink1        v2             1   2   3   0   0   0\n");

    Picks({{"lime1", 0, 0, 0}});
    std::ofstream("log/raw.txt")
        << "t v1\nc lime1 v1 10 20 30\nc pink1 v1 1 2 3\nc lime1 v2 0 0 0\n";
    EXPECT_EQ(retest_colour_list("log/raw.txt", "colour/new.txt", 1), 0);
    const std::string log = Read("log/col_retest.txt");
    EXPECT_NE(log.find("c lime1        v1           [  10  20  30 ] Matched to   0 at   0 Res= P"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Res= F"), std::string::npos);
    EXPECT_EQ(log.find("v2"), std::string::npos) << "filtered by type";
    EXPECT_TRUE(Printed(console, "2 Types measures, 1 failed"));
    EXPECT_EQ(retest_colour_list("log/missing.txt", "colour/new.txt", 0), -1);
}

} // namespace
