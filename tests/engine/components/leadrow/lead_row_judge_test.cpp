// The lead row: the procs switches, the tweeze judge with its overrides,
// the lead-end edge finder, the measurement of a painted row, the judgement
// of a painted bridge with its error box and labels, and the row joint
// checks (box choice, image bounds, raw dark samples, the joint-image
// classifier's count).

#include "ComponentsFixture.h"

#include "ChipTypeLibrary.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/leadrow/LeadRowJudge.h"
#include "engine/components/leadrow/LeadRowMeasure.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/LeadRowSweep.h"
#include "engine/components/leadrow/RowTweezeCheck.h"
#include "engine/components/leadrow/SoicBridgeCheck.h"
#include "engine/components/leadrow/edges/EdgeLineFit.h"
#include "engine/components/leadrow/edges/LeadEdgeFinder.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/inspection/legacy/algorithms/RowJointChecks.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>
#include <vector>

namespace
{

constexpr int kRowLeads = 8;
constexpr int kRowPitch = 15;     // pixels (150 microns at 10 a pixel)
constexpr int kRowLeadWidth = 5;  // pixels
constexpr int kRowFirstLead = 52; // first lead's first column
constexpr int kLeadTip = 70;      // up row: leads from here down

class LeadRowJudge : public ComponentsTest
{
protected:
    LeadRowJudge() : ComponentsTest(320, 200) {}
    void SetUp() override
    {
        ComponentsTest::SetUp();
        savedX_ = older_paste_scales().XScale();
        savedY_ = older_paste_scales().YScale();
        older_paste_scales().SetXScale({10, 1});
        older_paste_scales().SetYScale({10, 1});
        lead_row_state() = LeadRowState{};
        start_lead_row("U1_n8", kRowLeads);
    }
    void TearDown() override
    {
        lead_row_state() = LeadRowState{};
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        ComponentsTest::TearDown();
    }
    unsigned char& Grey(int x, int y)
    {
        return red_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)];
    }
    void Paint(int x1, int y1, int x2, int y2, int v)
    {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                Grey(x, y) = static_cast<unsigned char>(v);
    }
    // Eight bright leads of an up (north) row on a dark board, one of them
    // moved `shift` pixels along the row.
    void PaintRow(int shifted = -1, int shift = 0)
    {
        Fill(red_, width_, [](int, int) { return 40; });
        for (int i = 0; i < kRowLeads; ++i)
        {
            const int x = kRowFirstLead + i * kRowPitch + (i == shifted ? shift : 0);
            Paint(x, kLeadTip, x + kRowLeadWidth - 1, 110, 220);
        }
    }
    static double PaintedCentre(int i) { return kRowFirstLead + i * kRowPitch + 2.0; }
    static LeadRowSettings RowSettings()
    {
        LeadRowSettings s;
        s.leadLength = 50; // the lead's width along the row: 5 pixels
        s.pitch = 10 * kRowPitch;
        s.edgeThreshold = 30;
        s.bridgeThreshold = 160;
        s.jointThreshold = 160;
        s.verticalOffsetLimit = 32;
        return s;
    }
    // The row box: 20 pixels either side of the leads, y 60 .. 120.
    static constexpr int kX1 = kRowFirstLead - 20;
    static constexpr int kX2 = kRowFirstLead + (kRowLeads - 1) * kRowPitch + kRowLeadWidth + 20;
    static constexpr int kY1 = 60, kY2 = 120;
    // The painted up row to measure: its box, leads and pitch.
    static LeadRowInput UpRow()
    {
        LeadRowInput in;
        in.x1 = kX1;
        in.y1 = kY1;
        in.x2 = kX2;
        in.y2 = kY2;
        in.up = true;
        in.leadLength = 50;
        in.pitchX10 = 10 * 10 * kRowPitch;
        in.nj = kRowLeads;
        return in;
    }
    ScalePair savedX_, savedY_;
};

TEST_F(LeadRowJudge, ProcsSwitchTheChecks)
{
    const LeadRowSwitches off = decode_lead_row_procs(100, 9);
    EXPECT_FALSE(off.bridge || off.joint || off.tweeze || off.noLineFit);
    EXPECT_EQ(off.edgeMode, 0);
    const LeadRowSwitches p99 = decode_lead_row_procs(99, 9);
    EXPECT_TRUE(p99.bridge);
    EXPECT_FALSE(p99.joint || p99.tweeze || p99.noLineFit);
    EXPECT_EQ(p99.edgeMode, 1);
    const LeadRowSwitches p302 = decode_lead_row_procs(302, 9);
    EXPECT_TRUE(p302.bridge && p302.joint && p302.tweeze);
    EXPECT_FALSE(p302.noLineFit);
    EXPECT_EQ(p302.edgeMode, 9);
    EXPECT_FALSE(decode_lead_row_procs(99, 3).bridge);
}

TEST_F(LeadRowJudge, TweezeJudgesTheSpacingAndHonoursOverrides)
{
    // Ten leads at 500 microns (50 pixels), the fifth moved 110 microns.
    std::vector<int> positions(10), fails(10);
    for (int i = 0; i < 10; ++i)
        positions[static_cast<std::size_t>(i)] = 5000 * i + (i == 4 ? 1100 : 0);
    EXPECT_EQ(tweeze_check(positions.data(), 10, 20, fails.data()), 2);
    EXPECT_EQ(fails[3], 1);
    EXPECT_EQ(fails[4], 1);
    EXPECT_EQ(lead_row_state().errorFlags[3] & 4, 4);

    lead_row_state().skipFlags[3] = 'D';
    EXPECT_EQ(tweeze_check(positions.data(), 10, 20, fails.data()), 1);
    EXPECT_EQ(fails[3], 0);
    EXPECT_EQ(tweeze_check(positions.data(), 2, 20, fails.data()), 0);
}

TEST_F(LeadRowJudge, EdgeFinderDropsCloseEdgesAndReportsNone)
{
    LeadEdgeSearch search;
    search.up = true;
    search.mode = 1;
    search.edgeThreshold = 10;
    for (const auto& [gap, edges] : {std::pair{8, 1}, std::pair{9, 2}})
    {
        std::vector<int> p(60, 20);
        for (int i = 20; i < 60; ++i)
            p[static_cast<std::size_t>(i)] = i < 20 + gap ? 120 : 220;
        LeadEdgeResult r;
        gme(p.data(), 60, search, r);
        EXPECT_EQ(r.count, edges) << "edges " << gap << " samples apart";
    }
    std::vector<int> flat(60, 100);
    LeadEdgeResult r;
    EXPECT_EQ(gme(flat.data(), 60, search, r), kEdgeNotFound);
    EXPECT_EQ(r.e1, 0);
}

TEST_F(LeadRowJudge, PaintedLeadsAreLocatedWithinHalfAPixel)
{
    PaintRow();
    lead_row_state().settings = RowSettings();
    const LeadRowInput in = UpRow();
    LeadRowOutput out;
    EXPECT_EQ(measure_h_lead_row(in, out), kRowLeads + 1);
    const double cx = (kX1 + kX2) / 2;
    for (int i = 0; i < kRowLeads; ++i)
        EXPECT_NEAR(cx + out.leadOffsets[static_cast<std::size_t>(i + 1)] / 100.0, PaintedCentre(i),
                    0.5)
            << "lead " << i;
    EXPECT_NEAR(out.leadOffsets[0], 100 * ((PaintedCentre(0) + PaintedCentre(7)) / 2 - cx), 50);
    // Every lead's tip straightened onto one line near the painted tip.
    const double cy = (kY1 + kY2) / 2;
    for (int i = 1; i <= kRowLeads; ++i)
        EXPECT_NEAR(cy + out.endOffsets[static_cast<std::size_t>(i)] / 100.0, kLeadTip, 2.0);
}

// The measurement's edges: a row naming no leads, a box under four pixels
// along or under five across (too few for the lead-end edge finder)
// measures nothing and answers 1 with the output cleared; the
// same row turned to the west is measured along y as the north row is
// along x.
TEST_F(LeadRowJudge, TheMeasurementStopsOnEmptyRowsAndTurnsWithTheRow)
{
    PaintRow();
    lead_row_state().settings = RowSettings();
    struct Case
    {
        const char* what;
        int nj, x2, y2, answer;
    };
    for (const Case& c :
         {Case{"no leads", 0, kX2, kY2, 1}, Case{"three pixels along", kRowLeads, kX1 + 3, kY2, 1},
          Case{"three pixels across", kRowLeads, kX2, kY1 + 3, 1},
          Case{"four pixels across", kRowLeads, kX2, kY1 + 4, 1},
          Case{"five pixels across", kRowLeads, kX2, kY1 + 5, kRowLeads + 1},
          Case{"the whole row", kRowLeads, kX2, kY2, kRowLeads + 1}})
    {
        LeadRowInput in = UpRow();
        in.nj = c.nj;
        in.x2 = c.x2;
        in.y2 = c.y2;
        LeadRowOutput out;
        out.leads = 99;
        out.leadOffsets[0] = 99;
        EXPECT_EQ(measure_h_lead_row(in, out), c.answer) << c.what;
        EXPECT_EQ(out.leads, c.answer - 1) << c.what;
        if (c.answer == 1)
            EXPECT_EQ(out.leadOffsets[0], 0) << c.what;
    }

    // The row turned: leads across x from the tip, spaced along y.
    Fill(red_, width_, [](int, int) { return 40; });
    for (int i = 0; i < kRowLeads; ++i)
    {
        const int y = kRowFirstLead + i * kRowPitch;
        Paint(kLeadTip, y, 110, y + kRowLeadWidth - 1, 220);
    }
    LeadRowInput in = UpRow();
    in.x1 = kY1;
    in.x2 = kY2;
    in.y1 = kX1;
    in.y2 = kX2;
    LeadRowOutput out;
    ASSERT_EQ(measure_v_lead_row(in, out), kRowLeads + 1);
    const double cy = (kX1 + kX2) / 2;
    const double cx = (kY1 + kY2) / 2;
    for (int i = 0; i < kRowLeads; ++i)
    {
        const auto k = static_cast<std::size_t>(i + 1);
        EXPECT_NEAR(cy + out.leadOffsets[k] / 100.0, PaintedCentre(i), 0.5) << "lead " << i;
        EXPECT_NEAR(cx + out.endOffsets[k] / 100.0, kLeadTip, 2.0) << "lead " << i;
    }
}

TEST_F(LeadRowJudge, PaintedBridgeIsFoundBoxedAndCounted)
{
    PaintRow();
    // Solder across the gap between the fourth and fifth leads.
    Paint(PaintedCentre(3), 88, PaintedCentre(4), 91, 230);
    LeadRowSettings s = RowSettings();
    s.switches.bridge = true;
    AlgResults r{};
    judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n8", "s8", 0, s, r);
    EXPECT_EQ(r[kResultBridging], 1);
    EXPECT_EQ(lead_row_state().errorFlags[4] & 2, 2);
    ASSERT_GE(error_boxes().count, 1);
    EXPECT_STREQ(error_boxes().boxes[0].label.data(), "Bridge");
    EXPECT_EQ(r[kResultTweeze], 0);

    add_comp_error_mask("U1_n8", 1);
    judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n8", "s8", 0, s, r);
    EXPECT_EQ(r[kResultBridging], 0) << "Br Skip";
    add_comp_error_mask("U1_n8", 0);
}

TEST_F(LeadRowJudge, TweezedLeadAndRowOffsetInTheJudgement)
{
    PaintRow(4, 4);
    LeadRowSettings s = RowSettings();
    s.switches.tweeze = true;
    s.offsetCheck = true;
    AlgResults r{};
    judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n8", "s8", 0, s, r);
    EXPECT_EQ(r[kResultTweeze], 2);
    // The even row's centre lies 0.5 pixels off the box's: beyond 0.32.
    PaintRow();
    judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n8", "s8", 0, s, r);
    EXPECT_EQ(r[kResultTweeze], 0);
    EXPECT_EQ(r[kResultRowOffset], 1);
    // A north row's offset along the row is its across field: one equal to
    // the limit passes, one a hundredth of a pixel past it fails.
    const int along = std::abs(r[kResultAcrossOffset]);
    ASSERT_GT(along, 32);
    for (const auto& [limit, fails] : {std::pair{along, 0}, std::pair{along - 1, 1}})
    {
        s.verticalOffsetLimit = limit;
        judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n8", "s8", 0, s, r);
        EXPECT_EQ(r[kResultRowOffset], fails) << limit;
    }
    s.verticalOffsetLimit = 200;
    judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n8", "s8", 0, s, r);
    EXPECT_EQ(r[kResultRowOffset], 0);
    // More leads than the row state holds: the first 128 are judged.
    judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n200", "s8", 0, s, r);
    EXPECT_GE(r[kResultPresence], 0);
    // The row tweeze check of a SOIC row finds the two gaps of a moved lead.
    PaintRow(4, 4);
    EXPECT_EQ(
        check_row_tweeze_h(kX1, 95, kX2 - kX1, kRowLeadWidth, 5, 10 * 10 * kRowPitch, kRowLeads),
        2);
}

struct CountingTypeEditor final : TypeEditorLink
{
    int inspections = 0;
    void InspectCurDevType() override { ++inspections; }
};

// A post-reflow row whose type has no joint windows derives them lead by
// lead; their means become the type's windows (and the type is inspected
// once more), so the next row measures with them instead of deriving.
TEST_F(LeadRowJudge, APostReflowRowKeepsTheJointWindowsItDerivedInTheType)
{
    std::ofstream("data/dizovid.dat", std::ios::binary)
        << "DEVICE s0001\nSEARCH 100 200\nBODY 1 2 3 4 5 6\n\n";
    forget_current_database();
    ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    ASSERT_GE(select_type("s0001"), 0);
    CountingTypeEditor editor;
    auto installed = install_type_editor_link(editor);
    // Each lead: its body, then its brighter tip 20 pixels further on, so
    // that the tip's two edges span the joint.
    Fill(red_, width_, [](int, int) { return 40; });
    for (int i = 0; i < kRowLeads; ++i)
    {
        const int x = kRowFirstLead + i * kRowPitch;
        Paint(x, kLeadTip, x + kRowLeadWidth - 1, 89, 140);
        Paint(x, 90, x + kRowLeadWidth - 1, 110, 240);
    }
    LeadRowSettings settings = RowSettings();
    settings.switches.edgeMode = 1; // the lead ends' edges, not the steepest step
    lead_row_state().settings = settings;
    LeadRowInput in = UpRow();
    in.postReflow = true;
    LeadRowOutput out;
    EXPECT_EQ(measure_h_lead_row(in, out), kRowLeads + 1);
    EXPECT_TRUE(out.trained);
    EXPECT_EQ(editor.inspections, 1);
    const int* kept = dev_types[cur_dev_addr].params;
    EXPECT_GT(kept[19], 0) << "the reference depth";
    EXPECT_GT(kept[20], 0) << "the lead window";

    in.jointDepth = kept[19];
    in.leadWindow = kept[20];
    in.jointOffset = kept[108];
    EXPECT_EQ(measure_h_lead_row(in, out), kRowLeads + 1);
    EXPECT_FALSE(out.trained);
    EXPECT_EQ(editor.inspections, 1);

    // A mean solder contrast equal to the presence limit is solder; a limit
    // one above it finds none.
    const int strength = out.strength;
    ASSERT_GT(strength, 0);
    for (const auto& [limit, none] : {std::pair{strength, 0}, std::pair{strength + 1, 1}})
    {
        lead_row_state().settings.presenceLimit = limit;
        EXPECT_EQ(measure_h_lead_row(in, out), kRowLeads + 1);
        EXPECT_EQ(out.strength, strength);
        EXPECT_EQ(out.noSolder, none) << limit;
    }
    ForgetChipType();
}

// The joint-image classifier's count for every joint.
struct JointImageCount final : OlderClassifierLink
{
    int count = 0;
    std::optional<int> SaveJointImage(const ClassifierBox&, int, int) override { return count; }
};

TEST_F(LeadRowJudge, RowJointChecks)
{
    std::vector<int> used;
    for (int i = 0; i < 8; ++i)
        if (row_box_used(i, 8, 2))
            used.push_back(i);
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 5, 6, 7}));

    Fill(red_, width_, [](int, int) { return 200; });
    reset_joint_counter();
    EXPECT_EQ(chsj(100, height_ - 5, 20, 10, 100, 1, 1, 0, 0), 0) << "band reaching YS";
    EXPECT_EQ(joint_counter(), 0);
    // One raw dark pixel a row: smoothing lifts it, the raw test counts it.
    for (int y = 45; y <= 55; ++y)
        Grey(100, y) = 0;
    EXPECT_EQ(chsj(100, 50, 20, 12, 100, 3, 1, 0, 0), 0) << "5 dark rows of 3 needed";
    EXPECT_EQ(joint_counter(), 1);
    for (int x = 195; x <= 205; ++x)
        Grey(x, 50) = 0;
    EXPECT_EQ(cvsj(200, 50, 12, 20, 100, 3, 1, 1, 0), 0) << "raw minimum of each column";
    EXPECT_EQ(cvsj(250, 50, 12, 20, 100, 1, 1, 2, 0), 1) << "no dark column";

    JointImageCount classifier;
    auto installed = install_older_classifier_link(classifier);
    classifier.count = 3;
    EXPECT_EQ(chsj(100, 50, 20, 12, 161, 2, 1, 3, 0), 0);
    classifier.count = 1;
    EXPECT_EQ(chsj(100, 50, 20, 12, 161, 2, 1, 4, 0), 1) << "the classifier's count, not the rows";
}

TEST_F(LeadRowJudge, TheJointOffsetMovesTheBoxInPixelsOfTheAxisItMovesAlong)
{
    // Columns of 20 microns, rows of 10: a joint offset of 100 microns
    // moves the joint box of a row along x ten rows inward from the lead
    // end (row 50), where the only dark row lies; five rows (the offset
    // taken in columns) is a bright place, and the joint fails there.
    older_paste_scales().SetXScale({20, 1});
    LeadRowState& state = lead_row_state();
    state.settings = RowSettings();
    state.settings.filterMicrons = {0, 0, 0, 100};
    LeadRowSweep row;
    row.x1 = 0, row.y1 = 0, row.x2 = 200, row.y2 = 100;
    row.up = true;
    row.horizontal = true;
    row.leadLength = 50; // three columns: the box three rows tall
    row.nj = 1;
    row.joint = true;
    const int along[2] = {0, 0};
    for (const auto& [darkRow, fails] : {std::pair{40, 0}, std::pair{45, 1}})
    {
        SCOPED_TRACE(testing::Message() << "dark row " << darkRow);
        Fill(red_, width_, [dark = darkRow](int, int y) { return y == dark ? 20 : 200; });
        start_lead_row("U1_n1", 1);
        int across[2] = {0, 0};
        sweep_row_joints_bridges(row, along, across);
        EXPECT_EQ(state.jointFails, fails);
    }
}

// The engine's answer to the row checks' bridge question: the component
// library's bridge check.
struct GapBridgeCheck final : OlderClassifierLink
{
    int SoicBridgeCheck(const ClassifierBox& b, int threshold, int dsp, int direction,
                        int flag) override
    {
        return soic_bridge_check(b.x1, b.y1, b.x2, b.y2, threshold, dsp, direction, flag);
    }
};

TEST_F(LeadRowJudge, MultiBoxBridgeCheckCountsTheBridgedGapsItLooksAt)
{
    PaintRow();
    // Solder across the gaps after leads 0, 3 and 6.
    for (const int i : {0, 3, 6})
        Paint(kRowFirstLead + i * kRowPitch + kRowLeadWidth, 88,
              kRowFirstLead + (i + 1) * kRowPitch - 1, 91, 230);
    GapBridgeCheck link;
    auto installed = install_older_classifier_link(link);
    // Eight 6 x 10 boxes centred in the gaps, 15 pixels (150 tenths) apart.
    const int firstGap = kRowFirstLead + kRowLeadWidth + (kRowPitch - kRowLeadWidth) / 2;
    clear_error_boxes();
    EXPECT_EQ(multi_box_bridge_check(firstGap, 90, 6, 10, 10 * kRowPitch, 1, 8, 160, 0, 0, 0), 3);
    EXPECT_EQ(error_boxes().count, 3);
    EXPECT_EQ(multi_box_bridge_check(firstGap, 90, 6, 10, 10 * kRowPitch, 1, 8, 160, 2, 0, 0), 2)
        << "the middle two boxes skipped";
    EXPECT_EQ(multi_box_bridge_check(firstGap, 90, 6, 10, 10 * kRowPitch, 1, 8, 240, 0, 0, 0), 0)
        << "solder below the threshold";
    EXPECT_EQ(multi_box_bridge_check(firstGap, 90, 6, 10, 10 * kRowPitch, 1, 0, 160, 0, 0, 0), 0);
}

// The engine's answers to the row checks' bridge question and joint records.
struct RecordingRowChecks final : OlderClassifierLink
{
    int SoicBridgeCheck(const ClassifierBox& b, int threshold, int dsp, int direction,
                        int flag) override
    {
        return soic_bridge_check(b.x1, b.y1, b.x2, b.y2, threshold, dsp, direction, flag);
    }
    void PutJointRecord(int x, int y, int orientation, int result, int joint,
                        std::span<const int> values) override
    {
        put_soic_joint_data(x, y, static_cast<int>(values.size()), orientation, result, joint,
                            values);
    }
    void PutBridgeVerdict(char verdict) override { put_soic_bridge_data(verdict); }
};

// On a post-reflow board the judged row opens its component's records, its
// joint checks fill them and each gap's bridge verdict lands in the joint
// before it; the row checks' boxes record theirs through the engine's link.
TEST_F(LeadRowJudge, JudgedRowsLeaveTheirJointRecords)
{
    set_current_application(9);
    scan_context().scan.inInspect = 1;
    reset_joint_record_counters();
    RecordingRowChecks link;
    auto installed = install_older_classifier_link(link);

    PaintRow();
    Paint(PaintedCentre(3), 88, PaintedCentre(4), 91, 230);
    LeadRowSettings s = RowSettings();
    s.switches.bridge = true;
    s.switches.joint = true;
    AlgResults r{};
    judge_lead_row_with(kX1, kY1, kX2, kY2, 0, "U1_n8", "s8", 0, s, r);
    EXPECT_EQ(r[kResultBridging], 1);
    ASSERT_EQ(joint_record_cursors().first, kRowLeads);
    std::string bridges;
    for (int i = 0; i < kRowLeads; ++i)
    {
        const JointRecord record = joint_record_at(i);
        EXPECT_EQ(record.name, "U1_n8");
        EXPECT_EQ(record.type, "s8");
        EXPECT_EQ(record.count, 1) << "the dark samples of joint " << i;
        EXPECT_EQ(record.orientation, 1) << "an up row's joints: side -1 + 2";
        bridges += record.bridge;
    }
    EXPECT_EQ(bridges, "PPPFPPP-");

    // The multi-box check's verdicts go to the gaps of a two-row component.
    reset_joint_record_counters();
    put_soic_general_data("U5", "s8", 8);
    for (const int i : {0, 3})
        Paint(kRowFirstLead + i * kRowPitch + kRowLeadWidth, 88,
              kRowFirstLead + (i + 1) * kRowPitch - 1, 91, 230);
    const int firstGap = kRowFirstLead + kRowLeadWidth + (kRowPitch - kRowLeadWidth) / 2;
    multi_box_bridge_check(firstGap, 90, 6, 10, 10 * kRowPitch, 1, 6, 160, 0, 0, 0);
    bridges.clear();
    for (int i = 0; i < 8; ++i)
        bridges += joint_record_at(i).bridge;
    EXPECT_EQ(bridges, "FPP-FPP-");

    reset_joint_record_counters();
    scan_context().scan.inInspect = 0;
    set_current_application(0);
}

} // namespace
