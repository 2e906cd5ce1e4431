/*
 * Tests the drawing methods of CDirectDisplay, with one byte a pixel, and CColourDisplay, with
 * three, by reading back the buffers they write. Drawing into a buffer needs no Initialise, so
 * most tests run without a window; the zoom test attaches one because its view is also published
 * on the shared surface. Successful calls return 1 and refused ones 0. Drawn items also enter the
 * global graphics list, which SetUp empties.
 */
#include "DisplayTestSupport.h"
#include "engine/image/display/ColourDisplay.h"
#include "engine/image/display/DirectDisplay.h"
#include "platform/display/SharedSurface.h"
#include "platform/display/SurfaceLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

class DisplayClassesTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetOlderDisplayState(); }
    void TearDown() override { kyv::display::TheDisplayHost().Release(); }

    // The bytes of row y, columns x0 .. x1 of a direct display buffer.
    std::vector<unsigned char> Row(int y, int x0, int x1) const
    {
        // The last column is included, hence the + 1 for the end iterator.
        return {buffer.begin() + y * 40 + x0, buffer.begin() + y * 40 + x1 + 1};
    }
    // Counts non-zero pixels, so anything drawn in colour 0 does not show up.
    int Ink() const
    {
        int n = 0;
        for (unsigned char v : buffer)
            n += v != 0;
        return n;
    }

    DisplayTestFolder folder;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(40 * 30, 0);
    // Members are built in the order declared: direct takes buffer.data(), so buffer must stay
    // above it.
    CDirectDisplay direct{40, 30, 40, 30, 0, buffer.data(), 0};
};

TEST_F(DisplayClassesTest, LinesAreClampedIntoTheImage)
{
    direct.SetColour(DISPLAY_GREEN);
    // The left end moves from -5 to 0, leaving columns 0 to 20, which is 21 pixels.
    EXPECT_EQ(direct.DrawLine(-5, 10, 20, 10), 1);
    std::vector<unsigned char> expected(21, 2);
    expected.push_back(0);
    EXPECT_EQ(Row(10, 0, 21), expected);
    EXPECT_EQ(Ink(), 21);

    EXPECT_EQ(direct.DrawLine(-5, -5, -1, -1), 0); // collapses onto one point
    EXPECT_EQ(Ink(), 21);
    // A line given as a single point is drawn, unlike one that clamping reduces to a point.
    EXPECT_EQ(direct.DrawLine(3, 3, 3, 3), 1);
    EXPECT_EQ(buffer[3 * 40 + 3], 2);
}

TEST_F(DisplayClassesTest, SlantedLinesIncludeBothEnds)
{
    direct.SetColour(DISPLAY_RED);
    EXPECT_EQ(direct.DrawLine(2, 1, 12, 5), 1);
    EXPECT_EQ(buffer[1 * 40 + 2], 1);
    EXPECT_EQ(buffer[5 * 40 + 12], 1);
    EXPECT_EQ(Ink(), 11); // one pixel per column of the major axis
    EXPECT_EQ(direct.DrawLine(30, 2, 28, 20), 1);
    EXPECT_EQ(buffer[2 * 40 + 30], 1);
    EXPECT_EQ(buffer[20 * 40 + 28], 1);
    // This line is steeper than it is wide, so it has one pixel for each of the rows 2 to 20,
    // which makes 19.
    EXPECT_EQ(Ink(), 11 + 19);
}

TEST_F(DisplayClassesTest, WhiteIsDrawnAsSevenAndRecordedAs255OnTheDirectDisplay)
{
    direct.SetColour(255);
    EXPECT_EQ(direct.GetColour(), DISPLAY_WHITE);
    ASSERT_EQ(direct.DrawPoint(4, 5), 1);
    EXPECT_EQ(buffer[5 * 40 + 4], 7);
    ASSERT_EQ(graphics_list_count(), 1);
    // The cast is needed because the field is a plain character type, in which 255 can read as -1.
    EXPECT_EQ(static_cast<unsigned char>(graphics_list_item(0)->colour), 255);
    EXPECT_EQ(direct.DrawPoint(40, 5), 0);
    // Erasing writes 0 but leaves the current colour as it was.
    EXPECT_EQ(direct.ErasePoint(4, 5), 1);
    EXPECT_EQ(buffer[5 * 40 + 4], 0);
    EXPECT_EQ(direct.GetColour(), DISPLAY_WHITE);
}

TEST_F(DisplayClassesTest, BoxesFillsPolylinesAndEllipses)
{
    direct.SetColour(DISPLAY_YELLOW);
    ASSERT_EQ(direct.DrawBox(5, 5, 9, 8), 1);
    // Box corners are inclusive: two rows of 5 pixels and two more in each of the 2 rows between.
    EXPECT_EQ(Ink(), 2 * 5 + 2 * 2);
    EXPECT_EQ(buffer[6 * 40 + 7], 0);

    // Here the far edges are exclusive, so columns 20 to 22 and rows 20 and 21 are filled, with
    // the value passed in and not the current colour.
    ASSERT_EQ(direct.FillRect(20, 20, 23, 22, 200), 1);
    EXPECT_EQ(buffer[20 * 40 + 20], 200);
    EXPECT_EQ(buffer[21 * 40 + 22], 200);
    EXPECT_EQ(buffer[22 * 40 + 20], 0);
    EXPECT_EQ(buffer[20 * 40 + 23], 0);

    // Coordinate lists of different lengths are refused, and so are empty ones.
    EXPECT_EQ(direct.DrawPolyline({1, 2, 3}, {1, 2}, false), 0);
    EXPECT_EQ(direct.DrawPolyline({}, {}, true), 0);

    // The earlier box and fill would fail the distance check below, so they are wiped first.
    std::fill(buffer.begin(), buffer.end(), 0);
    ASSERT_EQ(direct.DrawEllipse(20, 15, 6, 6), 1);
    ASSERT_EQ(direct.DrawEllipse(20, 15, 10, 4), 1);
    ASSERT_EQ(direct.DrawEllipse(3, 3, 6, 0), 1); // flat: its axis, clipped
    // Every inked pixel must lie near one of the two curves. Row 3 is left out because it holds
    // the flat ellipse, and neither curve reaches it.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (buffer[y * 40 + x] && y != 3)
            {
                const double dx = x - 20.0, dy = y - 15.0;
                const double circle = std::abs(std::hypot(dx, dy) - 6.0);
                const double ellipse = std::abs(std::sqrt(dx * dx / 100.0 + dy * dy / 16.0) - 1.0);
                EXPECT_TRUE(circle < 0.75 || ellipse < 0.2) << x << "," << y;
            }
    // Columns 10 and 30 are the ellipse's ends and 14 and 26 the circle's, all on row 15; column
    // 20 is met at rows 11 and 19.
    for (int x : {10, 14, 20, 26, 30})
        EXPECT_TRUE(buffer[15 * 40 + x] || buffer[11 * 40 + x] || buffer[19 * 40 + x]) << x;

    direct.EnableDrawing(false);
    std::fill(buffer.begin(), buffer.end(), 0);
    // With drawing disabled the call still reports success but leaves the buffer alone.
    EXPECT_EQ(direct.DrawLine(0, 0, 10, 10), 1);
    EXPECT_EQ(Ink(), 0);
}

TEST_F(DisplayClassesTest, GreyRectanglesKeepTheirSourceRowLengthAtTheEdge)
{
    std::vector<unsigned char> grey(10 * 2);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(100 + i);
    EXPECT_EQ(direct.PutGreyRect(-1, 0, 5, 1, grey.data()), 0);
    EXPECT_EQ(direct.PutGreyRect(5, 0, 4, 1, grey.data()), 0);
    // Ten columns are asked for and five fit. The second row still starts at source byte 10,
    // giving 110; stepping by the clipped width would give 105.
    ASSERT_EQ(direct.PutGreyRect(35, 28, 45, 30, grey.data()), 1);
    EXPECT_EQ(buffer[28 * 40 + 35], 100);
    EXPECT_EQ(buffer[28 * 40 + 39], 104);
    EXPECT_EQ(buffer[29 * 40 + 35], 110);
    EXPECT_EQ(direct.PutPixelRGB(1, 1, 9, 8, 7), 1);
    // On this display only the first of the three components is stored.
    EXPECT_EQ(buffer[1 * 40 + 1], 9);
}

TEST_F(DisplayClassesTest, ColourDisplayWritesBlueGreenRedTriples)
{
    std::vector<unsigned char> bgr(8 * 4 * 3, 0);
    CColourDisplay colour(8, 4, 8, 4, 0, bgr.data(), 2);
    ASSERT_EQ(colour.FillRect(0, 0, 2, 1, DISPLAY_WHITE), 1);
    EXPECT_EQ(bgr[0], 255);
    EXPECT_EQ(bgr[1], 255);
    EXPECT_EQ(bgr[2], 255);
    colour.SetColour(DISPLAY_YELLOW);
    colour.DrawPoint(3, 0);
    // Pixel 3 starts at byte 3 * 3 = 9, and yellow is no blue with full green and red.
    EXPECT_EQ(bgr[9], 0);
    EXPECT_EQ(bgr[10], 255);
    EXPECT_EQ(bgr[11], 255);
    colour.PutPixelRGB(4, 0, 1, 2, 3);
    EXPECT_EQ(bgr[12], 3);
    EXPECT_EQ(bgr[14], 1);
    // An index beyond the table is a grey, never a read past it.
    colour.SetColour(CBaseDisplay::ColourIndexFromRGB(0x808080));
    colour.DrawPoint(5, 0);
    EXPECT_EQ(bgr[15], 128);

    std::vector<unsigned char> red(32), green(32), blue(32);
    // The planes start at 0, 100 and 200, so a swapped channel shows: pixel 9 must read 209, 109,
    // 9 in the buffer.
    for (int i = 0; i < 32; ++i)
    {
        red[i] = static_cast<unsigned char>(i);
        green[i] = static_cast<unsigned char>(100 + i);
        blue[i] = static_cast<unsigned char>(200 + i);
    }
    EXPECT_EQ(colour.UpdateAll(), 0); // no planes yet
    // Made before the calls below, which leave display.txt in it.
    std::filesystem::create_directories(folder.DriveC() / "tmp");
    colour.SetPlanes(red.data(), green.data(), blue.data());
    ASSERT_EQ(colour.UpdateAll(), 1);
    EXPECT_EQ(bgr[3 * 9 + 0], 209);
    EXPECT_EQ(bgr[3 * 9 + 1], 109);
    EXPECT_EQ(bgr[3 * 9 + 2], 9);

    // The debug file lands under the engine's drives, not in the system's /tmp.
    std::ifstream debug(folder.DriveC() / "tmp" / "display.txt");
    ASSERT_TRUE(debug);
    std::stringstream text;
    text << debug.rdbuf();
    EXPECT_NE(text.str().find("CColourDisplay debug data\n"), std::string::npos);
    EXPECT_NE(text.str().find(
                  "Width =    8, Height =    4, VPWidth =    8, VPHeight =    4, Depth =    2\n"),
              std::string::npos);
}

TEST_F(DisplayClassesTest, ColourValuesMapToIndices)
{
    // Several colours share index 1, so the mapping cannot be reversed. Mid grey keeps its level,
    // 0x80 = 128, as index.
    struct Case
    {
        std::uint32_t rgb;
        int index;
    } cases[] = {{0xFFFFFF, 7},   {0xFFFF00, 6}, {0xFF00FF, 5}, {0x00FFFF, 4}, {0xFF0000, 3},
                 {0x808080, 128}, {0x00FF00, 1}, {0x0000FF, 1}, {0x000000, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CBaseDisplay::ColourIndexFromRGB(c.rgb), c.index) << std::hex << c.rgb;
}

TEST_F(DisplayClassesTest, InitialisingWithoutTheGuiSurfaceFails)
{
    EXPECT_EQ(direct.Initialise(), 0);
    CColourDisplay colour(8, 4, 8, 4, 0, buffer.data(), 4);
    EXPECT_EQ(colour.Initialise(), 0); // colour mode above 3
}

TEST_F(DisplayClassesTest, ZoomCentrePansToTheCentreAndZooms)
{
    ASSERT_EQ(kyv::display::AttachWindow(9, 0, 1024, 1024, 1), 1);
    std::vector<unsigned char> image(1024 * 1024, 0);
    CDirectDisplay display(1024, 1024, 768, 576, 9, image.data(), 0);
    ASSERT_EQ(display.Initialise(), 1);
    ASSERT_EQ(display.ZoomCentre(4), 1);
    // At zoom 4 a span of 1024 / 4 = 256 that starts at 384 is centred on 512. The pan is equal in
    // both directions although the viewport is not square.
    EXPECT_EQ(display.Bitmap()->PanX(), 384u);
    EXPECT_EQ(display.Bitmap()->PanY(), 384u);
    EXPECT_EQ(display.Bitmap()->Zoom(), 4u);
    EXPECT_EQ(display.SetZoom(0), 0);
    EXPECT_EQ(display.SetPan(-5, 2000), 0); // y outside the image
    // The surface shows the view the engine keeps.
    const kyv::display::SharedSurface& surface = *display.Bitmap()->Surface();
    // The two refused calls above must not have changed these words.
    EXPECT_EQ(surface.Word(kyv::display::kWordZoom), 4);
    EXPECT_EQ(surface.Word(kyv::display::kWordPanX), 384);
    EXPECT_EQ(surface.Word(kyv::display::kWordPanY), 384);
}

} // namespace
