// The colour measures of a component: the measuring box, colour off, the
// presence check through the colour tables' link, the re-centring on the
// body, the training mode and the false-fail learning.

#include "ComponentsFixture.h"

#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/colour/ColourTrainingMode.h"
#include "engine/components/colour/CopperLevel.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "platform/sim/scene/PartPainter.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Colour tables that record what they are asked.
class RecordingTables final : public ColourPresenceLink
{
public:
    std::optional<int> ColourPresenceCheck(int x1, int y1, int x2, int y2, const std::string& name,
                                           const std::string& type) override
    {
        checks.push_back({x1, y1, x2, y2});
        lastName = name;
        lastType = type;
        return score;
    }
    std::optional<std::array<int, 4>> LastCheckedBox() override
    {
        if (checks.empty())
            return std::nullopt;
        return checks.back();
    }
    bool LearnLastBox(int kind) override
    {
        learnt.push_back(kind);
        return true;
    }
    bool SaveTables() override
    {
        ++saves;
        return true;
    }
    std::optional<int> TrainingMode() override { return mode; }
    void SetTrainingMode(int m) override { mode = m; }
    void SetUseColour(bool use) override { useColour = use; }

    std::vector<std::array<int, 4>> checks;
    std::string lastName, lastType;
    std::optional<int> score = 117;
    std::vector<int> learnt;
    int saves = 0;
    int mode = 0;
    bool useColour = false;
};

class ColourMeasuresTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        reset_colour_measures();
        reset_copper_level();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        savedColour_ = do_colour;
    }
    void TearDown() override
    {
        do_colour = savedColour_;
        reset_colour_measures();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        ComponentsTest::TearDown();
    }
    RecordingTables tables_;
    LinkInstallation<ColourPresenceLink> installed_ = install_colour_presence_link(tables_);
    int savedColour_ = 0;
};

TEST_F(ColourMeasuresTest, ColourOffMeasuresNothingButTheGreyOfAnRType)
{
    do_colour = 0;
    tables_.mode = 1; // even training asks for no check without colour
    EXPECT_EQ(measure_colour_basic_stats("C1", "P1", "c0603", 0, 40, 30, 60, 90), 0);
    EXPECT_EQ(get_use_colour_flag(), 0);
    EXPECT_TRUE(tables_.checks.empty());
    EXPECT_TRUE(display_->boxes.empty());

    // An 'r' type of 20 x 60 (tall): the grey of a box 20/4 = 5 wide and
    // 60/7 = 8 high about the centre, drawn in colour 1.
    Fill(red_, width_, [](int x, int) { return x < 50 ? 100 : 140; });
    EXPECT_EQ(measure_colour_basic_stats("R1", "P1", "r0603", 0, 40, 30, 60, 90), 0);
    ASSERT_EQ(display_->boxes.size(), 1u);
    const RecordingDisplay::Line& box = display_->boxes[0];
    EXPECT_EQ(box.colour, 1);
    EXPECT_EQ(box.x1 - box.x0, 5);
    EXPECT_EQ(box.y1 - box.y0, 8);
    EXPECT_EQ(last_colour_measures().lightness, (2 * 100 + 3 * 140) / 5); // the grey mean
    // The feature-vector chip mode measures nothing.
    display_->boxes.clear();
    scan_context().road.dispatch.geometry.bodyFlags = 6;
    measure_colour_basic_stats("R1", "P1", "r0603", 0, 40, 30, 60, 90);
    EXPECT_TRUE(display_->boxes.empty());
}

TEST_F(ColourMeasuresTest, TheCheckRunsOnTheMeasuringBoxAndKeepsItsScore)
{
    do_colour = 1 | 2 | 4; // the letters' check, no re-centring
    kyv::sim::PartPainter painter(width_, height_, 80);
    painter.AddColoured({50, 60, 60, 20, 0, 0}, {200, 40, 90});
    painter.PaintColour(red_.data(), green_.data(), blue_.data(), width_);
    // A wide 's' box: 60/5 = 12 wide, 20/2 = 10 high.
    EXPECT_EQ(measure_colour_basic_stats("U7", "P9", "s0812", 0, 20, 50, 80, 70), 1);
    ASSERT_EQ(tables_.checks.size(), 1u);
    EXPECT_EQ(tables_.checks[0], (std::array<int, 4>{44, 55, 56, 65}));
    EXPECT_EQ(tables_.lastName, "U7");
    EXPECT_EQ(tables_.lastType, "s0812");
    EXPECT_EQ(get_use_colour_flag(), 1);
    EXPECT_TRUE(tables_.useColour);
    EXPECT_EQ(get_last_colour_presence(), 117);
    const ColourMeasures m = last_colour_measures();
    EXPECT_EQ((std::array<int, 3>{m.red, m.green, m.blue}), (std::array<int, 3>{200, 40, 90}));
    EXPECT_EQ(m.sigmaGreen, 0);
    EXPECT_EQ(m.combinedPresence, 200 + 90 - 40);
    EXPECT_EQ(m.lightness, (200 + 40) / 2);

    // A letter outside the list, not training and no forced check: the
    // channels are measured, the flag cleared, the last score kept.
    EXPECT_EQ(measure_colour_basic_stats("X1", "P9", "x0812", 0, 20, 50, 80, 70), 1);
    EXPECT_EQ(tables_.checks.size(), 1u);
    EXPECT_EQ(get_use_colour_flag(), 0);
    EXPECT_FALSE(tables_.useColour);
    EXPECT_EQ(get_last_colour_presence(), 117);
    // Training modes 1 and 2 check any letter.
    tables_.mode = 2;
    measure_colour_basic_stats("X1", "P9", "x0812", 0, 20, 50, 80, 70);
    EXPECT_EQ(tables_.checks.size(), 2u);
    // Without the tables nothing is checked.
    tables_.score = std::nullopt;
    measure_colour_basic_stats("X1", "P9", "x0812", 0, 20, 50, 80, 70);
    EXPECT_EQ(get_use_colour_flag(), 0);
}

TEST_F(ColourMeasuresTest, ReCentringFollowsTheBrightBandUnlessTheRulerIsFlat)
{
    int cx = 80, cy = 60;
    Fill(red_, width_, [](int, int) { return 90; });
    centre_on_body(&cx, &cy, 20, 10, true);
    centre_on_body(&cx, &cy, 20, 10, false);
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(80, 60));
    // A bright band of 20 columns centred on x 86 in a tall part's ruler
    // (60 .. 100): the centre moves onto it.
    Fill(red_, width_, [](int x, int) { return x >= 76 && x < 96 ? 220 : 60; });
    centre_on_body(&cx, &cy, 20, 30, true);
    EXPECT_EQ(cx, 86);
    EXPECT_EQ(cy, 60);
    // And a 'c' type measures on the moved centre.
    do_colour = 1 | 2;
    measure_colour_basic_stats("C2", "P1", "c1206", 0, 60, 30, 100, 90);
    ASSERT_EQ(tables_.checks.size(), 1u);
    const std::array<int, 4> b = tables_.checks[0];
    EXPECT_EQ((b[0] + b[2]) / 2, 86);
}

TEST_F(ColourMeasuresTest, LeavingModeTwoSavesTheTablesAndLeavingModeOneDoesNot)
{
    set_colour_training_mode(1);
    EXPECT_EQ(get_colour_training_mode(), 1);
    set_colour_training_mode(2);
    EXPECT_EQ(tables_.saves, 0);
    set_colour_training_mode(3);
    EXPECT_EQ(tables_.saves, 1);
    set_colour_training_mode(6); // & 3
    EXPECT_EQ(get_colour_training_mode(), 2);
    set_colour_training_mode(2);
    EXPECT_EQ(tables_.saves, 1);
    next_colour_training_mode();
    EXPECT_EQ(get_colour_training_mode(), 3);
    EXPECT_EQ(tables_.saves, 2);
    next_colour_training_mode();
    EXPECT_EQ(get_colour_training_mode(), 0);
    EXPECT_EQ(tables_.saves, 2);
}

TEST_F(ColourMeasuresTest, AnOperatorsVerdictIsLearntFromTheLastCheckedBox)
{
    EXPECT_EQ(check_and_insert_colour_ff_into_luts("C1", 1), 0); // nothing checked yet
    do_colour = 1 | 2 | 4;
    measure_colour_basic_stats("C1", "P4", "c0603", 0, 40, 30, 60, 90);
    EXPECT_EQ(check_and_insert_colour_ff_into_luts("C1", 1), 1);
    EXPECT_EQ(check_and_insert_colour_ff_into_luts("C1", 0), 1);
    EXPECT_EQ(tables_.learnt, (std::vector<int>{1, 2}));
    EXPECT_EQ(last_colour_measures().insertions, 3);
    EXPECT_EQ(log_colour_line().rfind("P4 Red ", 0), 0u);
}

TEST_F(ColourMeasuresTest, WithoutTheTablesTheModeReadsZeroAndNothingIsLearnt)
{
    installed_.Uninstall();
    set_colour_training_mode(2);
    EXPECT_EQ(get_colour_training_mode(), 0);
    do_colour = 1 | 2;
    EXPECT_EQ(measure_colour_basic_stats("C1", "P4", "c0603", 0, 40, 30, 60, 90), 1);
    EXPECT_EQ(get_use_colour_flag(), 0);
    EXPECT_EQ(check_and_insert_colour_ff_into_luts("C1", 1), 0);
}

} // namespace
