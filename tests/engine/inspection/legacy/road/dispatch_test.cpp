// The per-device dispatch: orientation quantisation, the box shifted by the
// corrections, the bounds refusal, the letters, and inspect_box with its
// alternative types, reverse logic and bad panels.

#include "RoadFixture.h"

#include "engine/image/legacy/analysis/ImageRotation.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/algorithms/InspAlgFunctionTable.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include <optional>

// Drives the per-device dispatch from a type name and a box to the results, with stub algorithms
// for the letters c and pa. Run selects the type and hands the box to proc_pcb_dev, and the stubs
// copy what reaches them into calls, so a test can compare the box and orientation it gave with
// those the algorithm saw. InspectBox works one level up: it fills the current component in the
// scan context and calls inspect_box, with presenceByType deciding which types pass. Much of this
// state is shared, so settings go in before a call and hooks come out after it.
class DispatchFixture : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        // SEARCH 300 x 400 microns: 30 x 20 pixels; BODY 200 x 400.
        std::string types;
        // The twelve types share one set of windows and limits, so that a difference between them
        // comes from the name alone. q1 is in the library but has no algorithm.
        for (const char* name :
             {"c1", "c2", "c3", "c4", "c5", "c6", "m1", "n1", "q1", "pa1", "pb1", "w1"})
            types += "DEVICE " + std::string(name) +
                     "\nSEARCH 300 400\nBODY 200 400 0 0 0 0\n"
                     "THRESH 20 20000 20000 500 50 60 70 80 90 95 11 12\n"
                     "CAMDATA 2 0 0 0\n\n";
        LoadLibrary(types);
        register_component_algorithm("Chip", "c",
                                     [this](const AlgEntryCall& call, AlgResults& r)
                                     {
                                         calls.push_back(call);
                                         // The count is asked first, so a type without an entry
                                         // scores 100, which passes, and the lookup adds nothing
                                         // to the map.
                                         r[0] = presenceByType.count(call.type) != 0
                                                    ? presenceByType[call.type]
                                                    : 100;
                                         return 1;
                                     });
        register_component_algorithm("Paste (2-D)", "pa",
                                     [this](const AlgEntryCall& call, AlgResults& r)
                                     {
                                         calls.push_back(call);
                                         r[0] = 77;
                                         return 1;
                                     });
        ASSERT_EQ(select_dev_type("c1", "1:r1"), 1);
        scan_context().road.component.view = -1; // corrections from the state
        scan_context().road.component.row = -1;
    }
    void TearDown() override
    {
        // The stubs capture this, so they have to leave the algorithm table before the fixture is
        // destroyed. Removal goes by name, which also covers a test that registers Chip again.
        remove_component_algorithm("Chip");
        remove_component_algorithm("Paste (2-D)");
        RoadFixture::TearDown();
    }
    // The type is selected before the dispatch, under the fixed name 1:r1. With dsp 1 the box is
    // used as given; with dsp 0 only its centre counts. The selection is checked with EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    int Run(const char* type, int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& r)
    {
        EXPECT_NE(select_dev_type(type, "1:r1"), -999) << type;
        return proc_pcb_dev(x1, y1, x2, y2, r, dsp, type, "1:r1", ori);
    }
    std::vector<AlgEntryCall> calls;
    std::map<std::string, int> presenceByType;
};

// The angle is changed in place and the rest goes to the scan context: 87 becomes 90 and leaves 87
// - 90 = -3. The diagonals stand apart, as 45 and 315 keep their value and both leave -45.
TEST_F(DispatchFixture, OrientationsAreQuantisedToQuarters)
{
    struct Case
    {
        int ori, quantised, skewCorrection;
    };
    for (const Case c : {Case{3, 0, 3}, Case{87, 90, -3}, Case{92, 90, 2}, Case{180, 180, 0},
                         Case{45, 45, -45}, Case{315, 315, -45}, Case{271, 270, 1}})
    {
        int ori = c.ori;
        quantise_orientation(&ori);
        EXPECT_EQ(ori, c.quantised) << c.ori;
        EXPECT_EQ(scan_context().road.dispatch.skewCorrection, c.skewCorrection) << c.ori;
    }
}

// Small and large skews take different ways. At 92 the algorithm sees 90 and the 2 degrees come
// off the skew in r[4], which the stub leaves at 0. At 30 it sees 0, and the 30 degrees appear in
// r[8].
TEST_F(DispatchFixture, SkewedPartsAreInspectedAtTheirQuarterWithTheSkewTakenOff)
{
    AlgResults r{};
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 92, r), 1);
    EXPECT_EQ(calls.back().ori, 90);
    EXPECT_EQ(r[4], -20); // 2 degrees x skew precision 10
    const int before = cur_orientation;
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 30, r), 1);
    EXPECT_EQ(calls.back().ori, 0);
    EXPECT_EQ(r[8], 30);
    EXPECT_EQ(cur_orientation, before); // restored after the component
}

// A correction of 250 splits into 2 whole pixels of 100 and a rest of 50: the box moves from 40 to
// 38 and the rest reaches the offsets as -50. The stub writes only r[0], so these offsets come
// from the dispatch alone.
TEST_F(DispatchFixture, CorrectionsShiftTheBoxAndTheirFractionsTheOffsets)
{
    FiducialScanState& f = scan_context().fiducials;
    f.viewFidCorrectionX = 250;
    f.viewFidCorrectionY = -250;
    AlgResults r{};
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 0, r), 1);
    const AlgEntryCall& call = calls.back();
    EXPECT_EQ(call.x1, 38); // 2 pixels to the left
    EXPECT_EQ(call.y1, 38); // 2 pixels up
    EXPECT_EQ(r[1], -50);
    EXPECT_EQ(r[2], -50);
    EXPECT_EQ(r[3], -50);
    // dsp 0: the type's search box (30 x 20) about the corrected centre.
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 0, 0, r), 1);
    // The given box is centred on 50, which the correction brings to 48. Half the search box on
    // either side gives x from 33 to 63 and y from 38.
    EXPECT_EQ(calls.back().x1, 48 - 15);
    EXPECT_EQ(calls.back().x2, 48 + 15);
    EXPECT_EQ(calls.back().y1, 48 - 10);
}

TEST_F(DispatchFixture, ABoxTouchingTheImageEdgeIsRefused)
{
    AlgResults r{};
    // Filled with 5 to show that a refused box still has its results cleared. An x2 of kW is one
    // past the last column, which is enough to refuse it.
    r.fill(5);
    EXPECT_EQ(Run("c1", 100, 10, kW, 20, 1, 0, r), -1);
    EXPECT_EQ(r, AlgResults{});
    EXPECT_TRUE(calls.empty());
}

// pa1 and pb1 share their first letter but reach different entries, so the choice looks at the
// second letter too.
TEST_F(DispatchFixture, TheTypeLetterChoosesTheEntry)
{
    AlgResults r{};
    Run("pa1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(r[0], 77);
    Fill(40, 40, 60, 60, 200);
    Run("pb1", 40, 40, 60, 60, 1, 0, r); // histogram presence: the body's mean
    EXPECT_EQ(r[0], 200);
    Run("m1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ(r[1], 1);
    Run("n1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ(r[1], 0); // offsets and skew zeroed
    EXPECT_FALSE(last_component_had_no_algorithm());
    // A type without an algorithm also returns 1, so the return value cannot tell it from an
    // inspected one. The flag read next can, and it follows the latest component: it was still
    // false after n1.
    EXPECT_EQ(Run("q1", 40, 40, 60, 60, 1, 0, r), 1);
    EXPECT_TRUE(last_component_had_no_algorithm());
    EXPECT_TRUE(has_component_algorithm("c1"));
    EXPECT_FALSE(has_component_algorithm("q1"));
}

TEST_F(DispatchFixture, SmallAccessors)
{
    EXPECT_TRUE(type_letter_has_no_offsets("d1"));
    EXPECT_FALSE(type_letter_has_no_offsets("c1"));
    EXPECT_TRUE(is_valid_device_type_name("c1"));
    EXPECT_FALSE(is_valid_device_type_name("i1"));
    EXPECT_FALSE(is_valid_device_type_name("C1"));
    const int v = AddView(0, 0);
    // Rows count from 0 in the order they are added. Row 1, of type d1, counts for cpk but is not
    // reported; row 2 drops out with its split name; row 9 does not exist and is answered with
    // false.
    AddRow(v, "1:r1", "c1", 0, 0, 1, 1);
    AddRow(v, "1:r2", "d1", 0, 0, 1, 1);
    AddRow(v, "1:u1_a", "c1", 0, 0, 1, 1);
    EXPECT_TRUE(row_is_cpk_component(0));
    EXPECT_TRUE(row_is_cpk_component(1));
    EXPECT_FALSE(row_is_reported_component(1));
    EXPECT_FALSE(row_is_cpk_component(2));
    EXPECT_FALSE(row_is_cpk_component(9));
    set_ptp_bits(2);
    EXPECT_EQ(scan_context().road.dispatch.pinToPad, 2);
}

class InspectBox : public DispatchFixture
{
protected:
    void SetUp() override
    {
        DispatchFixture::SetUp();
        CurrentComponent& c = scan_context().road.component;
        c.name = "1:r1";
        c.type = c.bakType = "c1";
        c.x1 = c.y1 = 40;
        c.x2 = c.y2 = 60;
        c.realCmd = 5;
        c.capDsp = 0;
        scan_context().road.canRetryErrors = 1;
        // A failing c1 is followed by the types after it on the a line, in that order.
        Write("data/alternative_types.dat", "a c1 c2 c3 c4 c5\nm 7 7 7 7 7\n");
    }
    // Reads the types off the attempts held by the component, in the order they were recorded.
    std::vector<std::string> Tried()
    {
        std::vector<std::string> types;
        for (const InspectionAttempt& a : scan_context().road.component.attempts)
            types.push_back(a.type);
        return types;
    }
};

// Five failed attempts on one component count as one failure, so failedComponents is 1 and not 5.
// The verdict is in er.
TEST_F(InspectBox, AFailingComponentTriesAtMostFiveTypes)
{
    for (const char* t : {"c1", "c2", "c3", "c4", "c5"})
        presenceByType[t] = 5; // below the presence limit 20
    EXPECT_EQ(inspect_box(), 1);
    EXPECT_EQ(Tried(), (std::vector<std::string>{"c1", "c2", "c3", "c4", "c5"}));
    EXPECT_EQ(scan_context().road.component.er, 1);
    EXPECT_EQ(scan_context().scan.failedComponents, 1);
}

// c2 scores 50 against the limit of 20, so c3 to c5 are not tried, and the failure of c1 leaves no
// mark on er or on the failed count.
TEST_F(InspectBox, AnAlternativeThatPassesEndsTheRetries)
{
    presenceByType["c1"] = 5;
    presenceByType["c2"] = 50;
    inspect_box();
    EXPECT_EQ(Tried(), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(scan_context().road.component.er, 0);
    EXPECT_EQ(scan_context().scan.failedComponents, 0);
}

TEST_F(InspectBox, RepeatedMeasurementRecordsAtMostEightAttempts)
{
    Write("data/alternative_types.dat", "a c1 c2 c3 c4 c5\nm 7 7 7 7 7\na c6\n");
    // No presence is set, so the types score 100 and pass. It is inMultiTest, not a failure, that
    // leads to more attempts.
    scan_context().road.inMultiTest = 1;
    inspect_box();
    EXPECT_EQ(Tried().size(), 5u); // each alternative once, then back to the primary
}

// Absence is the wanted outcome here: a score of 5 passes and moves on to the next type, while the
// 50 of c3 fails and ends the run.
TEST_F(InspectBox, ReverseLogicRetriesPassingComponentsAndKeepsTheLast)
{
    scan_context().road.reverseLogic = 1;
    presenceByType["c1"] = 5; // absent: a pass under reverse logic
    presenceByType["c2"] = 5;
    presenceByType["c3"] = 50;
    inspect_box();
    EXPECT_EQ(Tried(), (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(scan_context().road.component.er, 1);
    // The first call went on to c3, so the type is put back to c1. The single entry found
    // afterwards shows that inspect_box starts a new list of attempts.
    scan_context().road.component.type = "c1";
    presenceByType["c1"] = 50; // present: fails at once
    inspect_box();
    EXPECT_EQ(Tried(), (std::vector<std::string>{"c1"}));
}

TEST_F(InspectBox, TheStoredOffsetsChangeSign)
{
    // Takes the place of the fixture's stub under the same name and letter, so nothing is added to
    // calls in this test.
    register_component_algorithm("Chip", "c",
                                 [](const AlgEntryCall&, AlgResults& r)
                                 {
                                     r[0] = 100;
                                     r[1] = 300;
                                     r[3] = -200;
                                     return 1;
                                 });
    inspect_box();
    EXPECT_EQ(scan_context().road.component.results[1], -300);
    EXPECT_EQ(scan_context().road.component.results[3], 200);
}

TEST_F(InspectBox, ComponentsInABadPanelAreNotInspected)
{
    older_config().autoBadPanel = 1;
    scan_context().panels.maxBadPanels = 4;
    // The component is named 1:r1, which puts it in panel 1, so this is the flag that counts.
    scan_context().panels.knownBad[1] = 1;
    pr_box(40, 40, 60, 60, 0, 0, 5, 0);
    EXPECT_TRUE(calls.empty());
    scan_context().panels.knownBad[1] = 0;
    // The same call with only the flag changed, which shows that the bad panel held back the first
    // one.
    pr_box(40, 40, 60, 60, 0, 0, 5, 0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(InspectBox, AMissingTypeAbortsTheScan)
{
    // The library has no type zz. Both names are changed, so neither leads back to a known type.
    // The return value is 1 as for an inspected component, and only the aborted flag tells of the
    // stop.
    scan_context().road.component.type = scan_context().road.component.bakType = "zz";
    scan_context().road.component.placed = 0;
    EXPECT_EQ(inspect_box(), 1);
    EXPECT_EQ(scan_context().scan.aborted.load(), 1);
}

TEST_F(DispatchFixture, SkewedPartsHaveTheirImageAreaTurned)
{
    // Allocating the spare planes changes the plane pointers. These two are kept for the end of
    // the test, and vram and vram2 are pointed back at the fixture's buffers, so that the dispatch
    // turns the same image_ that the test reads.
    unsigned char* const third = vram3;
    unsigned char* const graphics = gram;
    ASSERT_TRUE(allocate_spare_planes(kW, kH)); // which lets the planes go
    vram = image_.data();
    vram2 = second_.data();
    // The bar is longer than the box, x 30 to 70 against 40 to 60, so one row holds both the pivot
    // of the turn and a pixel outside the turned area.
    Fill(30, 49, 71, 52, 220); // a bar along x through the box centre (50, 50)
    // The copy for the rotation is taken once the bar is drawn, so that it holds the bar.
    ASSERT_EQ(cache_image_for_rotation(vram, 1), 0);
    const std::vector<unsigned char> before = image_;
    AlgResults r{};
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 30, r), 1);
    EXPECT_EQ(r[8], 30);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < image_.size(); ++i)
        changed += image_[i] != before[i] ? 1 : 0;
    EXPECT_GT(changed, 20u) << "the bar is turned";
    EXPECT_EQ(image_[static_cast<std::size_t>(50 * kW + 50)], 220) << "about the centre";
    EXPECT_EQ(image_[static_cast<std::size_t>(50 * kW + 30)], 220) << "outside the box stays";
    // The reverse-rotate bits: bit 0 turns the other way (inspected at 60,
    // i.e. 90 without a skew correction), bit 2 adds a quarter.
    older_config().reverseRotate = 1;
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 30, r), 1);
    // Turning by -30 leaves 30 - (-30) = 60, which is nearer to 90 than to 0.
    EXPECT_EQ(r[8], -30);
    EXPECT_EQ(calls.back().ori, 90);
    older_config().reverseRotate = 2 | 4;
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 30, r), 1);
    EXPECT_EQ(r[8], 60);
    EXPECT_EQ(calls.back().ori, 90); // 30 + 90 - 60; without bit 2 it would be 0
    older_config().reverseRotate = 0;
    release_image_planes(); // the fixture puts the first two planes back
    vram3 = third;
    gram = graphics;
}

TEST_F(DispatchFixture, TheComTableGivesTheCentreAndTheCoverageSwitch)
{
    const InspAlgFunctionTable& table = insp_alg_function_table();
    // Values other than 0 show that the call writes to both.
    int a = 5, b = 6;
    table.getUnsetPair(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    AlgResults r{};
    // A box 22 high gives (40 + 62) / 2 = 51 for y against 50 for x, so exchanged coordinates
    // would be noticed.
    ASSERT_EQ(Run("c1", 40, 40, 60, 62, 1, 0, r), 1);
    int x = -1, y = -1;
    table.getCorrectedCentre(&x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 51);
    EXPECT_FALSE(table.inspectListedImages) << "filled by the saved-image issue";

    // With the coverage switch on, the coverage check takes the component
    // after the algorithm, by its name after the first ':'.
    std::vector<std::string> covered;
    // The hook holds covered by reference but sits in the shared road steps, so it has to be
    // emptied before the test returns.
    older_road_steps().areaCoverage =
        [&](const std::string& name, const std::string&, int, const DispatchBox&, AlgResults&)
    { covered.push_back(name); };
    *table.leadToPadCoverageFlag = 1;
    // Of the two runs only this one, with the flag at 1, adds a name, and 1:r1 arrives as r1.
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 0, r), 1);
    *table.leadToPadCoverageFlag = 0;
    ASSERT_EQ(Run("c1", 40, 40, 60, 60, 1, 0, r), 1);
    older_road_steps().areaCoverage = {};
    EXPECT_EQ(covered, std::vector<std::string>{"r1"});
}

namespace
{

// The free disk space the results measured at the last board's end.
struct MeasuredDiskSpace : FiducialRunLink
{
    // Can be changed while the link is installed: the test lowers it from 100 to 4 between
    // inspections.
    int space = 100;
    std::optional<int> DiskSpaceAvailable() override { return space; }
};

} // namespace

TEST_F(InspectBox, AComponentOnTheBoardsSavedImageListIsSavedUpToItsLimit)
{
    MeasuredDiskSpace disk;
    // Declared after disk, so the installation ends before the object it refers to is destroyed.
    const auto measured = install_fiducial_run_link(disk);
    std::vector<std::string> saved;
    older_road_steps().saveComponentToSavedImages =
        [&](const std::string& name, const std::string& board, int x1, int, int, int)
    { saved.push_back(name + " " + board + " " + std::to_string(x1)); };
    set_view_file_name("board1.vew");
    // The list is found through the view file's name, board1.vew leading to board1.svc. Three
    // inspections give two saves, as the 2 on this line allows.
    Write("cad/board1.svc", "s 1:r1 2 1\n");
    reset_svc_position();
    for (int board = 0; board < 3; ++board)
        inspect_box();
    EXPECT_EQ(saved, (std::vector<std::string>{"1:r1 board1.vew 40", "1:r1 board1.vew 40"}));
    // With the disk nearly full nothing is saved.
    reset_svc_position();
    // The list has just been started again, so that the limit used up above is not what stops this
    // save.
    disk.space = 4;
    inspect_box();
    EXPECT_EQ(saved.size(), 2u);
    older_road_steps().saveComponentToSavedImages = {};
}

namespace
{

// Records the colour measures the dispatch asks for.
struct ColourMeasureRecorder final : OlderClassifierLink
{
    explicit ColourMeasureRecorder(std::vector<std::string>& steps) : order(steps) {}
    void MeasureColourBasicStats(const std::string& name, const std::string& partNumber,
                                 const std::string& type, int, const ClassifierBox& box) override
    {
        order.push_back("colour " + type + " " + name + " " + partNumber + " " +
                        std::to_string(box.x1));
    }
    // A reference to the test's own list, which the algorithm stub writes to as well, so that the
    // order of the entries shows which ran first.
    std::vector<std::string>& order;
};

} // namespace

TEST_F(DispatchFixture, ColourIsMeasuredBeforeTheAlgorithmButNotForSomeLettersOrSplitNames)
{
    std::vector<std::string> order;
    ColourMeasureRecorder recorder(order);
    const auto installed = install_older_classifier_link(recorder);
    register_component_algorithm("Chip", "c",
                                 [&](const AlgEntryCall& call, AlgResults&)
                                 {
                                     order.push_back("algorithm " + call.type);
                                     return 1;
                                 });
    // The part number is not an argument of the dispatch; the measure gets it from the current
    // component.
    scan_context().road.component.partNumber = "P42";
    AlgResults r{};
    Run("c1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(order, (std::vector<std::string>{"colour c1 1:r1 P42 40", "algorithm c1"}));
    order.clear();
    for (const char* type : {"n1", "pa1", "pb1", "w1"})
        Run(type, 40, 40, 60, 60, 1, 0, r);
    EXPECT_TRUE(order.empty());
    // Run fixes the name at 1:r1, so a split name goes through both calls by hand. Its algorithm
    // still runs; only the colour measure is left out.
    ASSERT_EQ(select_dev_type("c1", "1:r1_a"), 1);
    proc_pcb_dev(40, 40, 60, 60, r, 1, "c1", "1:r1_a", 0);
    EXPECT_EQ(order, (std::vector<std::string>{"algorithm c1"}));
    order.clear();
    // m1 does not reach the Chip stub, so the one entry is a colour measure.
    Run("m1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(order.size(), 1u);
}

namespace
{

// The colour measures with a fixed last presence score.
struct FixedColourPresence final : OlderClassifierLink
{
    void MeasureColourBasicStats(const std::string&, const std::string&, const std::string&, int,
                                 const ClassifierBox&) override
    {
    }
    // 155 differs from the stubs' 100 and 77, so the number tells where a presence came from.
    std::optional<int> LastColourPresence() override { return 155; }
};

} // namespace

TEST_F(DispatchFixture, MeasuredInColourAChipsPresenceIsItsLastColourMeasure)
{
    FixedColourPresence colour;
    const auto installed = install_older_classifier_link(colour);
    AlgResults r{};
    Run("c1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(r[kResultPresence], 100) << "a grey machine keeps the algorithm's presence";
    // The link was installed for the run before as well, so this setting alone turns 100 into 155.
    do_colour = 2;
    Run("c1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(r[kResultPresence], 155);
    Run("pa1", 40, 40, 60, 60, 1, 0, r);
    EXPECT_EQ(r[kResultPresence], 77) << "not a letter the colour presence judges";
    do_colour = 0;
}
