// Local fiducials: four marks searched in windows of the camera image, and
// the crossing of the rectangle's diagonals as the centre.

#include "GeometryFixture.h"

#include "engine/board/legacy/geometry/LocalFiducials.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/image/display/ImagePlanes.h"
#include "support/scans/FixedScales.h"

#include <array>

namespace
{

using namespace geometry_test;

class LocalFiducials : public GeometryTest
{
protected:
    LocalFiducials()
    {
        savedWidth_ = XS;
        XS = 768;
        set_local_fid_width(4000);
        set_local_fid_height(2000);
        run.halfWindow = std::make_pair(500, 500);
    }
    ~LocalFiducials() override { XS = savedWidth_; }

    kyv::testing::FixedScales scales{10.0, 10.0};
    int savedWidth_ = 0;
};

TEST_F(LocalFiducials, CornerMarksGiveTheCentre)
{
    run.found = {{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}};
    EXPECT_EQ(do_local_fids(4000, 3000, 0), 1);
    EXPECT_EQ(get_local_fid_x(), 500);
    EXPECT_EQ(get_local_fid_y(), 500);
    // The windows: each mark +-500 microns, at 10 microns a pixel, in the
    // order upper left, upper right, lower left, lower right.
    ASSERT_EQ(run.windows.size(), 4u);
    const int expected[4][4] = {
        {150, 150, 250, 250}, {550, 150, 650, 250}, {150, 350, 250, 450}, {550, 350, 650, 450}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(run.windows[i].x1, expected[i][0]) << i;
        EXPECT_EQ(run.windows[i].y1, expected[i][1]) << i;
        EXPECT_EQ(run.windows[i].x2, expected[i][2]) << i;
        EXPECT_EQ(run.windows[i].y2, expected[i][3]) << i;
    }
}

TEST_F(LocalFiducials, CommandsThatStopShort)
{
    set_local_fid_width(2000);
    run.found = {{0, 0}, {1000, 0}, {0, 1000}, {1000, 1000}};
    // -1 draws the windows and searches nothing.
    EXPECT_EQ(do_local_fids(4000, 3000, -1), 0);
    EXPECT_EQ(run.searches, 0u);
    // -3 searches the four marks and keeps no centre (the last one stays).
    ASSERT_EQ(intersect_local_fid_diagonals(std::array{0, 20, 0, 20}.data(),
                                            std::array{0, 0, 20, 20}.data()),
              1);
    EXPECT_EQ(do_local_fids(4000, 3000, -3), 0);
    EXPECT_EQ(run.searches, 4u);
    EXPECT_EQ(get_local_fid_x(), 10);
}

// A centre 2000 microns from the left edge with a width of 0: the windows'
// left edge is at -1000 microns.
TEST_F(LocalFiducials, AWindowLeavingTheImageIsReported)
{
    run.halfWindow = std::make_pair(3000, 3000);
    int out[4] = {};
    EXPECT_EQ(do_1_local_fid(2000, 3000, &out[0], &out[1], &out[2], &out[3], 0), -1);
    EXPECT_TRUE(Printed("Local Fiducial: X Error -100 500"));
    EXPECT_TRUE(Logged("Local Fiducial error, returning -1"));
    EXPECT_EQ(run.searches, 0u);
    // The right edge too: 768 pixels are 7680 microns.
    EXPECT_EQ(do_1_local_fid(5000, 3000, &out[0], &out[1], &out[2], &out[3], 0), -1);
    EXPECT_EQ(do_1_local_fid(4680, 3000, &out[0], &out[1], &out[2], &out[3], 0), 0);
    EXPECT_EQ(run.searches, 1u);
    // The other marks are still searched (the two on the right); nothing
    // was found on the left, so there is no centre.
    set_local_fid_width(2000);
    EXPECT_EQ(do_local_fids(3000, 3000, 0), 0);
    EXPECT_EQ(run.searches, 3u);
}

TEST_F(LocalFiducials, DiagonalsWithoutACrossing)
{
    const struct
    {
        const char* name;
        int xs[4], ys[4];
    } cases[] = {
        {"mark 3 not right of mark 0", {1000, 1000, 0, 1000}, {0, 0, 1000, 1000}},
        {"mark 1 not right of mark 2", {0, 0, 1000, 1000}, {0, 0, 1000, 1000}},
        {"parallel diagonals", {0, 1000, 0, 1000}, {0, 2000, 1000, 1000}},
    };
    ASSERT_EQ(intersect_local_fid_diagonals(std::array{0, 1000, 0, 1000}.data(),
                                            std::array{0, 0, 1000, 1000}.data()),
              1);
    for (const auto& c : cases)
    {
        EXPECT_EQ(intersect_local_fid_diagonals(c.xs, c.ys), -1) << c.name;
        EXPECT_EQ(get_local_fid_x(), 500) << c.name;
        EXPECT_EQ(get_local_fid_y(), 500) << c.name;
    }
    // A skewed rectangle: the crossing rounded to the nearest hundredth.
    ASSERT_EQ(intersect_local_fid_diagonals(std::array{0, 1001, 10, 1000}.data(),
                                            std::array{0, 3, 1000, 1003}.data()),
              1);
    EXPECT_EQ(get_local_fid_x(), 503);
    EXPECT_EQ(get_local_fid_y(), 504);
}

TEST_F(LocalFiducials, SizesAndTheLocationFileMode)
{
    *local_fid_width_ptr() = 1234;
    set_local_fid_height(567);
    EXPECT_EQ(*local_fid_height_ptr(), 567);
    set_loc_file_mode(1);
    EXPECT_TRUE(thePlacementTable.location_file_mode);
    EXPECT_TRUE(Logged("SLF: 1"));
    set_loc_file_mode(0);
    EXPECT_FALSE(thePlacementTable.location_file_mode);
}

TEST_F(LocalFiducials, WithoutTheSearchWindowNothingIsSearched)
{
    run.halfWindow.reset();
    int out[4] = {};
    EXPECT_EQ(do_1_local_fid(4000, 3000, &out[0], &out[1], &out[2], &out[3], 0), -1);
    EXPECT_EQ(run.searches, 0u);
}

} // namespace
