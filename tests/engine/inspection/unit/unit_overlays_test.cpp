// The plan overlays of the loaded board: which plan each panel draws (cached
// or generated), the first-panel flag, the current panel during and after
// the drawing, the failures, and the image overlay's centred picture, half
// scale plan and centre cross on a test display.

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"
#include "engine/inspection/overlay/OverlayFixture.h"
#include "engine/inspection/unit/UnitOverlays.h"

#include <map>

namespace unit_test
{
namespace
{

using kyv::testing::LogHas;

// An overlay on the test display that notes each drawing asked of it with
// the board's current panel at that moment, then draws it.
class RecordingOverlay : public ResultOverlay
{
public:
    // One recorded drawing. The panel name is stored as a copy, because the board's current panel
    // changes from one drawing to the next.
    struct Call
    {
        char kind; // 'p' plan drawing, 'c' centred drawing
        const AcquisitionPlan* plan;
        std::string panel;
        std::string text;
        bool first;
        double scale;
        std::vector<int> values; // drawA, drawB, option / the viewport
        bool drawn = false;
    };

    RecordingOverlay(CBaseDisplay* display, const BoardInfo& board)
        : ResultOverlay(display), m_board(board)
    {
    }
    bool DrawPlan(const AcquisitionPlan* plan, bool drawResults, int pathMode,
                  const std::string& name, int boxStyle, bool clearFirst, double zoom) override
    {
        // Recorded before the base class draws, so the panel name is the one in force when the
        // drawing was asked for. The drawn flag keeps its default false for this kind of call.
        calls.push_back({'p',
                         plan,
                         m_board.CurrentPanelName,
                         name,
                         clearFirst,
                         zoom,
                         {drawResults ? 1 : 0, pathMode, boxStyle}});
        return ResultOverlay::DrawPlan(plan, drawResults, pathMode, name, boxStyle, clearFirst,
                                       zoom);
    }
    bool DrawLocationInPlan(const AcquisitionPlan* plan, const std::string& name, int x1, int y1,
                            int x2, int y2, bool clearFirst) override
    {
        // The entry goes in before the drawing and its result is filled in afterwards, so a
        // drawing that fails is still recorded, with drawn false.
        calls.push_back(
            {'c', plan, m_board.CurrentPanelName, name, clearFirst, 0.0, {x1, y1, x2, y2}});
        calls.back().drawn =
            ResultOverlay::DrawLocationInPlan(plan, name, x1, y1, x2, y2, clearFirst);
        return calls.back().drawn;
    }
    bool Refresh() override
    {
        ++refreshes;
        return ResultOverlay::Refresh();
    }

    std::vector<Call> calls;
    int refreshes = 0;

private:
    // A reference, not a copy, so that later changes of the current panel are seen. The board must
    // outlive the overlay.
    const BoardInfo& m_board;
};

class UnitOverlays : public overlay_test::OverlayTest
{
protected:
    // Three numbered panels with "2" current, but cached plans for 0 and 1 only. Drawing them all
    // therefore uses the cache twice and the generator once, and has to return to "2" at the end.
    UnitOverlays()
    {
        ClearLogHistory();
        AddPoint(AcquisitionPoint::Scan, 10000, 0, 10000, 50000, {"1C", "1D"});
        board.Panels.front().SetName("0");
        board.Panels.emplace_back("1", 0, 0);
        board.Panels.emplace_back("2", 0, 0);
        board.PanelNumbered = true;
        board.CurrentPanelName = "2";
        cache[0] = &plan;
        cache[1] = &plan;
    }

    // Builds the two sources the drawing code asks for plans: a lookup that gives null for a panel
    // without a cached plan, and a generator that hands over ownership of a new plan. Both capture
    // the fixture, so a test can change the cache or the failing panel beforehand.
    OverlayPlanSource Plans()
    {
        return {[this](int panel) -> const AcquisitionPlan*
                {
                    const auto found = cache.find(panel);
                    return found == cache.end() ? nullptr : found->second;
                },
                [this](int panel) -> std::unique_ptr<AcquisitionPlan>
                {
                    // Noted before the failure check, so a panel whose generation fails also
                    // appears in the list.
                    generatedFor.push_back(panel);
                    if (panel == failingPanel)
                        return nullptr;
                    auto made = std::make_unique<AcquisitionPlan>();
                    made->Board = &board;
                    // Kept to compare addresses with the recorded calls. The caller owns the plan
                    // and may have destroyed it by the time a test looks, so these pointers must
                    // not be dereferenced.
                    generated.push_back(made.get());
                    return made;
                }};
    }
    std::vector<const AcquisitionPlan*> DrawnPlans() const
    {
        std::vector<const AcquisitionPlan*> plans;
        for (const auto& call : overlay.calls)
            plans.push_back(call.plan);
        return plans;
    }
    std::vector<std::string> DrawnPanels() const
    {
        std::vector<std::string> panels;
        for (const auto& call : overlay.calls)
            panels.push_back(call.panel);
        return panels;
    }

    std::map<int, const AcquisitionPlan*> cache;
    std::vector<int> generatedFor;
    std::vector<const AcquisitionPlan*> generated;
    // No panel has the number -1, so generation succeeds until a test sets another value.
    int failingPanel = -1;
    // Takes the address of the base fixture's display and a reference to its board; both are built
    // before this member and destroyed after it.
    RecordingOverlay overlay{&display, board};
};

TEST_F(UnitOverlays, EveryNumberedPanelDrawsWithItsOwnPanelCurrent)
{
    // The 1, 1 and 2 come back as the recorded values {1, 1, 2}, and 0.75 as the scale of all
    // three drawings.
    const OverlayRequest request{1, 1, "RefDes", 2, false, false, 0.75};
    ASSERT_TRUE(DrawPlanOverlay(overlay, board, Plans(), request));

    ASSERT_EQ(overlay.calls.size(), 3u);
    EXPECT_EQ(DrawnPanels(), (std::vector<std::string>{"0", "1", "2"}));
    // Panels 0 and 1 come from the cache; panel 2 is generated for the drawing.
    EXPECT_EQ(generatedFor, std::vector<int>{2});
    EXPECT_EQ(DrawnPlans(), (std::vector<const AcquisitionPlan*>{&plan, &plan, generated[0]}));
    for (const auto& call : overlay.calls)
    {
        EXPECT_EQ(call.kind, 'p');
        EXPECT_EQ(call.text, "RefDes");
        EXPECT_EQ(call.values, (std::vector<int>{1, 1, 2}));
        EXPECT_EQ(call.scale, 0.75);
    }
    EXPECT_EQ(board.CurrentPanelName, "2");
    // One refresh serves the whole set of panels, not one per panel.
    EXPECT_EQ(overlay.refreshes, 1);
}

TEST_F(UnitOverlays, OnlyTheFirstPanelIsFirstAndOnlyWhenAsked)
{
    // With notFirst false the flags are true, false, false; with notFirst true the first panel
    // loses its flag as well.
    for (bool notFirst : {false, true})
    {
        overlay.calls.clear();
        ASSERT_TRUE(GenerateOverlay(overlay, board, Plans(), {0, 0, "", 0, false, notFirst, 1.0}));
        std::vector<bool> firsts;
        for (const auto& call : overlay.calls)
            firsts.push_back(call.first);
        EXPECT_EQ(firsts, (std::vector<bool>{!notFirst, false, false})) << notFirst;
    }
}

TEST_F(UnitOverlays, PanelCountFollowsTheNumberedPanelsFlag)
{
    // Without the flag only panel 0 is drawn, whatever the panel count.
    board.PanelNumbered = false;
    ASSERT_TRUE(GenerateOverlay(overlay, board, Plans(), {}));
    EXPECT_EQ(DrawnPanels(), std::vector<std::string>{"0"});
    EXPECT_TRUE(overlay.calls[0].first);

    // With the flag and no panels nothing is drawn.
    overlay.calls.clear();
    board.PanelNumbered = true;
    board.Panels.clear();
    EXPECT_TRUE(GenerateOverlay(overlay, board, Plans(), {}));
    EXPECT_TRUE(overlay.calls.empty());
    EXPECT_TRUE(generatedFor.empty());
}

TEST_F(UnitOverlays, AChangedPanelDrawsAFreshPlanAndKeepsItsCachedOne)
{
    // The out of date flag makes the drawing pass over the cached plan of panel 1. Panel 2 has no
    // cached plan anyway, so the generator runs for 1 and then 2, and generated[0] belongs to
    // panel 1.
    board.Panels[1].SetPlanOutOfDate(true);
    ASSERT_TRUE(GenerateOverlay(overlay, board, Plans(), {}));
    EXPECT_EQ(generatedFor, (std::vector<int>{1, 2}));
    EXPECT_EQ(DrawnPlans(),
              (std::vector<const AcquisitionPlan*>{&plan, generated[0], generated[1]}));
    EXPECT_EQ(cache.at(1), &plan);
}

TEST_F(UnitOverlays, APanelWithoutPlanEndsTheDrawingWithThePanelsBeforeItDrawn)
{
    // Panels 0 and 1 are served from the cache, so the failure comes at the last panel. What was
    // already drawn stays, and the current panel is put back on this path too.
    failingPanel = 2;
    EXPECT_FALSE(GenerateOverlay(overlay, board, Plans(), {}));
    EXPECT_EQ(DrawnPanels(), (std::vector<std::string>{"0", "1"}));
    EXPECT_TRUE(LogHas("Error generating InspectionPlan"));
    EXPECT_EQ(board.CurrentPanelName, "2");
}

TEST_F(UnitOverlays, PanelNamesThatAreNotNumbersAreSkippedAndCurrentNamesRestored)
{
    // The whole name has to be a number: the leading digit of "1b" is not enough. The current name
    // "top" is no number either, but it is restored as it was.
    board.Panels[1].SetName("1b");
    board.CurrentPanelName = "top";
    ASSERT_TRUE(GenerateOverlay(overlay, board, Plans(), {}));
    EXPECT_EQ(DrawnPanels(), (std::vector<std::string>{"0", "2"}));
    EXPECT_TRUE(LogHas("Panel \"1b\" is not numbered"));
    EXPECT_EQ(board.CurrentPanelName, "top");

    // A panel number above the panel count stands for panel 0.
    board.Panels[1].SetName("4");
    // There are three panels, so both 4 and 9 are too high. The second panel is drawn under the
    // name "0", and the current panel ends as "0" instead of going back to "9".
    board.CurrentPanelName = "9";
    overlay.calls.clear();
    ASSERT_TRUE(GenerateOverlay(overlay, board, Plans(), {}));
    EXPECT_EQ(DrawnPanels(), (std::vector<std::string>{"0", "0", "2"}));
    EXPECT_EQ(board.CurrentPanelName, "0");
}

TEST_F(UnitOverlays, ImageOverlayDrawsCentredThenHalfScaleThenTheCross)
{
    board.PanelNumbered = false;
    ASSERT_TRUE(DrawImageOverlay(overlay, board, Plans(), 0, 1, "1C", 0));

    ASSERT_EQ(overlay.calls.size(), 2u);
    EXPECT_EQ(overlay.calls[0].kind, 'c');
    EXPECT_EQ(overlay.calls[0].text, "1C");
    // The display's lower left quarter, 10 pixels inside.
    EXPECT_EQ(overlay.calls[0].values, (std::vector<int>{10, 298, 374, 566}));
    EXPECT_EQ(overlay.calls[1].kind, 'p');
    EXPECT_EQ(overlay.calls[1].scale, 0.5);
    EXPECT_FALSE(overlay.calls[1].first);
    // The half scale plan is drawn without results, with path mode 1 and box style 0. It must not
    // clear first, or it would wipe the centred picture drawn before it.
    EXPECT_EQ(overlay.calls[1].values, (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(overlay.calls[0].drawn);
    EXPECT_FALSE(overlay.calls[0].first); // not cleared first
    // The cross: columns 384 and 385, rows 288 and 289, in colour 7.
    for (int y : {0, 100, 575})
    {
        EXPECT_EQ(Pixel(384, y), 7);
        EXPECT_EQ(Pixel(385, y), 7);
    }
    for (int x : {0, 200, 767})
    {
        EXPECT_EQ(Pixel(x, 288), 7);
        EXPECT_EQ(Pixel(x, 289), 7);
    }
    EXPECT_EQ(overlay.refreshes, 1);
}

TEST_F(UnitOverlays, ImageOverlayWithoutAPlanStillDrawsTheCross)
{
    board.PanelNumbered = false;
    cache.clear();
    // With the cache emptied and generation failing for panel 0, neither source can supply a plan.
    // The overlay returns false, but the cross and the single refresh still happen.
    failingPanel = 0;
    EXPECT_FALSE(DrawImageOverlay(overlay, board, Plans(), 0, 0, "1C", 0));
    EXPECT_TRUE(overlay.calls.empty());
    EXPECT_EQ(generatedFor, std::vector<int>{0});
    // One pixel on each arm of the cross: (384, 10) on the vertical one and (10, 289) on the
    // horizontal one.
    EXPECT_EQ(Pixel(384, 10), 7);
    EXPECT_EQ(Pixel(10, 289), 7);
    EXPECT_EQ(overlay.refreshes, 1);
}

} // namespace
} // namespace unit_test
