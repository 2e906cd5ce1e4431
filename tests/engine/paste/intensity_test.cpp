// The intensity calibration: the threshold lookups and their weight rule,
// the grey map file's reading, smoothing and centring, the grey maps
// measured on an image, the savers of several maps and the light rings.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/paste/intensity/GreyGridMeasure.h"
#include "engine/paste/intensity/IntensityCalibration.h"
#include "engine/paste/intensity/IntensityProfiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace
{

// A file that cannot be opened reads as an empty text. The checks that old text is gone would pass
// on that alone, so the tests pair them with a count that needs real content.
std::string ReadText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search resumes one character after each match, so matches may overlap. In " -6 -6 " the
// middle space ends one match of " -6 " and begins the next, which gives two.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A grey-map row line: the name and centre y padded to the 13th character.
std::string Row(char letter, const std::vector<int>& values)
{
    // The prefix is built as 14 characters and then set to kGreyMapValuesColumn, so the space
    // before the first value falls exactly on that column whatever the prefix held.
    std::string line = std::string(1, letter) + "xxxxxx  00:  ";
    line.resize(kGreyMapValuesColumn);
    for (int v : values)
        line += " " + std::to_string(v);
    return line + "\n";
}

// A 'z' row discards the two low rows and the top row read before it and becomes low row 0 itself,
// hence 9 and 8 instead of 1 and 2.
TEST(GreyMapRows, ZStartsTheLowGridOverAndDropsTheTopRows)
{
    ContrastGridSet grids;
    std::vector<std::string> notes;
    ReadGreyMapRows(Row('l', {1, 2}) + Row('l', {3}) + Row('t', {4}) + Row('z', {9, 8}) + "! x\n",
                    grids, notes);
    EXPECT_EQ(grids.lowRows, 1);
    EXPECT_EQ(grids.topRows, 0);
    EXPECT_EQ(grids.low[0][0], 9);
    EXPECT_EQ(grids.low[0][1], 8);

    // Twenty top rows are offered, but the count stops at kGreyGridRoom; the rows beyond it are
    // dropped while the low rows after them are still read.
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += Row('t', {i});
    ContrastGridSet full;
    ReadGreyMapRows(many + Row('l', {99999999999LL > 0 ? 5 : 0}) + "l           99999999999 7\n",
                    full, notes);
    EXPECT_EQ(full.topRows, kGreyGridRoom);
    EXPECT_EQ(full.top[14][0], 14);
    // The row with the unreadable value still counts as a row, and the 7 behind that value does
    // not slide into its cell.
    EXPECT_EQ(full.lowRows, 2);
    EXPECT_EQ(full.low[1][0], 0); // a value beyond an int ends the row's reading
    EXPECT_FALSE(notes.empty());
}

TEST(GreyMapRows, SmoothingKeepsTheBorderAndCentringZeroesTheCentre)
{
    GreyGrid grid{};
    for (int r = 0; r < kGreyGridCells; ++r)
        for (int k = 0; k < kGreyGridCells; ++k)
            grid[r][k] = 10 * r + k;
    // The outlier shows that smoothing reads unsmoothed neighbours: they average 66, so the cell
    // gives (528 + 200) / 10 = 72. Smoothing in place would already have raised the neighbours
    // visited first, and the result would be above 72.
    grid[6][6] = 100;
    SmoothGreyGrid(grid);
    EXPECT_EQ(grid[0][5], 5);                       // border unchanged
    EXPECT_EQ(grid[6][6], (8 * 66 + 2 * 100) / 10); // 72
    EXPECT_EQ(grid[1][1], (0 + 1 + 2 + 10 + 12 + 20 + 21 + 22 + 2 * 11) / 10);
    // The centre must be read before centring, which subtracts it from every cell checked here: 72
    // becomes 0 and the corner's 0 becomes -72.
    const int centre = grid[6][6];
    const int mean = CentreGreyGrid(grid);
    EXPECT_EQ(grid[6][6], 0);
    EXPECT_EQ(grid[0][0], -centre);
    EXPECT_GT(mean, 0);
}

// Points the global image (vram, XS, YS, image_pitch) at a generated picture for one test and puts
// the former values back afterwards. Tests may therefore change the grids, scales, light mode and
// status text freely, but must restore any other global themselves.
class Intensity : public kyv::testing::OlderCodeFolder
{
protected:
    Intensity()
    {
        saved_ = {vram, XS, YS, image_pitch};
        // 390 by 260 pixels divide evenly into 13 by 13 cells of 30 by 20, which keeps the cell
        // arithmetic in the tests exact.
        XS = 130 * 3;
        YS = 13 * 20;
        image_pitch = XS;
        image_.assign(static_cast<std::size_t>(XS) * YS, 0);
        for (int y = 0; y < YS; ++y)
            for (int x = 0; x < XS; ++x)
                image_[static_cast<std::size_t>(y * XS + x)] =
                    static_cast<unsigned char>((x * 7 + y * 3 + (x * y) % 11) % 256);
        // vram points into image_, so the vector must not be resized during a test. The destructor
        // body restores the old pointer before the vector is freed.
        vram = image_.data();
        Reset();
    }
    ~Intensity() override
    {
        Reset();
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
    }
    // These states are global and outlive a test, so this runs at both ends: a test neither
    // inherits a grid or weight nor leaves one behind.
    static void Reset()
    {
        older_contrast_grids().Replace(ContrastGridSet{});
        reset_scales_file_state();
        set_current_light_mode_number(-1);
        set_intensity_status_text("not calibrated for intensity yet\n");
    }
    // Replaces the whole grid set, so a cell set earlier is lost. One row in lowRows is enough for
    // the grid to count as present, even when the cell lies in row 12.
    static void SetLowCell(int r, int k, int value)
    {
        ContrastGridSet grids;
        grids.low[r][k] = value;
        grids.lowRows = 1;
        older_contrast_grids().Replace(grids);
    }

    struct
    {
        unsigned char* vram;
        int xs, ys, pitch;
    } saved_{};
    std::vector<unsigned char> image_;
};

TEST_F(Intensity, ThresholdsAreTheBasesWithoutAGridAndFollowTheWeightRule)
{
    int low = -1, middle = -1, top = -1;
    intensity_grid_values_with_base(&low, &middle, &top, 10, 10);
    EXPECT_EQ(low, 115);
    EXPECT_EQ(middle, 30);
    EXPECT_EQ(top, 130);

    SetLowCell(0, 0, -7);
    const struct
    {
        const char* weightRecord;
        // Weights 1 and 10 both leave the full -7. Weight 20 leaves -3, which is half of -7 cut
        // towards zero; rounding down would give -4.
        int low;
    } cases[] = {{"w 1", 115 - 7}, {"w 10", 115 - 7}, {"w 20", 115 - 3}};
    for (const auto& c : cases)
    {
        parse_scales_line(c.weightRecord);
        intensity_grid_values_with_base(&low, &middle, &top, 0, 0);
        EXPECT_EQ(low, c.low) << c.weightRecord;
    }
    // Weight 20 from the loop's last pass is still in force, hence -3. This function takes top
    // before low, the reverse of the one above, and overwrites the 5 with 0 for the empty top
    // grid.
    int gridLow = 0, gridTop = 5;
    intensity_grid_values(&gridTop, &gridLow, 0, 0);
    EXPECT_EQ(gridLow, -3);
    EXPECT_EQ(gridTop, 0);
}

TEST_F(Intensity, TheLastPixelOfARowOrColumnLiesInCellTwelve)
{
    // Pixel 389 of 390 gives 389 * 13 / 390 = 12 in whole numbers, and row 259 of 260 likewise, so
    // the lookup stays inside the grid.
    SetLowCell(12, 12, 42);
    int low = 0, top = 0;
    EXPECT_EQ(contrast_grid_lookup(XS - 1, YS - 1, &low, &top), 1);
    EXPECT_EQ(low, 42);
    // Without a grid the outputs stay untouched.
    older_contrast_grids().Replace(ContrastGridSet{});
    low = 77;
    EXPECT_EQ(contrast_grid_lookup(XS - 1, YS - 1, &low, &top), 0);
    EXPECT_EQ(low, 77);
}

TEST_F(Intensity, LoadingCentresTheGridsAndWritesColumnIOnLineI)
{
    std::string text;
    for (int r = 0; r < kGreyGridCells; ++r)
    {
        std::vector<int> values;
        // Values rise evenly from 100 to 112 along a row, so smoothing leaves them as they are;
        // both the centre cell and the mean are 106.
        for (int k = 0; k < kGreyGridCells; ++k)
            values.push_back(100 + k);
        text += Row('l', values);
    }
    for (int r = 0; r < kGreyGridCells; ++r)
        text += Row('t', std::vector<int>(kGreyGridCells, 50));
    std::ofstream(kPasteGreyMapFile) << text;
    EXPECT_EQ(load_paste_grey_map(), 26);
    int low = 1, top = 1;
    contrast_grid_lookup(XS / 2, YS / 2, &low, &top);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(top, 0);
    const std::string delta = ReadText(kGreyMapDeltaFile);
    std::istringstream lines(delta);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "zero: mean = 106");
    std::getline(lines, line); // date
    std::getline(lines, line);
    // Column 0 of the low grid: the border column, 100 - 106 on every row.
    EXPECT_EQ(line.substr(0, 9), "low   0: ");
    // A delta line lists one grid column over its 13 rows. Were it a grid row, it would run from
    // -6 to 6 and hold -6 only once.
    EXPECT_EQ(Count(line, " -6 "), 13) << line;
    EXPECT_EQ(Count(delta, "top "), 13);

    // Loading without the file also drops the grids loaded before, so the lookup finds none.
    std::filesystem::remove(kPasteGreyMapFile);
    EXPECT_EQ(load_paste_grey_map(), 0);
    EXPECT_EQ(contrast_grid_lookup(0, 0, &low, &top), 0);
}

TEST_F(Intensity, CellMeansAreThePlainMeansOfTheCells)
{
    const CellMeans means = grey_grid_cell_means(vram, image_pitch, XS, YS);
    const int cw = (XS - 4) / 13;
    const int ch = YS / 13;
    for (int r = 0; r < 13; ++r)
        for (int k = 0; k < 13; ++k)
        {
            // Cells are 29 by 20 here, but a margin is left out between them: cell 0 covers x 4 to
            // 30 and y 0 to 17, 27 by 18 pixels. The mean is cut to a whole number.
            const int x1 = 4 + k * cw, x2 = std::min(XS - 2, 2 + (k + 1) * cw);
            const int y1 = r * ch, y2 = std::min(YS - 2, (r + 1) * ch - 2);
            long sum = 0, n = 0;
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x, ++n)
                    sum += image_[static_cast<std::size_t>(y * XS + x)];
            EXPECT_EQ(means[static_cast<std::size_t>(r * 13 + k)], sum / n) << r << "," << k;
        }
}

TEST_F(Intensity, AGridMeasurementLeavesTheLiveGridsAlone)
{
    SetLowCell(3, 4, -9);
    ASSERT_EQ(measure_grey_grid("grid.txt", "w", "low", 0, -1, 0), 1);
    int low = 0, top = 0;
    // The added 1 puts the point just inside column 4 and row 3: x 121 with cells 30 wide, y 61
    // with cells 20 high.
    contrast_grid_lookup(4 * XS / 13 + 1, 3 * YS / 13 + 1, &low, &top);
    EXPECT_EQ(low, -9);
    const std::string text = ReadText("grid.txt");
    EXPECT_EQ(Count(text, "\nlow "), 13 + 1); // thirteen rows and the summary
    EXPECT_EQ(get_intensity_status_text().substr(0, 16), "low     Summary:");
    EXPECT_EQ(measure_grey_grid("no/such/folder/grid.txt", "w", "low", 0, -1, 0), 0);
}

// Records the light masks switched.
struct RecordingLights : Opto22Link
{
    std::optional<int> SetLights(int mask) override
    {
        masks.push_back(mask);
        return mask;
    }
    bool Configured() override { return true; }
    std::vector<int> masks;
};

TEST_F(Intensity, TheLightRingsGiveSevenMapsAndTheMaskIsRestored)
{
    // Declared before the installation so that it is destroyed after it.
    RecordingLights lights;
    LinkInstallation<Opto22Link> installed = install_opto22_link(lights);
    set_current_light_mode_number(5);
    std::ofstream(kRingGreyMapFile) << "old text\n";
    EXPECT_EQ(measure_light_rings(0), 1);
    const std::string text = ReadText(kRingGreyMapFile);
    EXPECT_EQ(Count(text, "Summary:"), 7);
    EXPECT_EQ(text.find("old text"), std::string::npos);
    // One bit per ring, each switched on alone, and last the mode number 5 set above.
    EXPECT_EQ(lights.masks, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 5}));
}

TEST_F(Intensity, PasteMapsReplaceTheFileOnceAndAreLoaded)
{
    std::ofstream(kPasteGreyMapFile) << "old\n";
    EXPECT_EQ(save_paste_grey_maps(), 1);
    const std::string text = ReadText(kPasteGreyMapFile);
    EXPECT_EQ(text.find("old"), std::string::npos);
    // Both maps are in the file, so only the first may replace the old content; the second has to
    // be added to it.
    EXPECT_EQ(Count(text, "Summary:"), 2);
    int low = 0, top = 0;
    EXPECT_GT(contrast_grid_lookup(0, 0, &low, &top), 0);
}

// A third ("extra") map is measured on post-reflow and wave boards, and on a
// machine whose display shows colour.
TEST_F(Intensity, AColourDisplayAddsTheThirdPasteMap)
{
    struct ColourMachine final : AcquisitionLink
    {
        bool ColourDisplay() const override { return true; }
    } colour;
    const int application = get_current_application();
    set_current_application(6);
    EXPECT_EQ(save_paste_grey_maps(), 1);
    EXPECT_EQ(Count(ReadText(kPasteGreyMapFile), "Summary:"), 2);
    {
        // The block limits the colour link to this one save, so the third map for application 9
        // below rests on the application number.
        auto installed = install_acquisition_link(colour);
        EXPECT_EQ(save_paste_grey_maps(), 1);
    }
    EXPECT_EQ(Count(ReadText(kPasteGreyMapFile), "Summary:"), 3);
    set_current_application(9);
    EXPECT_EQ(save_paste_grey_maps(), 1);
    EXPECT_EQ(Count(ReadText(kPasteGreyMapFile), "Summary:"), 3);
    // The fixture does not restore the application number. The checks above are EXPECTs, which do
    // not leave the test on failure, so this line is still reached.
    set_current_application(application);
}

TEST_F(Intensity, TogglingARingTwiceChangesNothingAndRingEightIsIgnored)
{
    set_current_light_mode_number(6);
    // Ring 3 is bit 8: 6 becomes 14, and the second toggle clears the bit again.
    toggle_light_ring(3);
    EXPECT_EQ(get_current_light_mode_number(), 14);
    toggle_light_ring(3);
    EXPECT_EQ(get_current_light_mode_number(), 6);
    toggle_light_ring(8);
    toggle_light_ring(-1);
    EXPECT_EQ(get_current_light_mode_number(), 6);
}

TEST(IntensityProfiles, ContrastValleyAndHexNumbers)
{
    // Three steps of 10 sum to 30; times 4 over the 3 steps gives 40. A single value has no step
    // and gives 0.
    EXPECT_EQ(profile_contrast({0, 10, 0, 10}), 4 * 30 / 3);
    EXPECT_EQ(profile_contrast({5}), 0);
    std::vector<int> bins(128, 0);
    for (int i = 40; i < 128; ++i)
        bins[static_cast<std::size_t>(i)] = 100 - std::abs(i - 100); // peak at 100
    // Bin 39 holds 41, bin 40 holds 40 and bin 41 holds 41, so the valley is 40. Bins 0 to 9 are
    // zero, lower still, yet must not be chosen; a flat histogram gives 10.
    for (int i = 10; i < 40; ++i)
        bins[static_cast<std::size_t>(i)] = 80 - i; // rising again below 40
    EXPECT_EQ(histogram_valley(bins), 40);
    EXPECT_EQ(histogram_valley(std::vector<int>(128, 1)), 10);
    EXPECT_EQ(parse_hex_value("1f"), 31);
    EXPECT_EQ(parse_hex_value(" 0x10"), 16);
    // Unreadable text and a null pointer both give 0, so a caller cannot tell them from a real
    // zero.
    EXPECT_EQ(parse_hex_value("zz"), 0);
    EXPECT_EQ(parse_hex_value(nullptr), 0);
}

} // namespace
