/*
 * Checks how ResultOverlay draws inspection results: the colour of each defect kind, the legend,
 * outlined and filled boxes, and the line of mean offsets. The fixture puts two locations, 1C and
 * 1D, in one scan and gives them results; a test draws them and then reads back the recorded
 * boxes, texts and pixels. A result only shows after DrawPlan, so Overlay() hands out an overlay
 * that has already drawn its plan and wipes what that left behind. DrawResults also needs a
 * results link, which a test installs itself.
 */
#include "OverlayFixture.h"

namespace overlay_test
{
namespace
{

using Text = RecordingDisplay::Text;

class ResultDrawing : public OverlayTest
{
protected:
    ResultDrawing()
    {
        AddPoint(AcquisitionPoint::Scan, 10000, 0, 10000, 50000, {"1C", "1D"});
        // 1C carries the single defect bit 0x20, which takes the height colour, and 1D has no bits
        // set and so is good.
        results.records = {{&Find("1C"), 0x20}, {&Find("1D"), 0}};
        // The X and Y offsets are in microns and chosen to give whole thou: 254 / 25.4 = 10 and
        // -127 / 25.4 = -5. The third value is the skew, which is printed without conversion.
        results.offsets = {254.0, -127.0, 1.5};
    }
    // The overlay with its display oracle made by drawing the plan.
    ResultOverlay& Overlay()
    {
        // Built on the first call, not in the constructor, so settings a test writes before that
        // call are in place when the overlay is created.
        if (!overlay)
        {
            overlay = std::make_unique<ResultOverlay>(&display);
            EXPECT_TRUE(overlay->DrawPlan(&plan, false, 0, "RefDes", 0, true, 1.0));
            // Whatever the plan drew is dropped, so that later counts and searches see only what
            // the results add.
            clear_graphics_list();
            display.texts.clear();
        }
        return *overlay;
    }
    // 1C's box on the display: (110, 451) - (130, 461).
    unsigned char BoxCorner() const { return Pixel(110, 451); }

    TestResults results;
    std::unique_ptr<ResultOverlay> overlay;
};

TEST_F(ResultDrawing, MissingColoursAreRed)
{
    // Settings hold blue in the high byte and red in the low one, so 0xFFFF00 is blue plus green,
    // cyan. The other five colours are left unset on purpose.
    SetGuiSetting("HeightErrorColour", 0xFFFF00u);
    ResultOverlay overlay(&display);
    EXPECT_EQ(overlay.HeightErrorColour(), DISPLAY_CYAN);
    for (int colour : {overlay.AreaErrorColour(), overlay.VolumeErrorColour(),
                       overlay.XErrorColour(), overlay.YErrorColour(), overlay.BridgeErrorColour()})
        EXPECT_EQ(colour, DISPLAY_RED);
}

TEST_F(ResultDrawing, EachDefectKindHasItsRegistryColourAndSeveralAreRed)
{
    SetGuiSetting("HeightErrorColour", 0xFFFF00u); // cyan
    SetGuiSetting("AreaErrorColour", 0x00FFFFu);   // yellow
    SetGuiSetting("VolumeErrorColour", 0xFF00FFu); // magenta
    SetGuiSetting("XErrorColour", 0xFF0000u);      // blue
    SetGuiSetting("YErrorColour", 0xFFFFFFu);      // white
    SetGuiSetting("BridgeErrorColour", 0x808080u); // grey
    // Two bits share each coloured kind except bridging, 0x200. Bits of one kind together keep its
    // colour (0x10 | 0x01 stays yellow), while bits of two kinds turn the box red (0x01 | 0x400).
    const struct
    {
        unsigned flags;
        int colour;
    } cases[] = {
        {0, DISPLAY_GREEN},          {0x20, DISPLAY_CYAN},       {0x40, DISPLAY_CYAN},
        {0x01, DISPLAY_YELLOW},      {0x10, DISPLAY_YELLOW},     {0x80, DISPLAY_MAGENTA},
        {0x100, DISPLAY_MAGENTA},    {0x400, DISPLAY_BLUE},      {0x02, DISPLAY_BLUE},
        {0x800, DISPLAY_WHITE},      {0x04, DISPLAY_WHITE},      {0x200, 128},
        {0x01 | 0x400, DISPLAY_RED}, {0x20 | 0x80, DISPLAY_RED}, {0x10 | 0x01, DISPLAY_YELLOW},
        {0x08, DISPLAY_RED}, // a defect bit of no coloured kind is still bad
    };
    ResultOverlay& drawing = Overlay();
    for (const auto& c : cases)
    {
        // Every case redraws the same outline, so the corner pixel shows the colour of the latest
        // call.
        ASSERT_TRUE(drawing.DrawLocationResult(&Find("1C"), c.flags, false));
        EXPECT_EQ(BoxCorner(), c.colour) << std::hex << c.flags;
    }
}

TEST_F(ResultDrawing, TheFirstResultDrawsTheGoodBadLegendOverTheBridgingOne)
{
    ResultOverlay& drawing = Overlay();
    ASSERT_TRUE(drawing.DrawLocationResult(&Find("1C"), 0, false));
    ASSERT_TRUE(drawing.DrawLocationResult(&Find("1D"), 0x20, false));
    // Two results were drawn but the legend appears once. "Good" lands on the position of
    // "Bridging On", so the order of the texts matters: the later one covers the earlier.
    EXPECT_EQ(display.texts, (std::vector<Text>{{13, 5, "Bridging On", DISPLAY_BLACK},
                                                {13, 5, "Good", DISPLAY_GREEN},
                                                {13, 18, "Bad", DISPLAY_RED}}));
    EXPECT_TRUE(Has(Records('b', DISPLAY_GREEN), 5, 7, 10, 15));
    EXPECT_TRUE(Has(Records('b', DISPLAY_RED), 5, 20, 10, 28));
    EXPECT_EQ(Pixel(5, 10), DISPLAY_GREEN);

    // A new plan drawing brings the legend back once.
    ASSERT_TRUE(drawing.DrawPlan(&plan, false, 0, "RefDes", 0, false, 1.0));
    // Drops any text of the plan itself, so the three counted below can only be the legend's.
    display.texts.clear();
    ASSERT_TRUE(drawing.DrawLocationResult(&Find("1C"), 0, false));
    EXPECT_EQ(display.texts.size(), 3u);
}

TEST_F(ResultDrawing, AFilledResultHasTwoBlueFrames)
{
    ASSERT_TRUE(Overlay().DrawLocationResult(&Find("1C"), 0, true));
    EXPECT_TRUE(Has(Records('f', DISPLAY_GREEN), 110, 451, 130, 461));
    const auto blue = Records('b', DISPLAY_BLUE);
    // The frames lie one and two pixels outside the box on every side: 110 - 1 = 109 and 110 - 2 =
    // 108.
    EXPECT_TRUE(Has(blue, 109, 450, 131, 462));
    EXPECT_TRUE(Has(blue, 108, 449, 132, 463));
    EXPECT_EQ(Pixel(120, 455), DISPLAY_GREEN);
}

TEST_F(ResultDrawing, WithoutDisplayOracleOrDisplayNothingIsDrawn)
{
    ResultOverlay fresh(&display);
    // With a display but no plan drawn, the calls succeed and draw nothing; without a display they
    // fail.
    EXPECT_TRUE(fresh.DrawLocationResult(&Find("1C"), 0, true));
    EXPECT_TRUE(fresh.DrawResults("RefDes"));
    ResultOverlay blind(static_cast<CBaseDisplay*>(nullptr));
    EXPECT_FALSE(blind.DrawLocationResult(&Find("1C"), 0, true));
    EXPECT_FALSE(blind.DrawResults("RefDes"));
    EXPECT_FALSE(blind.Refresh());
    EXPECT_EQ(graphics_list_count(), 0);
    EXPECT_TRUE(display.texts.empty());
}

TEST_F(ResultDrawing, AllResultsAreOutlinedWithTheMeanOffsetsInThou)
{
    SetGuiSetting("HeightErrorColour", 0xFFFF00u);
    SetGuiSetting("SkewSettings", "thou");
    const LinkInstallation installed = install_overlay_results_link(results);
    ResultOverlay overlay(&display);
    // The second argument, true here and false in Overlay(), makes DrawPlan draw the results as
    // well.
    ASSERT_TRUE(overlay.DrawPlan(&plan, true, 0, "RefDes", 0, true, 1.0));
    EXPECT_TRUE(Has(Records('b', DISPLAY_CYAN), 110, 451, 130, 461));
    EXPECT_TRUE(Has(Records('b', DISPLAY_GREEN), 210, 451, 230, 461));
    EXPECT_TRUE(Records('f').empty());
    ASSERT_FALSE(display.texts.empty());
    // The offsets line is the last text written, after the legend.
    EXPECT_EQ(display.texts.back(), (Text{120, 5, "XOFF : 10 YOFF : -5 SKEW : 1.5", DISPLAY_CYAN}));
}

TEST_F(ResultDrawing, ANamedResultIsFilledAlone)
{
    const LinkInstallation installed = install_overlay_results_link(results);
    ASSERT_TRUE(Overlay().DrawResults("1D"));
    EXPECT_TRUE(Has(Records('f', DISPLAY_GREEN), 210, 451, 230, 461));
    EXPECT_EQ(Records('f').size(), 1u);
    // No height colour is set here, so 1C with its 0x20 would be drawn red; a single red box shows
    // it was left out.
    EXPECT_TRUE(Records('b', DISPLAY_RED).size() == 1u); // the legend's only
}

TEST_F(ResultDrawing, TheOffsetUnitsFollowSkewSettings)
{
    const LinkInstallation installed = install_overlay_results_link(results);
    // The missing value has to come first, because a setting stays in force for the cases after
    // it. Without a unit the X and Y numbers are left blank but the skew is still printed.
    const struct
    {
        const char* setting; // null: the value is missing
        const char* line;
    } cases[] = {
        {nullptr, "XOFF :  YOFF :  SKEW : 1.5"},
        {"microns", "XOFF : 254 YOFF : -127 SKEW : 1.5"},
        {"inches", "XOFF : 10 YOFF : -5 SKEW : 1.5"},
    };
    ResultOverlay& drawing = Overlay();
    for (const auto& c : cases)
    {
        if (c.setting)
            SetGuiSetting("SkewSettings", c.setting);
        display.texts.clear();
        ASSERT_TRUE(drawing.DrawResults("RefDes"));
        ASSERT_FALSE(display.texts.empty());
        EXPECT_EQ(display.texts.back().text, c.line);
    }
    // Changed after the link was installed, yet the next draw shows the new values, so the link
    // reads this object live. Numbers carry six significant digits: 12.3456789 becomes 12.3457,
    // and 0.0 becomes a plain 0.
    results.offsets = {12.3456789, 0.0, -0.25};
    SetGuiSetting("SkewSettings", "microns");
    ASSERT_TRUE(drawing.DrawResults("RefDes"));
    EXPECT_EQ(display.texts.back().text, "XOFF : 12.3457 YOFF : 0 SKEW : -0.25");
}

TEST_F(ResultDrawing, WithoutResultsStoreOrEngineDisplayNoResultsAreDrawn)
{
    ResultOverlay& drawing = Overlay();
    EXPECT_FALSE(drawing.DrawResults("RefDes"));
    EXPECT_EQ(graphics_list_count(), 0);
    const LinkInstallation installed = install_overlay_results_link(results);
    // The results are now linked and the overlay still has its own display, so the missing engine
    // display alone makes the call fail.
    set_frame_display(nullptr);
    EXPECT_FALSE(drawing.DrawResults("RefDes"));
    EXPECT_EQ(graphics_list_count(), 0);
    EXPECT_TRUE(display.texts.empty());
}

} // namespace
} // namespace overlay_test
