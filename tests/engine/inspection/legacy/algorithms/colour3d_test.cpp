// The three-dimensional colour tables: the cell of a colour, training with
// its clashes and refused classes, classification and repainting (black
// never counted), the table files written and read back, and saving over a
// program's own tables.

#include "ColourPlanesFixture.h"

#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "engine/inspection/legacy/colour/ColourRedisplay.h"
#include "engine/inspection/legacy/colour/ColourTablesForLighting.h"

#include "engine/board/legacy/LegacyFiles.h"

#include <filesystem>

// Paints flat colour patches into the fixture's three planes, trains or hand-fills the tables held
// in colour_3d_luts(), and then checks cells, counts, return codes, pixels and files. That state
// and vram_cache are global, so the fixture replaces both before a test and puts them right
// afterwards. Trained and hand-filled cells land in the same tables that classification,
// repainting and saving read, which lets a test enter the path at any stage. A test of loading
// must replace the whole state first, because SetUp marks it as loaded.
class Colour3dTables : public ColourPlanesFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the cache below takes its size from image_.
        ColourPlanesFixture::SetUp();
        std::filesystem::create_directories("colour");
        // 9 is neither of the marks 0 and 200 that classification writes, so an untouched cache
        // pixel can be told from a marked one.
        cache_.assign(image_.size(), 9);
        savedCache_ = vram_cache;
        vram_cache = cache_.data();
        colour_3d_luts() = Colour3dLutState{};
        colour_3d_luts().loaded = true; // no files read unless a test asks
    }
    void TearDown() override
    {
        colour_3d_luts() = Colour3dLutState{};
        // The global pointer must leave cache_ before the fixture, and the vector with it, is
        // destroyed.
        vram_cache = savedCache_;
        ColourPlanesFixture::TearDown();
    }
    // Returns a reference into the global state, so a test can plant a class in a cell without
    // training.
    std::vector<int>& Table(Colour3dTable t) { return colour_3d_luts().tables[t]; }
    // Rows are kW apart with no padding. The int result makes a failed check print a number, not a
    // character.
    int Pixel(const std::vector<unsigned char>& plane, int x, int y)
    {
        return plane[static_cast<std::size_t>(y * kW + x)];
    }

    std::vector<unsigned char> cache_;
    unsigned char* savedCache_ = nullptr;
};

TEST_F(Colour3dTables, CellOfAColour)
{
    // Each channel is cut to 16 levels, red counting 1, green 16 and blue 256. Here the levels are
    // 15, 8 and 1, so the cell is 15 + 128 + 256 = 399.
    EXPECT_EQ(colour_3d_cell(255, 128, 16), 399);
    EXPECT_EQ(colour_3d_cell(0, 0, 0), 0);
    EXPECT_EQ(colour_3d_cell(255, 255, 255), kColour3dCells - 1);
    // Values outside 0 to 255 are clamped first: -5 counts as 0 and 300 as level 15, while blue 15
    // is still level 0.
    EXPECT_EQ(colour_3d_cell(-5, 300, 15), 15 * 16);

    // Trained from the planes, the pixel lands in the same cell.
    Paint(10, 10, 20, 20, 255, 128, 16);
    // The box is given by centre and size: 10 x 10 around (15, 15) covers exactly the painted
    // patch, hence 100 samples and no spread.
    EXPECT_EQ(train_colour_3d_lut(15, 15, 10, 10, 3, 0, "gold"), 1);
    EXPECT_EQ(Table(kColour3dRaw)[399], 3);
    EXPECT_EQ(Table(kColour3dCount)[399], 100);
    EXPECT_EQ(std::count(Table(kColour3dRaw).begin(), Table(kColour3dRaw).end(), 3), 1);
    const Colour3dClassRecord& r = colour_3d_luts().classes[3];
    EXPECT_EQ(r.name, "gold");
    EXPECT_EQ(r.mean, (std::array<int, 3>{255, 128, 16}));
    EXPECT_EQ(r.sigma, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(r.samples, 100);
}

TEST_F(Colour3dTables, ClassClashLeavesTheLastClassAndOneClashPerCell)
{
    Paint(0, 0, 40, 40, 200, 40, 40);
    // Overpaints the lower half, leaving 40 x 20 = 800 pixels of each colour.
    Paint(0, 20, 40, 40, 40, 200, 40);
    train_colour_3d_lut(20, 20, 40, 40, 1, 1, "paste");
    train_colour_3d_lut(20, 20, 40, 40, 2, 1, "cut");
    for (const int cell : {colour_3d_cell(200, 40, 40), colour_3d_cell(40, 200, 40)})
    {
        EXPECT_EQ(Table(kColour3dRaw)[static_cast<std::size_t>(cell)], 2);
        // A clash is counted once for the cell, not for each of its 800 pixels, while the pixel
        // counts of both classes add up to 1600.
        EXPECT_EQ(Table(kColour3dClash)[static_cast<std::size_t>(cell)], 1);
        EXPECT_EQ(Table(kColour3dCount)[static_cast<std::size_t>(cell)], 2 * 40 * 20);
    }
    // The smoothed tables were trained too.
    EXPECT_EQ(Table(kColour3dSmoothed)[static_cast<std::size_t>(colour_3d_cell(200, 40, 40))], 2);
    EXPECT_GE(Table(kColour3dSmoothedClash)[static_cast<std::size_t>(colour_3d_cell(200, 40, 40))],
              1);
}

TEST_F(Colour3dTables, ClassesBeyondSevenAreRefused)
{
    Paint(0, 0, 40, 40, 200, 40, 40);
    // 8 is the first number past the accepted range. A refused call has to return before it writes
    // a cell or stores a sample, which the two checks after the loop confirm.
    for (const int refused : {8, 255, -1})
        EXPECT_EQ(train_colour_3d_lut(20, 20, 10, 10, refused, 0, nullptr), -1) << refused;
    EXPECT_EQ(std::count(Table(kColour3dRaw).begin(), Table(kColour3dRaw).end(), 0),
              static_cast<long>(Table(kColour3dRaw).size()));
    EXPECT_TRUE(colour_3d_luts().sampleRed.empty());
    EXPECT_EQ(train_colour_3d_lut(20, 20, 10, 10, 7, 0, nullptr), 1);
}

TEST_F(Colour3dTables, TrainingStopsWhenTheSampleStoreIsFull)
{
    Paint(0, 0, kW, kH, 200, 40, 40);
    // 100 rows of 100: rows are taken while the store stays below 10239.
    train_colour_3d_lut(64, 48, 100, 100, 1, 0, nullptr);
    EXPECT_EQ(colour_3d_luts().sampleRed.size(), static_cast<std::size_t>(kH * 100));
    // The samples of both calls add up. 102 whole rows make 10200 and one more would make 10300,
    // past the bound, so this call stops partway through its box.
    train_colour_3d_lut(64, 48, 100, 100, 1, 0, nullptr);
    EXPECT_EQ(colour_3d_luts().sampleRed.size(), 10200u);
    EXPECT_LT(colour_3d_luts().sampleRed.size(), static_cast<std::size_t>(kColour3dMaxSamples));
}

TEST_F(Colour3dTables, BlackIsNeverCountedNorRepainted)
{
    Paint(0, 0, kW, kH, 0, 0, 0);
    Paint(10, 10, 20, 20, 200, 40, 40);
    // Even a table that names cell 0 leaves black alone.
    Table(kColour3dRaw)[0] = 2;
    Table(kColour3dRaw)[static_cast<std::size_t>(colour_3d_cell(200, 40, 40))] = 2;
    // The box holds 1600 pixels, 1500 of them black, yet only the 100 of the patch are reported as
    // changed.
    EXPECT_EQ(recolour_box(0, 0, 40, 40), 100);
    EXPECT_EQ(colour_3d_luts().histogram[0], 0);
    EXPECT_EQ(colour_3d_luts().histogram[2], 100);
    EXPECT_EQ(Pixel(image_, 5, 5), 0);
    // Class 2 is painted as grey 70, which needs the same value in all three planes.
    EXPECT_EQ(Pixel(image_, 15, 15), 70);
    EXPECT_EQ(Pixel(second_, 15, 15), 70);
    EXPECT_EQ(Pixel(third_, 15, 15), 70);
}

TEST_F(Colour3dTables, ClassificationCases)
{
    // One call's arguments and what it must leave behind. Classes from low up to, but not
    // including, high are taken, so the range 2 to 2 selects nothing although class 2 is in the
    // box.
    struct Case
    {
        const char* what;
        int mode, low, high, write;
        int changed;              // -1: the paste pixels counted (smoothing moves the edges)
        int cutGrey, pasteGrey;   // image_ after
        int cutCache, pasteCache; // vram_cache after
    };
    // Paste (class 1) at 10-19, cut-back (class 2) at 30-39 of rows 0-9.
    const int untouchedCache = 9;
    for (const Case& c : {
             // Write 2 marks vram_cache and leaves the planes alone, write 1 repaints the planes,
             // and write 0 only counts. The greys 90 and 40 are the red values painted below, so
             // they mean an unchanged pixel.
             Case{"paste marked", 1, 1, 3, 2, -1, 90, 40, 0, 200},
             Case{"cut back", 0, 2, 3, 1, 100, 70, 40, untouchedCache, untouchedCache},
             Case{"counted only", 0, 1, 255, 0, 0, 90, 40, untouchedCache, untouchedCache},
             Case{"empty range", 0, 2, 2, 1, 0, 90, 40, untouchedCache, untouchedCache},
         })
    {
        SCOPED_TRACE(c.what);
        std::fill(cache_.begin(), cache_.end(), untouchedCache);
        Paint(0, 0, kW, kH, 0, 0, 0);
        Paint(10, 0, 20, 10, 40, 200, 40);
        Paint(30, 0, 40, 10, 90, 90, 200);
        colour_3d_luts().tables = Colour3dLutState{}.tables;
        // Both tables get the two classes, so that the case with smoothing and those without it
        // find them alike.
        for (Colour3dTable t : {kColour3dRaw, kColour3dSmoothed})
        {
            Table(t)[static_cast<std::size_t>(colour_3d_cell(40, 200, 40))] = 1;
            Table(t)[static_cast<std::size_t>(colour_3d_cell(90, 90, 200))] = 2;
        }
        const int changed = classify_colour_box(0, 0, 50, 10, c.mode, 1, c.low, c.high, c.write);
        const auto& histogram = colour_3d_luts().histogram;
        // Without smoothing each 10 x 10 patch is counted exactly. With it, edge pixels mix with
        // their black neighbours and may fall in other cells, so the check below only asks for
        // more than 50.
        if (c.mode == 0)
        {
            EXPECT_EQ(histogram[1], 100);
            EXPECT_EQ(histogram[2], 100);
        }
        EXPECT_EQ(changed, c.changed < 0 ? histogram[1] : c.changed);
        EXPECT_GT(histogram[1], 50);
        EXPECT_EQ(Pixel(image_, 35, 5), c.cutGrey);
        EXPECT_EQ(Pixel(image_, 15, 5), c.pasteGrey);
        EXPECT_EQ(Pixel(cache_, 35, 5), c.cutCache);
        EXPECT_EQ(Pixel(cache_, 15, 5), c.pasteCache);
    }
    // A box beyond the image is held to it.
    EXPECT_EQ(classify_colour_box(-50, -50, kW + 50, kH + 50, 0, 1, 1, 255, 0), 0);
    EXPECT_EQ(colour_3d_luts().histogram[1], 100);
}

TEST_F(Colour3dTables, TableFileReadsBackAndBoundsItsCells)
{
    // Four cells longer than the 4096 a file fills, so a read that ran past the end would show in
    // the spare ones.
    std::vector<int> table(4100, 0);
    for (int i = 0; i < kColour3dCells; ++i)
        table[static_cast<std::size_t>(i)] = (i * 7) % 300;
    const std::string text = colour_3d_lut_text(table, "colour/x.txt", 1);
    std::vector<std::string> lines;
    // Each line, the last included, must end in a newline, since the next start is taken from the
    // position found.
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(lines[2], "Hue 1");
    EXPECT_EQ(lines[3], "Blue    0");
    EXPECT_EQ(lines[4].substr(0, 10), "Green   0 ");
    // -1 does not occur in the table written, so a cell that the read skips stands out.
    std::vector<int> back(4100, -1);
    int hue = 0;
    EXPECT_EQ(read_colour_3d_lut_lines(lines, back, hue), kColour3dCells);
    EXPECT_EQ(hue, 1);
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + kColour3dCells, back.begin()));
    EXPECT_EQ(back[kColour3dCells], -1); // the spare cells are never written

    // Twice the lines: the cells beyond the table are left out; a number
    // beyond an int ends its line.
    lines.insert(lines.end(), lines.begin(), lines.end());
    EXPECT_EQ(read_colour_3d_lut_lines(lines, back, hue), kColour3dCells);
    // Only the 5 is stored, as the oversized number ends the line before the 6. The hue still
    // holds 1 from the read before, so the 0 checked below was set by this call.
    EXPECT_EQ(read_colour_3d_lut_lines({"Green   0   5 99999999999 6", "Hx"}, back, hue), 1);
    EXPECT_EQ(back[0], 5);
    EXPECT_EQ(hue, 0);
}

TEST_F(Colour3dTables, ProgramTablesLoadAndSavingGlobalDeletesThem)
{
    Paint(0, 0, 40, 40, 255, 128, 16);
    train_colour_3d_lut(20, 20, 10, 10, 1, 1, nullptr);
    // Argument 1 writes the board's own files and leaves the global raw table alone, but the pixel
    // counts still go to the colour folder.
    EXPECT_EQ(save_colour_3d_luts(1), 1);
    ASSERT_TRUE(legacy_files::Exists("cad/board1.cls"));
    ASSERT_TRUE(legacy_files::Exists("cad/board1.clr"));
    EXPECT_TRUE(legacy_files::Exists("colour/count_colour_3d_lut.txt"));
    EXPECT_FALSE(legacy_files::Exists("colour/raw_colour_3d_lut.txt"));
    // Planted so that the global save below has a .pacl file to delete as well.
    ASSERT_TRUE(legacy_files::WriteAtomic("cad/board1.pacl", "Mode 1\n"));

    // A fresh state is not marked as loaded, so the next call reads the files and nothing trained
    // above can satisfy the checks.
    colour_3d_luts() = Colour3dLutState{};
    load_colour_3d_luts();
    EXPECT_TRUE(colour_3d_luts().ownTables);
    EXPECT_EQ(Table(kColour3dRaw)[399], 1);
    EXPECT_EQ(Table(kColour3dSmoothed)[399], 1);
    EXPECT_EQ(Table(kColour3dCount)[399], 100);

    // -1 follows the own-tables flag: the program's files again.
    EXPECT_EQ(save_colour_3d_luts(-1), 1);
    EXPECT_FALSE(legacy_files::Exists("colour/raw_colour_3d_lut.txt"));

    // Argument 0 saves globally and has to delete the program's files: left in place, they would
    // be taken as own tables again by the next load.
    EXPECT_EQ(save_colour_3d_luts(0), 2);
    for (const char* gone : {"cad/board1.cls", "cad/board1.clr", "cad/board1.pacl"})
        EXPECT_FALSE(legacy_files::Exists(gone)) << gone;
    EXPECT_FALSE(colour_3d_luts().ownTables);
    colour_3d_luts() = Colour3dLutState{};
    load_colour_3d_luts();
    EXPECT_FALSE(colour_3d_luts().ownTables);
    EXPECT_EQ(Table(kColour3dRaw)[399], 1); // from the global files
}

TEST_F(Colour3dTables, ZeroAndResetClearEveryTable)
{
    Paint(0, 0, 40, 40, 255, 128, 16);
    train_colour_3d_lut(20, 20, 10, 10, 1, 1, nullptr);
    EXPECT_EQ(zero_colour_3d_luts(), 0);
    // Zeroing leaves the marker at 1 and resetting leaves it at 0, so it tells which of the two
    // came last.
    EXPECT_EQ(colour_3d_luts().colourDataMarker, 1);
    for (const std::vector<int>& table : colour_3d_luts().tables)
        EXPECT_EQ(std::count(table.begin(), table.end(), 0), static_cast<long>(table.size()));
    reset_colour_3d_luts();
    EXPECT_EQ(colour_3d_luts().colourDataMarker, 0);
}

TEST_F(Colour3dTables, RedisplayViewsClassifyTheWholeImage)
{
    Paint(10, 10, 20, 20, 200, 40, 40);
    Table(kColour3dRaw)[static_cast<std::size_t>(colour_3d_cell(200, 40, 40))] = 2;
    // The calls here return 0 whether they count, do nothing or repaint, so the pixel and
    // histogram checks carry the test.
    EXPECT_EQ(redisplay_saved_image(12), 0); // counted, not written
    EXPECT_EQ(Pixel(image_, 15, 15), 200);
    EXPECT_EQ(colour_3d_luts().histogram[2], 100);
    EXPECT_EQ(redisplay_saved_image(3), 0); // no view
    EXPECT_EQ(Pixel(image_, 15, 15), 200);
    EXPECT_EQ(redisplay_saved_image(13), 0); // cut back
    EXPECT_EQ(Pixel(image_, 15, 15), 70);
}

TEST_F(Colour3dTables, TheLightingRecordReachesTheTables)
{
    EXPECT_FALSE(inspection_run_lighting_link().ZeroColour3dLuts().has_value());
    // Constructing this object connects the lighting record to the tables. Nothing names it again,
    // but the calls below depend on it, and the empty answer above has to be asked for first.
    ColourTablesLinks links;
    Table(kColour3dClash)[5] = 3;
    // An empty optional never equals 0, so this also proves that the call got through.
    EXPECT_EQ(inspection_run_lighting_link().ZeroColour3dLuts(), 0);
    EXPECT_EQ(Table(kColour3dClash)[5], 0);
    EXPECT_EQ(colour_3d_luts().colourDataMarker, 1);
    EXPECT_EQ(inspection_run_lighting_link().ResetColour3dLuts(), 0);
    EXPECT_EQ(colour_3d_luts().colourDataMarker, 0);
    EXPECT_EQ(inspection_run_lighting_link().SaveColour3dLuts(2), 1);
    EXPECT_TRUE(legacy_files::Exists("colour/raw_colour_3d_lut.txt"));
    EXPECT_EQ(inspection_run_lighting_link().RedisplaySavedImage(99), 0);
}
