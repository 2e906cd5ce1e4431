/*
 * Drives the older display calls and checks their return codes, the globals they publish and the
 * bytes they leave in plain buffers. A test hands a display to set_frame_display and then calls
 * display_attach, which makes it theCurrentDisplay; later calls reach the pixels through it. The
 * profile and copy tests attach nothing and set the geometry globals by hand, while CTileDisplay
 * is given its display directly.
 */
#include "DisplayTestSupport.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/TileDisplay.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class DisplayApiTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetOlderDisplayState(); }
    void TearDown() override
    {
        // The displays are locals of the test bodies and already destroyed here, so the reset
        // makes the older code let go of their addresses before the host is released.
        ResetOlderDisplayState();
        kyv::display::TheDisplayHost().Release();
    }

    // A display shown through the surface of a GUI side in this process.
    std::unique_ptr<CDirectDisplay> MakeShownDisplay(int width, int height, int viewportWidth,
                                                     int viewportHeight)
    {
        // Window number 3 must match the one given to the display below, because Initialise needs
        // the surface attached here.
        if (kyv::display::AttachWindow(3, 0, width, height, 1) != 1)
            return nullptr;
        // The display draws through image.data(), so the vector must not be reassigned while a
        // display lives, as a second call in one test would do.
        image.assign(static_cast<std::size_t>(width) * height, 0);
        auto display = std::make_unique<CDirectDisplay>(width, height, viewportWidth,
                                                        viewportHeight, 3, image.data(), 0);
        if (display->Initialise() != 1)
            return nullptr;
        return display;
    }

    DisplayTestFolder folder;
    std::vector<unsigned char> image;
};

TEST_F(DisplayApiTest, NothingIsDrawnBeforeADisplayIsAttached)
{
    EXPECT_EQ(theCurrentDisplay, nullptr);
    EXPECT_EQ(display_line(0, 0, 5, 5), -1);
    EXPECT_EQ(display_point(1, 1), -1);
    EXPECT_EQ(display_box(0, 0, 5, 5), -1);
    EXPECT_EQ(display_set_colour(1), -1);
    EXPECT_EQ(display_set_zoom(2), -1);
    EXPECT_EQ(display_clear(), -1);
    // Refreshing with nothing attached reports 1, where the calls above report -1.
    EXPECT_EQ(display_refresh(0, 0, 0, 0), 1);
    EXPECT_EQ(graphics_list_count(), 0);
}

TEST_F(DisplayApiTest, AttachPublishesTheGeometryAndForwardsResults)
{
    auto display = MakeShownDisplay(320, 200, 160, 100);
    ASSERT_TRUE(display);
    set_frame_display(display.get());
    EXPECT_EQ(display_attach(1, 2, 3, 4), 0);
    EXPECT_EQ(theCurrentDisplay, display.get());
    EXPECT_EQ(XS, 320);
    EXPECT_EQ(YS, 200);
    EXPECT_EQ(image_pitch, 320);
    EXPECT_EQ(gram_pitch, 320);
    EXPECT_EQ(viewport_width, 160);
    EXPECT_EQ(viewport_height, 100);
    EXPECT_EQ(pixel_step, 1);

    // The display classes answer 1 or 0, these calls 0 or -1. A zoom of 3 reaches the bitmap as 4.
    EXPECT_EQ(display_set_zoom(3), 0);
    EXPECT_EQ(display->Bitmap()->Zoom(), 4u);
    EXPECT_EQ(display_set_zoom(0), -1);
    EXPECT_EQ(display_set_pan(400, 0), -1);
    EXPECT_EQ(display_point(400, 0), -1);
    EXPECT_EQ(display_point(10, 10), 0);
    EXPECT_EQ(display_set_buffer(nullptr), -1);

    char a[] = "dummy", b[] = "1", c[] = "2", d[] = "3";
    char* words[] = {a, b, c, d};
    EXPECT_EQ(display_attach_command(3, words), 0);
    EXPECT_EQ(display_attach_command(4, words), 1);
    EXPECT_EQ(display_dodriver(2, words), 0);
}

TEST_F(DisplayApiTest, DrawingHelpersGoThroughTheApi)
{
    std::vector<unsigned char> buffer(100 * 80, 0);
    CDirectDisplay display(100, 80, 100, 80, 0, buffer.data(), 0);
    set_frame_display(&display);
    display_attach(0, 0, 0, 0);

    // Centre (50, 40) with half sizes 5 and 3 gives the corners (45, 37) and (55, 43).
    draw_marker(50, 40, 5, 3, 2, 1);
    EXPECT_EQ(buffer[37 * 100 + 45], 2);
    EXPECT_EQ(buffer[43 * 100 + 55], 2);
    // Shape number 42 still returns 0 and sets the colour, which the cross below then uses.
    EXPECT_EQ(draw_marker(50, 40, 5, 3, 4, 42), 0);
    EXPECT_EQ(display.GetColour(), 4);

    std::fill(buffer.begin(), buffer.end(), 0);
    clear_graphics_list();
    // The arms reach 12 pixels from the centre, so row 32 is inked and row 33 is not. The cross
    // takes two records.
    draw_cross(20, 20);
    EXPECT_EQ(buffer[20 * 100 + 8], 4);
    EXPECT_EQ(buffer[32 * 100 + 20], 4);
    EXPECT_EQ(buffer[33 * 100 + 20], 0);
    EXPECT_EQ(graphics_list_count(), 2);

    clear_display();
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<long>(buffer.size()));
    EXPECT_EQ(graphics_list_count(), 0);
}

TEST_F(DisplayApiTest, ProfileCurvesArePaintedIntoGram)
{
    std::vector<unsigned char> plane(16 * 200, 0);
    gram = plane.data();
    gram_pitch = 16;
    XS = 16;
    YS = 200;
    const int values[] = {0, 25600, 0};
    draw_profile_values(values, 0, 3, 2, 150, 9, 100);
    // 25600 is 128 rows above the base: the middle column joins 150 and 22.
    EXPECT_EQ(plane[150 * 16 + 3], 9);
    EXPECT_EQ(plane[22 * 16 + 3], 9);
    EXPECT_EQ(plane[21 * 16 + 3], 0);
    EXPECT_EQ(plane[22 * 16 + 4], 9); // and back down in the next column
    gram = nullptr;
    XS = YS = 0;
}

TEST_F(DisplayApiTest, RectangleCopiesStayInsideRows)
{
    XS = 8;
    YS = 4;
    image_pitch = 8;
    std::vector<unsigned char> source(32), target(32, 0);
    // Values start at 1, so a zero in the target means that nothing was copied there.
    for (int i = 0; i < 32; ++i)
        source[i] = static_cast<unsigned char>(i + 1);
    // A corner beyond the far edge is clamped, never swapped into a long copy.
    copy_image_rect(target.data(), 50, 1, 60, 3, source.data());
    EXPECT_EQ(std::count(target.begin(), target.end(), 0), 32);
    // Corners may come in either order: columns 2 to 5 are copied, and column 6, the far edge, is
    // not.
    copy_image_rect(target.data(), 6, 1, 2, 3, source.data());
    EXPECT_EQ(target[1 * 8 + 2], source[1 * 8 + 2]);
    EXPECT_EQ(target[2 * 8 + 5], source[2 * 8 + 5]);
    EXPECT_EQ(target[1 * 8 + 6], 0);
    // The result counts pixels, 2 * 2. Source (1, 1) lands at (5 + 1, 2 + 1).
    EXPECT_EQ(copy_image_to_display_block(source.data(), 0, 0, 2, 2, target.data(), 5, 2), 4);
    EXPECT_EQ(target[3 * 8 + 6], source[1 * 8 + 1]);
    XS = YS = image_pitch = 0;
}

TEST_F(DisplayApiTest, TilesAreCentredInTheirCellsAndTheGridStartsAgainWhenFull)
{
    auto display = MakeShownDisplay(768, 576, 768, 576);
    ASSERT_TRUE(display);
    set_frame_display(display.get());
    display_attach(0, 0, 0, 0);

    CTileDisplay tiles(display.get(), 100, 100);
    // 768 / 100 gives 7 columns and 576 / 100 gives 5 rows; the margins are half of the 68 and 76
    // pixels left over.
    EXPECT_EQ(tiles.Columns(), 7);
    EXPECT_EQ(tiles.Rows(), 5);
    EXPECT_EQ(tiles.MarginX(), 34);
    EXPECT_EQ(tiles.MarginY(), 38);

    std::vector<unsigned char> tile(80 * 60, 200), wide(120 * 10, 1);
    EXPECT_FALSE(tiles.AddTile(wide.data(), 120, 10));
    EXPECT_FALSE(tiles.AddTile(tile.data(), 0, 10));
    ASSERT_TRUE(tiles.AddTile(tile.data(), 80, 60));
    EXPECT_EQ(tiles.LastTileX(), 34 + 50 - 40);
    EXPECT_EQ(tiles.LastTileY(), 38 + 50 - 30);
    EXPECT_EQ(image[static_cast<std::size_t>(tiles.LastTileY()) * 768 + tiles.LastTileX()], 200);

    // One tile is already placed, so 33 more fill 34 of the 7 * 5 = 35 cells.
    for (int n = 1; n < 34; ++n)
        ASSERT_TRUE(tiles.AddTile(tile.data(), 80, 60)) << n;
    EXPECT_EQ(tiles.NextIndex(), 34);
    ASSERT_TRUE(tiles.AddTile(tile.data(), 80, 60)); // the 35th fills the grid
    EXPECT_EQ(tiles.NextIndex(), 0);
    EXPECT_EQ(tiles.LastTileX(), 34 + 6 * 100 + 10);
    EXPECT_EQ(tiles.LastTileY(), 38 + 4 * 100 + 20);
    // Only the last tile is on the cleared display.
    EXPECT_EQ(image[static_cast<std::size_t>(38 + 20) * 768 + 34 + 10], 0);
    EXPECT_EQ(image[static_cast<std::size_t>(tiles.LastTileY()) * 768 + tiles.LastTileX()], 200);
    ASSERT_TRUE(tiles.AddTile(tile.data(), 80, 60));
    EXPECT_EQ(tiles.LastTileX(), 34 + 10);

    ASSERT_TRUE(tiles.ShowSingle(tile.data(), 80, 60, false));
    // With the last argument false, the tile is centred at x = 576, the middle of the display's
    // right half.
    EXPECT_EQ(tiles.LastTileX(), 384 + 192 - 40);
    EXPECT_EQ(tiles.LastTileY(), 288 - 30);
}

} // namespace
