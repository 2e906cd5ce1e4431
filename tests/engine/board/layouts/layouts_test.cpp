// Character image layouts: the rows and gaps of the tiles, the caption
// beside or above, the rendered text tiles and the verification tiles cut
// out of single images and strips of seven frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/board/layouts/OCRLayout.h"
#include "engine/board/layouts/OCVLayout.h"
#include "engine/image/ImageComposition.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/PnmFile.h"
#include "support/RunTool.h"
#include "support/installation/TempDrives.h"

namespace
{

CImage Grey(int width, int height, int level)
{
    CImage image;
    image.Create(width, height, IMAGE_OWNS_DATA | IMAGE_GRAY_8U);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.PutPixel(x, y, {level, 0, 0});
    return image;
}

void AddTile(Layout& layout, int width, int height)
{
    layout.Tiles().push_back({Grey(width, height, 50), 0, 0});
}

struct Place
{
    int x, y;
    bool operator==(const Place&) const = default;
};

std::vector<Place> Places(const Layout& layout)
{
    std::vector<Place> places;
    for (const LayoutTile& tile : layout.Tiles())
        places.push_back({tile.x, tile.y});
    return places;
}

} // namespace

TEST(Layout, RowsSpreadTheirTilesOverTheWidestRowAndCentreThemVertically)
{
    struct Case
    {
        std::vector<std::pair<int, int>> sizes;
        int rows;
        std::vector<Place> places;
    };
    const std::vector<Case> cases{
        // One row of three heights: each lowered onto the row's middle.
        {{{10, 10}, {10, 20}, {10, 30}}, 1, {{10, 20}, {30, 15}, {50, 10}}},
        // Two rows: the shorter row's gap 50 / 3 rounded at each tile.
        {{{10, 10}, {30, 10}, {10, 10}, {10, 10}}, 2, {{10, 10}, {30, 10}, {17, 30}, {43, 30}}},
        // Three tiles in two rows: two, then one centred.
        {{{10, 10}, {10, 10}, {10, 10}}, 2, {{10, 10}, {30, 10}, {20, 30}}},
    };
    for (const Case& c : cases)
    {
        Layout layout;
        for (const auto& size : c.sizes)
            AddTile(layout, size.first, size.second);
        layout.LayoutTiles(c.rows);
        EXPECT_EQ(Places(layout), c.places) << c.sizes.size() << " tiles, " << c.rows << " rows";
    }
}

TEST(Layout, OneTileGoesCentredUnderAWideCaption)
{
    Layout layout;
    AddTile(layout, 20, 10);
    layout.Caption().image = Grey(100, 10, 0);
    ASSERT_TRUE(layout.DoLayout());
    // Beside would cost 20951 (151 x 31), above 17250 (120 x 51).
    EXPECT_EQ(layout.Caption().x, 10);
    EXPECT_EQ(layout.Caption().y, 10);
    EXPECT_EQ(Places(layout), (std::vector<Place>{{49, 30}}));
    int width = 0, height = 0;
    layout.ComputeBounds(width, height, true);
    EXPECT_EQ(width, 121);
    EXPECT_EQ(height, 51);
}

TEST(Layout, ATallCaptionGoesBesideAndTheTilesAreCentredOnIt)
{
    Layout layout;
    AddTile(layout, 20, 10);
    layout.Caption().image = Grey(10, 100, 0);
    ASSERT_TRUE(layout.DoLayout());
    // Bounds of the tile alone 41 x 31: beside costs (61 x 120), above (41 x 141).
    EXPECT_EQ(layout.Caption().x, 10);
    EXPECT_EQ(layout.Caption().y, 10);
    EXPECT_EQ(Places(layout), (std::vector<Place>{{30, 10 + (120 - 31) / 2}}));
}

TEST(Layout, SixEqualTilesChooseTwoRowsAndClearingEmptiesThem)
{
    Layout layout;
    for (int i = 0; i < 6; ++i)
        AddTile(layout, 20, 20);
    ASSERT_TRUE(layout.DoLayout());
    int width = 0, height = 0;
    layout.ComputeBounds(width, height, false);
    // Two rows of three (101 x 71) beside the empty caption, which moves
    // them right by the spacing: the cheapest of 1..6 rows either way.
    EXPECT_EQ(layout.Tiles()[0].x, 20);
    EXPECT_EQ(width, 111);
    EXPECT_EQ(height, 71);
    layout.ClearLayout();
    EXPECT_TRUE(layout.Tiles().empty());
}

TEST(OCRLayout, TextTilesAreRenderedAtTheComputedHeightOnAWhiteFrame)
{
    OCRLayout layout;
    layout.Entries().push_back({Grey(40, 20, 0), {"AB", ""}});
    layout.Entries().push_back({Grey(40, 20, 0), {}});
    layout.Entries().push_back({Grey(1, 1, 0), {"X"}}); // too small: no tile
    // The small entry's text counts in the size though it makes no tile:
    // (sqrt(40 * 20 / 2) + sqrt(1 * 1 / 1)) / 2 = 10.5: ceil(10.5 + 0.5) = 11.
    EXPECT_EQ(layout.ComputeTextSize(), 11);
    ASSERT_TRUE(layout.DoLayout());
    EXPECT_TRUE(layout.Entries().empty());
    ASSERT_EQ(layout.Tiles().size(), 2u);
    CImage rendered;
    RenderText(rendered, "AB", 11);
    const CImage& tile = layout.Tiles()[0].image;
    EXPECT_EQ(tile.Width(), rendered.Width() + 2);
    EXPECT_EQ(tile.Height(), rendered.Height() + 3);
    EXPECT_EQ(tile.GetPixel(0, 0), (CImage::Pixel{255, 255, 255}));
    EXPECT_TRUE(layout.Tiles()[1].image.IsEmpty());
}

TEST(OCRLayout, SecondTextsGoOnLinesOfTheirOwnAndSmallTextsGetHeightTen)
{
    OCRLayout layout;
    layout.Entries().push_back({Grey(4, 4, 0), {"A", "B"}});
    EXPECT_EQ(layout.ComputeTextSize(), 5); // sqrt(16) = 4: ceil(4.5)
    ASSERT_TRUE(layout.DoLayout());
    CImage rendered;
    RenderText(rendered, "A\nB", 10);
    ASSERT_EQ(layout.Tiles().size(), 1u);
    EXPECT_EQ(layout.Tiles()[0].image.Height(), rendered.Height() + 3);
}

TEST(OCRLayout, ACaptionThatDwarfsTheTilesLeavesThemEmpty)
{
    OCRLayout layout;
    layout.Entries().push_back({Grey(40, 20, 0), {"AB"}});
    layout.Entries().push_back({Grey(40, 20, 0), {"CD"}});
    layout.Caption().image = Grey(600, 400, 0);
    ASSERT_TRUE(layout.DoLayout());
    ASSERT_EQ(layout.Tiles().size(), 2u);
    for (const LayoutTile& tile : layout.Tiles())
        EXPECT_TRUE(tile.image.IsEmpty());
}

class OCVLayoutFiles : public ::testing::Test
{
protected:
    std::filesystem::path Path(const std::string& name) const { return drives.DriveC() / name; }
    std::string Name(const std::string& name) const { return "c:\\" + name; }

    // Seven frames of 12 x 8, frame k at level 10 (k + 1), stacked by netpbm.
    void WriteStrip()
    {
        std::vector<std::string> frames;
        for (int k = 0; k < kOcvStripFrames; ++k)
        {
            const std::string name = "f" + std::to_string(k) + ".pgm";
            ASSERT_EQ(save_image_file(Grey(12, 8, 10 * (k + 1)), Name(name), ""), 0);
            frames.push_back(Path(name).string());
        }
        std::string strip;
        std::vector<std::string> arguments{"-tb"};
        arguments.insert(arguments.end(), frames.begin(), frames.end());
        ASSERT_TRUE(kyv::testing::RunTool("pnmcat", arguments, &strip));
        kyv::testing::TempDrives::WriteFile(Path("strip.pgm"), strip);
    }

    kyv::testing::TempDrives drives;
};

TEST_F(OCVLayoutFiles, StripFramesRegionsAndMissingFiles)
{
    WriteStrip();
    CImage colour;
    colour.Create(6, 5, IMAGE_OWNS_DATA | IMAGE_RGB | IMAGE_DEPTH_8U);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            colour.PutPixel(x, y, {1, 2 + x, 3});
    ASSERT_EQ(save_image_file(colour, Name("colour.ppm"), ""), 0);

    OCVLayout layout;
    // Index 9 of a strip: 9 modulo 7, the third frame.
    layout.Entries().push_back({Name("strip.pgm"), 9, -1, 0, 0, 0, kOcvFrameStrip});
    layout.Entries().push_back({Name("missing.pgm"), 0, -1, -1, -1, -1, kOcvSingleImage});
    // One pixel wide: no tile.
    layout.Entries().push_back({Name("strip.pgm"), 0, 3, 0, 3, 5, kOcvSingleImage});
    // An unknown kind: no tile.
    layout.Entries().push_back({Name("strip.pgm"), 0, -1, -1, -1, -1, 7});
    // The green channel of columns 1..4 (given reversed), rows held to the image.
    layout.Entries().push_back({Name("colour.ppm"), 1, 4, 1, 1, 99, kOcvSingleImage});
    EXPECT_FALSE(layout.DoLayout());
    EXPECT_TRUE(layout.Entries().empty());
    ASSERT_EQ(layout.Tiles().size(), 2u);
    const CImage& frame = layout.Tiles()[0].image;
    EXPECT_EQ(frame.Width(), 12);
    EXPECT_EQ(frame.Height(), 8);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {11, 7}, {5, 4}})
        EXPECT_EQ(frame.GetPixel(x, y)[0], 30) << x << "," << y;
    const CImage& green = layout.Tiles()[1].image;
    EXPECT_EQ(green.Width(), 4);
    EXPECT_EQ(green.Height(), 4);
    EXPECT_EQ(green.GetPixel(0, 0)[0], 3);
    EXPECT_EQ(green.GetPixel(3, 3)[0], 6);

    // The laid-out picture, drawn at the bounds, is a file netpbm reads.
    int width = 0, height = 0;
    layout.ComputeBounds(width, height, true);
    CImage picture = Grey(width, height, 255);
    for (const LayoutTile& tile : layout.Tiles())
        for (int y = 0; y < tile.image.Height(); ++y)
            for (int x = 0; x < tile.image.Width(); ++x)
                picture.PutPixel(tile.x + x, tile.y + y, tile.image.GetPixel(x, y));
    ASSERT_EQ(save_image_file(picture, Name("layout.pgm"), ""), 0);
    std::string described;
    ASSERT_TRUE(kyv::testing::RunTool("pamfile", {Path("layout.pgm").string()}, &described));
    EXPECT_NE(described.find(std::to_string(width) + " by " + std::to_string(height)),
              std::string::npos)
        << described;
}
