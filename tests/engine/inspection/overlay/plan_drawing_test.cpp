/*
 * Checks what DrawPlan puts on the display for each combination of its arguments and of the
 * settings read through the links. Each test changes the board, the plan or a link, draws with a
 * ResultOverlay, and compares the records, texts and pixels with positions worked out by hand. A
 * position becomes a pixel by adding 2000, dividing by the scale and counting the row down from
 * the display height times the zoom; the scale follows from the panel and the zoom. Links must be
 * installed before the drawing they are meant to affect.
 */
#include "OverlayFixture.h"

namespace overlay_test
{
namespace
{

using Text = RecordingDisplay::Text;

// The plan starts with one frame and one scan that lists 1C and 1D. 1A and 1B are on the board but
// are not drawn until a test adds a point that names them.
class PlanDrawing : public OverlayTest
{
protected:
    PlanDrawing()
    {
        AddPoint(AcquisitionPoint::Frame, 5000, 5000, 5000, 5000);
        AddPoint(AcquisitionPoint::Scan, 10000, 0, 10000, 50000, {"1C", "1D"});
    }
};

TEST_F(PlanDrawing, PathModeOneDrawsFrameBoxesPathsAndLocationsWithTheSameFlip)
{
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 1, "RefDes", 0, true, 1.0));

    // The frame point's blue box round display (70, 70), drawn at row 506.
    EXPECT_TRUE(Has(Records('b', DISPLAY_BLUE), 64, 500, 76, 512));
    // On the left edge of the box, halfway down, which shows that the box reached the image and
    // not just the list.
    EXPECT_EQ(Pixel(64, 506), DISPLAY_BLUE);
    // Cyan paths: from the frame to the scan's start, and along the scan.
    EXPECT_EQ(Pixel(120, 300), DISPLAY_CYAN);
    // The scan starts at y 0: (0 + 2000) / 100 = 20, and 576 - 20 is row 556.
    EXPECT_EQ(Pixel(120, 556), DISPLAY_CYAN);
    // Halfway between the frame at (70, 506) and the start of the scan at (120, 556).
    EXPECT_EQ(Pixel(95, 531), DISPLAY_CYAN);
    EXPECT_EQ(Pixel(120, 50), 0); // the scan ends at row 56
    // The scan's locations in colour 175, flipped at the same 576 rows.
    const auto boxes = Records('b', ResultOverlay::kLocationBoxColour);
    // 1C spans 9000 to 11000 by 9500 to 10500, which is columns 110 to 130 and heights 115 to 125;
    // 576 minus these gives rows 451 to 461.
    EXPECT_TRUE(Has(boxes, 110, 451, 130, 461));
    EXPECT_TRUE(Has(boxes, 210, 451, 230, 461));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Pixel(110, 455), ResultOverlay::kLocationBoxColour);
    ASSERT_NE(overlay.GetDisplayOracle(), nullptr);
    EXPECT_DOUBLE_EQ(overlay.GetDisplayOracle()->GetScaleX(), 100.0);
}

TEST_F(PlanDrawing, ACadOffsetShiftsTheLocationBoxesButNotThePaths)
{
    ResultOverlay overlay(&display);
    // 1000 microns east and 500 south: 10 pixels right, 5 rows down at
    // scale 100.
    overlay.SetCadOffset(1000, -500);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 1, "RefDes", 0, true, 1.0));
    const auto boxes = Records('b', ResultOverlay::kLocationBoxColour);
    // The top edge is (10500 - 500 + 2000) / 100 = 120, and 576 - 120 is row 456.
    EXPECT_TRUE(Has(boxes, 120, 456, 140, 466));
    EXPECT_TRUE(Has(boxes, 220, 456, 240, 466));
    // The unshifted box must be gone, not drawn a second time.
    EXPECT_FALSE(Has(boxes, 110, 451, 130, 461));
    // The plan's own frame box and paths stay where the table goes.
    EXPECT_TRUE(Has(Records('b', DISPLAY_BLUE), 64, 500, 76, 512));
    EXPECT_EQ(Pixel(120, 300), DISPLAY_CYAN);
}

// Draws with path mode 0 and box style 2, so that the locations are the only boxes left to find.
TEST_F(PlanDrawing, OtherPathModesDrawNeitherFrameBoxesNorPaths)
{
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 2, true, 1.0));
    EXPECT_TRUE(Records('b', DISPLAY_BLUE).empty());
    EXPECT_TRUE(Records('l').empty());
    EXPECT_EQ(Pixel(120, 300), 0);
    // A non-zero box style draws the locations in cyan.
    EXPECT_TRUE(Has(Records('b', DISPLAY_CYAN), 110, 451, 130, 461));
}

TEST_F(PlanDrawing, ZoomScalesTheFitAndTheFlip)
{
    // At zoom 2 the image shows just the upper left part of the doubled display, where 1C would
    // fall at row 922 or lower. 1E lies high enough: its top edge is (50500 + 2000) / 50 = 1050,
    // and 1152 - 1050 is row 102.
    AddLocation("1E", 30000, 50000, 2000, 1000);
    AddPoint(AcquisitionPoint::Scan, 30000, 0, 30000, 50000, {"1E"});
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 2.0));
    // Scale 50 and display x = (x + 2000) / 50: the rectangle's centre lands
    // on (768, 576) of the doubled display, whose rows flip at 1152.
    EXPECT_DOUBLE_EQ(overlay.GetDisplayOracle()->GetScaleX(), 50.0);
    EXPECT_TRUE(Has(Records('b', ResultOverlay::kLocationBoxColour), 620, 102, 660, 122));
}

TEST_F(PlanDrawing, OnlyInspectedLocationsOfPanelsThatAreNotOmittedAreDrawn)
{
    Find("1D").Inspect = false;
    AddPoint(AcquisitionPoint::Scan, 30000, 0, 30000, 50000, {"1A", "1B"});
    // Renamed after AddPoint, which looks the location up as 1B. The number at the front of the
    // name decides the panel, and the box stays where it was.
    Find("1B").name = "3B"; // panel 3 is marked in the table
    TestResults results;
    results.firstPanel = 1;
    const LinkInstallation resultsInstalled = install_overlay_results_link(results);
    TestOmittedPanels omitted;
    omitted.table = {0, 0, 1};
    const LinkInstallation omittedInstalled = install_omitted_panels_link(omitted);

    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
    const auto boxes = Records('b', ResultOverlay::kLocationBoxColour);
    EXPECT_TRUE(Has(boxes, 110, 451, 130, 461)); // 1C
    EXPECT_TRUE(Has(boxes, 20, 536, 40, 556));   // 1A
    EXPECT_EQ(boxes.size(), 2u);
    // 1C and 1A ask for index 0 and 3B for index 2, one below the panel number. 1D is missing
    // because a location that is not inspected is dropped before the table is consulted.
    EXPECT_EQ(omitted.asked, (std::vector<int>{0, 0, 2}));

    // A board planned panel by panel draws its inspected locations whatever
    // the older table says.
    board.CurrentPanelOnly = true;
    // Emptied by hand, so that the check below sees the second drawing alone.
    omitted.asked.clear();
    ResultOverlay panelOnly(&display);
    ASSERT_TRUE(panelOnly.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
    EXPECT_EQ(Records('b', ResultOverlay::kLocationBoxColour).size(), 3u); // 3B too
    EXPECT_TRUE(omitted.asked.empty());
}

// Both 1C and 1D bridge, yet the legend's small box and text appear once. 1A has the flag set too
// but keeps the ordinary colour because of its type.
TEST_F(PlanDrawing, BridgingLocationsAreYellowWithTheirLegendOnce)
{
    Find("1C").BridgingActive = true;
    Find("1D").BridgingActive = true;
    AddPoint(AcquisitionPoint::Scan, 30000, 0, 30000, 50000, {"1A"});
    Find("1A").BridgingActive = true;
    Find("1A").DeviceType = "c0603"; // capacitor types never bridge

    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
    const auto yellow = Records('b', DISPLAY_YELLOW);
    EXPECT_TRUE(Has(yellow, 5, 7, 10, 15));
    EXPECT_TRUE(Has(yellow, 110, 451, 130, 461));
    EXPECT_TRUE(Has(yellow, 210, 451, 230, 461));
    // Two locations and the legend's box.
    EXPECT_EQ(yellow.size(), 3u);
    EXPECT_TRUE(Has(Records('b', ResultOverlay::kLocationBoxColour), 20, 536, 40, 556));
    EXPECT_EQ(display.texts, (std::vector<Text>{{13, 5, "Bridging On", DISPLAY_YELLOW}}));
}

TEST_F(PlanDrawing, TheRectificationModeFollowsTheUnitsCameraViewSettings)
{
    struct Case
    {
        bool cameraView;
        bool applyToRoi;
        const char* text;
    };
    // The first case sets applyToRoi as well, to show that it has no effect while the camera view
    // is off.
    for (const Case& c :
         {Case{false, true, "Rectification Mode: Off"}, Case{true, true, "Rectification Mode: ROI"},
          Case{true, false, "Rectification Mode: Scan"}})
    {
        TestCameraView view;
        view.settings = {c.cameraView, c.applyToRoi};
        // Released at the end of each pass, before the view it refers to, so no unit is installed
        // once the loop is over.
        const LinkInstallation viewInstalled = install_inspection_unit_link(view);
        // DrawPlan clears the graphics list but not the texts noted by the display.
        display.texts.clear();
        ResultOverlay overlay(&display);
        ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
        EXPECT_EQ(display.texts, (std::vector<Text>{{565, 5, c.text, DISPLAY_YELLOW}})) << c.text;
    }
    // Without an inspection unit the mode is not known and not shown.
    display.texts.clear();
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
    EXPECT_TRUE(display.texts.empty());
}

// With the camera view on, the labels F2 and F3 change places while the circles stay put. Local
// fiducials put an l before the label.
TEST_F(PlanDrawing, FiducialsOfTheCurrentPanelAreCircledAndLabelled)
{
    board.Fiducials = {{"f1", 3000, 3000}, {"f2", 70000, 3000}, {"f3", 3000, 53000}};
    Panel& panel = board.Panels.front();
    // The pointers are taken once the list is complete, so no later growth can move the fiducials
    // they refer to.
    for (Fiducial& fiducial : board.Fiducials)
        panel.FiducialRefs.push_back(&fiducial);
    struct Case
    {
        bool cameraView;
        int fiducialMode;
        std::vector<Text> labels;
    };
    // Display positions (50, 526), (720, 526) and (50, 26), none within 25
    // rows of the first row: every label stands 5 left and 8 below.
    const std::vector<Case> cases{
        {false,
         0,
         {{45, 534, "F1", DISPLAY_WHITE},
          {715, 534, "F2", DISPLAY_WHITE},
          {45, 34, "F3", DISPLAY_WHITE}}},
        {true,
         0,
         {{45, 534, "F1", DISPLAY_WHITE},
          {715, 534, "F3", DISPLAY_WHITE},
          {45, 34, "F2", DISPLAY_WHITE}}},
        {false,
         1,
         {{45, 534, "lF1", DISPLAY_WHITE},
          {715, 534, "lF2", DISPLAY_WHITE},
          {45, 34, "lF3", DISPLAY_WHITE}}},
    };
    for (const Case& c : cases)
    {
        panel.HasLocalFiducials = c.fiducialMode;
        // Filled afresh for each case, so that none depends on what an earlier drawing left in the
        // panel.
        panel.Fiducials.assign({{"f1", 3000, 3000}, {"f2", 70000, 3000}, {"f3", 3000, 53000}});
        TestCameraView view;
        view.settings = {c.cameraView, false};
        const LinkInstallation viewInstalled = install_inspection_unit_link(view);
        clear_graphics_list();
        display.texts.clear();
        ResultOverlay overlay(&display);
        ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
        std::vector<Text> labels;
        // An installed unit also brings up the rectification text, which is not under test here.
        for (const Text& t : display.texts)
            if (t.text.find("Rectification") == std::string::npos)
                labels.push_back(t);
        EXPECT_EQ(labels, c.labels);
        const auto ellipses = Records('e', 255);
        EXPECT_TRUE(Has(ellipses, 50, 526, 3, 3));
        EXPECT_TRUE(Has(ellipses, 50, 26, 3, 3));
        EXPECT_EQ(ellipses.size(), 3u);
    }
}

// f3 lies 500 microns higher than in the test above, which moves it from row 26 to row 21 and
// inside the 25-row limit. Its label would stand below and to the left otherwise.
TEST_F(PlanDrawing, FiducialLabelsNearTheFirstRowStandRightAndAbove)
{
    Panel& panel = board.Panels.front();
    panel.HasLocalFiducials = 1; // the panel's own fiducials are kept as they are
    panel.Fiducials = {{"f1", 3000, 3000}, {"f2", 70000, 3000}, {"f3", 3000, 53500}};
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
    // f3 is drawn at row 576 - 555 = 21.
    ASSERT_EQ(display.texts.size(), 3u);
    // Four columns right of the circle's centre at 50 and four rows above row 21.
    EXPECT_EQ(display.texts[2], (Text{54, 17, "lF3", DISPLAY_WHITE}));
}

// Two fiducials give neither circles nor labels, where the tests above get both with three.
TEST_F(PlanDrawing, TwoFiducialsAreNotDrawn)
{
    board.Fiducials = {{"f1", 3000, 3000}, {"f2", 70000, 3000}};
    for (Fiducial& fiducial : board.Fiducials)
        board.Panels.front().FiducialRefs.push_back(&fiducial);
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
    EXPECT_TRUE(Records('e').empty());
    EXPECT_TRUE(display.texts.empty());
}

TEST_F(PlanDrawing, BoxStyleOneDrawsTheFieldOfViewRoundTheMarker)
{
    ResultOverlay overlay(&display);
    // The centre of the panel, which falls on display (384, 288).
    overlay.SetMarkerPosition(36400, 26800);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 1, true, 1.0));
    // Half a frame is 384 x 20 by 288 x 20 board units round the marker.
    const auto red = Records('b', DISPLAY_RED);
    // Half the frame is 7680 by 5760 units, or 76.8 by 57.6 pixels, so the columns run from 307.2
    // to 460.8 and the rows from 230.4 to 345.6, cut to whole pixels. The second box lies one
    // pixel further out.
    EXPECT_TRUE(Has(red, 307, 230, 460, 345));
    EXPECT_TRUE(Has(red, 306, 229, 461, 346));
    EXPECT_EQ(red.size(), 2u);
}

TEST_F(PlanDrawing, ZoomBelowOneFramesTheNamedLocation30000Beyond)
{
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "1C", 0, true, 0.5));
    // Scale 200, display x = (x + 2000) / 200, rows flipped at 288: the
    // window (-21000, -20500) - (41000, 40500) round 1C, clipped at column 0.
    const auto yellow = Records('b', DISPLAY_YELLOW);
    // The right edge is (41000 + 2000) / 200 = 215, and the top is 288 - 42500 / 200 = 75.5, cut
    // to 75. The left edge would be -95, so both boxes begin at column 0.
    EXPECT_TRUE(Has(yellow, 0, 75, 215, 380));
    EXPECT_TRUE(Has(yellow, 0, 74, 216, 381));
    EXPECT_EQ(yellow.size(), 2u);
}

// The sixth argument decides whether the old overlay and image go first. The red box and the fill
// of 9 are there to be wiped by the first drawing.
TEST_F(PlanDrawing, ClearingFirstEmptiesTheOverlayAndTheImage)
{
    std::fill(buffer.begin(), buffer.end(), 9);
    display.SetColour(DISPLAY_RED);
    display.DrawBox(600, 10, 700, 100);
    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
    EXPECT_EQ(Pixel(700, 300), 0);
    EXPECT_TRUE(Records('b', DISPLAY_RED).empty());

    // Without clearing, the two cyan boxes join the two that the first drawing recorded.
    ASSERT_TRUE(overlay.DrawPlan(&plan, false, 0, "RefDes", 2, false, 1.0));
    EXPECT_EQ(Records('b', ResultOverlay::kLocationBoxColour).size(), 2u);
    EXPECT_EQ(Records('b', DISPLAY_CYAN).size(), 2u);
}

TEST_F(PlanDrawing, NothingIsDrawnWithoutPlanDisplayOrPanelRectangle)
{
    ResultOverlay overlay(&display);
    EXPECT_FALSE(overlay.DrawPlan(nullptr, false, 1, "RefDes", 0, true, 1.0));
    ResultOverlay blind(static_cast<CBaseDisplay*>(nullptr));
    EXPECT_FALSE(blind.DrawPlan(&plan, false, 1, "RefDes", 0, true, 1.0));
    // Without the camera geometry the panel's rectangle cannot be worked out, so the drawing fails
    // even with a plan and a display.
    geometryInstalled_.Uninstall();
    EXPECT_FALSE(overlay.DrawPlan(&plan, false, 1, "RefDes", 0, true, 1.0));
    // None of the failed calls may leave an oracle behind, since DrawPointMarker would go on to
    // use it.
    EXPECT_EQ(overlay.GetDisplayOracle(), nullptr);
    EXPECT_EQ(graphics_list_count(), 0);
}

// Fitting 200 microns to 768 columns would give a scale below 1, so the scale is held at 1. The
// location then spans 384 - 100 to 384 + 100 and 288 - 50 to 288 + 50.
TEST_F(PlanDrawing, APanelSmallerThanTheDisplayIsDrawnAtOneMicronPerPixel)
{
    AcquisitionPlan small;
    BoardInfo tiny;
    tiny.Panels.emplace_back("1", 0, 0);
    // A copy of 1C with the same centre; its size, corners and panel link are replaced so that it
    // belongs to the tiny board.
    Location only = Find("1C");
    only.Width = 200;
    only.Height = 100;
    only.X1 = 9900;
    only.Y1 = 9950;
    only.X2 = 10100;
    only.Y2 = 10050;
    only.ContainingPanel = &tiny.Panels.front();
    tiny.Locations.push_back(only);
    tiny.Panels.front().Elements.push_back(&tiny.Locations.back());
    tiny.CurrentPanelName = "1";
    small.Board = &tiny;
    // Built by hand because AddPoint would add it to the fixture's plan. No positions are set, as
    // path mode 0 draws no paths.
    auto point = std::make_unique<AcquisitionPoint>();
    point->SetType(AcquisitionPoint::Scan);
    point->GetLocations().push_back(&tiny.Locations.back());
    small.AddPoint(std::move(point));

    ResultOverlay overlay(&display);
    ASSERT_TRUE(overlay.DrawPlan(&small, false, 0, "RefDes", 0, true, 1.0));
    EXPECT_DOUBLE_EQ(overlay.GetDisplayOracle()->GetScaleX(), 1.0);
    // The 200 x 100 location centred on the display.
    EXPECT_TRUE(Has(Records('b', ResultOverlay::kLocationBoxColour), 284, 238, 484, 338));
}

} // namespace
} // namespace overlay_test
