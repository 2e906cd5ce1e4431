/*
 * Checks the parts of the overlay that single out one thing: the marker of an acquisition point,
 * the close-up of a named location, and the printed form of a location. The laser correction comes
 * first because it moves the points that are drawn; it is zero until a test installs the frame
 * store and sets the laser row. Markers reuse the display oracle left by an earlier drawing, so
 * DrawPlan has to run before DrawPointMarker can show anything. Expected boxes are exact pixel
 * corners worked out from the fixture's coordinates.
 */
#include "OverlayFixture.h"

#include <sstream>

namespace overlay_test
{
namespace
{

// A frame store whose images are 480 rows high.
class FrameStoreOf480Rows : public CalibratedOracleLink
{
public:
    // Puts the centre row at (480 - 1) / 2 = 239.5. The fixture does not install this link, so a
    // test without an installation of its own runs uncorrected.
    std::optional<int> FrameStoreImageHeight() override { return 480; }
};

class MarkersAndLocations : public OverlayTest
{
protected:
    MarkersAndLocations()
    {
        frame = &AddPoint(AcquisitionPoint::Frame, 5000, 5000, 5000, 5000);
        AddPoint(AcquisitionPoint::Scan, 10000, 0, 10000, 50000, {"1C", "1D"});
        // 1E spans x 38500 to 40500, while the window of 30000 each way round 1C ends at x 40000.
        AddLocation("1E", 39500, 10000, 2000, 1000); // crosses the window round 1C
        AddPoint(AcquisitionPoint::Scan, 30000, 0, 30000, 50000, {"1A", "1B", "1E"});
    }
    AcquisitionPoint* frame = nullptr;
    FrameStoreOf480Rows frameStore;
};

// The first row is picked to lie just under a whole micron: 134.9968 would truncate to 134, and it
// is the rounding to hundredths beforehand that makes it 135. The negative row shows that
// truncation goes toward zero, not down.
TEST_F(MarkersAndLocations, TheLaserCorrectionIsTheLineOffsetInWholeMicrons)
{
    EXPECT_EQ(ResultOverlay::LaserCorrectionMicrons(), 0); // no frame store
    const LinkInstallation installed = install_calibrated_oracle_link(frameStore);
    // Rows from the centre row 239.5, at 1141 / 512 microns a row: 60.577
    // rows are 13499.68 microns, rounded 13500, in whole microns 135; -39.5
    // rows are -8802.6, rounded -8803, truncated toward zero -88.
    for (const auto& [row, microns] :
         {std::pair{300.077, 135}, std::pair{200.0, -88}, std::pair{239.5, 0}})
    {
        theLaserNominalY = row;
        EXPECT_EQ(ResultOverlay::LaserCorrectionMicrons(), microns) << row;
    }
}

// DrawPlan and DrawPointMarker must apply the same correction, so the same box is expected from
// both. It reaches 6 pixels each way from (70, 502).
TEST_F(MarkersAndLocations, AcquisitionPointsAreDrawnLaserCorrected)
{
    const LinkInstallation installed = install_calibrated_oracle_link(frameStore);
    theLaserNominalY = 400.0; // 160.5 rows: 357 microns
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 1, "RefDes", 0, true, 1.0));
    // The frame at (5000, 5357): display (70, 73.57), drawn at row 502.
    EXPECT_TRUE(Has(Records('b', DISPLAY_BLUE), 64, 496, 76, 508));

    // Drops the plan's blue box and paths, so that the records below come from the marker alone.
    clear_graphics_list();
    ASSERT_TRUE(overlay.DrawPointMarker(frame, false));
    // With false the marker is a bare box in colour 255; with true it turns red and gains
    // diagonals.
    EXPECT_TRUE(Has(Records('b', 255), 64, 496, 76, 508));
    EXPECT_TRUE(Records('l').empty());
    ASSERT_TRUE(overlay.DrawPointMarker(frame, true));
    EXPECT_TRUE(Has(Records('b', DISPLAY_RED), 64, 496, 76, 508));
    EXPECT_EQ(Pixel(70, 502), DISPLAY_RED); // where the diagonals cross
    EXPECT_EQ(Pixel(67, 505), DISPLAY_RED);
    EXPECT_EQ(Pixel(73, 505), DISPLAY_RED);
}

// A display without an oracle, as before any DrawPlan, counts as success with nothing recorded. A
// missing display is a failure.
TEST_F(MarkersAndLocations, MarkersNeedADisplayAndADisplayOracle)
{
    ResultOverlay fresh(&display);
    EXPECT_TRUE(fresh.DrawPointMarker(frame, true));
    EXPECT_EQ(graphics_list_count(), 0);
    ResultOverlay blind(static_cast<CBaseDisplay*>(nullptr));
    EXPECT_FALSE(blind.DrawPointMarker(frame, true));
}

// The window is 60000 units high on 576 rows, which is 104.17 and is used as the whole number 104.
// 1C then reaches 1000 / 104 = 9.6 pixels left and right of column 384, giving 374 to 393.
TEST_F(MarkersAndLocations, TheNamedLocationIsHighlightedAtTheViewportCentre)
{
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawLocationInPlan(&plan, "1C", 0, 0, 768, 576, true));
    // Scale 104; 1C's centre (10000, 10000) falls on (384, 288).
    EXPECT_DOUBLE_EQ(overlay.GetDisplayOracle()->GetScaleX(), 104.0);
    // The filled box lies one pixel outside 1C's outline on every side; the two yellow frames lie
    // 9 and 10 pixels outside it.
    EXPECT_TRUE(Has(Records('f', ResultOverlay::kLocationBoxColour), 373, 282, 394, 293));
    const auto yellow = Records('b', DISPLAY_YELLOW);
    EXPECT_TRUE(Has(yellow, 365, 274, 402, 301));
    EXPECT_TRUE(Has(yellow, 364, 273, 403, 302));
    EXPECT_EQ(yellow.size(), 2u);
    EXPECT_EQ(Pixel(384, 288), ResultOverlay::kLocationBoxColour);
    // The plan's locations wholly inside the 60000-unit window: 1C, 1D, 1A;
    // 1B lies outside it and 1E crosses its edge.
    const auto boxes = Records('b', ResultOverlay::kLocationBoxColour);
    EXPECT_TRUE(Has(boxes, 374, 283, 393, 292));
    EXPECT_TRUE(Has(boxes, 470, 283, 489, 292));
    EXPECT_TRUE(Has(boxes, 287, 364, 307, 384));
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(display.GetColour(), ResultOverlay::kLocationBoxColour);
}

// Each call has to give up before it clears or draws anything. The image is filled with 9 and one
// box is recorded beforehand, so that an early clear would show in the buffer or in the list
// count.
TEST_F(MarkersAndLocations, AnUnknownNameOrAnEmptyViewportDrawsNothing)
{
    std::fill(buffer.begin(), buffer.end(), 9);
    display.SetColour(DISPLAY_RED);
    display.DrawBox(1, 1, 5, 5);
    const std::vector<unsigned char> before = buffer;
    ResultOverlay overlay(&display);
    EXPECT_FALSE(overlay.DrawLocationInPlan(&plan, "9Z", 0, 0, 768, 576, true));
    // Left and right are both 10, so the viewport has no width.
    EXPECT_FALSE(overlay.DrawLocationInPlan(&plan, "1C", 10, 10, 10, 300, true));
    EXPECT_FALSE(overlay.DrawLocationInPlan(nullptr, "1C", 0, 0, 768, 576, true));
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(graphics_list_count(), 1);
    EXPECT_EQ(overlay.GetDisplayOracle(), nullptr);
}

// Fields are printed as stored and not derived from one another: X2 is 11000 while X1 stays 0.
// Null shape and part links print a notice in place of their contents, and the containing panel is
// printed in its own form.
TEST(PrintLocation, WritesOneLabelledLinePerFieldAndTheLinks)
{
    Panel panel("1", 0, 0);
    Location location;
    location.name = "1C";
    location.DeviceType = "r0805";
    location.XPosition = 10000;
    location.Width = 2000;
    location.X2 = 11000;
    location.MachineFeederHead = "H2";
    location.ContainingPanel = &panel;
    std::ostringstream text;
    PrintLocation(&location, text);
    EXPECT_EQ(text.str(),
              "\nLocation name=1C\n\tDeviceType=r0805\n\tXPosition=10000\n\tYPosition=0\n"
              "\tYAdjustment=0\n\tOrientation=0\n\tWidth=2000\n\tHeight=0\n\tX1=0\n\tY1=0\n"
              "\tX2=11000\n\tY2=0\n\tBridgingExtraX=0\n\tBridgingExtraY=0\n\tMachineFeederHead=H2\n"
              "\tParentShape: handle is NULL \n\tParentPartNumber: handle is NULL \n"
              "\tContainingPanel:\nPanel name=1\n");
    // A null location gives the same notice and nothing else, without a line break.
    std::ostringstream none;
    PrintLocation(nullptr, none);
    EXPECT_EQ(none.str(), " handle is NULL ");
}

} // namespace
} // namespace overlay_test
