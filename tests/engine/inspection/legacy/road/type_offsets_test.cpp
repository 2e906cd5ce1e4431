// The type offset table: its file read bounded, the correction by the own
// record, the first letter's record or the group means, the extension with
// the board's types by the nearest body, the report, and the dispatch step.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/board/legacy/geometry/LocalFiducials.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/offsets/OffsetStepsForEngine.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/legacy/offsets/TypeOffsets.h"
#include "engine/inspection/legacy/offsets/TypeOffsetsText.h"

namespace
{

// Follows the type offset table from its text reader, through the choice of a record for a type,
// to the dispatch step that adds the offsets to an inspection's results. The table is global and
// is filled from data/type_offsets.txt when first needed, so a test writes the file before its
// first lookup and asks for a reload after changing it. The fixture resets the table around each
// test. Corrections are measured against fixed base results, so only the amounts added are
// compared; the dispatch tests use a run without the step, or expected values, instead.
AlgResults TypeOffsetResults()
{
    AlgResults r{};
    r[kResultEndOffset1] = 1000;
    r[kResultEndOffset2] = 2000;
    r[kResultAcrossOffset] = 3000;
    return r;
}

class TypeOffsetsTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        // The table outlives a test; without this a lookup could answer from records that an
        // earlier test had loaded.
        reset_type_offsets();
    }
    void TearDown() override
    {
        reset_type_offsets();
        RoadFixture::TearDown();
    }
    // Corrects fixed results of the type at the orientation: the three
    // offsets added, or nothing when the answer is -1.
    std::array<int, 3> Added(const std::string& type, int ori, int* answer = nullptr)
    {
        // The bases 1000, 2000 and 3000 are subtracted again in the return below, so the two
        // places must be changed together.
        AlgResults r = TypeOffsetResults();
        const int a = correct_results_for_offsets(type, ori, r);
        if (answer != nullptr)
            *answer = a;
        return {r[1] - 1000, r[2] - 2000, r[3] - 3000};
    }
};

TEST(TypeOffsetsText, ReadsRecordsBoundedAndStopsAtX)
{
    const std::string longName(24, 'c');
    // Mixes good records with one of each bad kind. The first t line ends in CR LF, which must not
    // spoil its last number, and c5 stands after the x line, so it is not read.
    const std::string text = "! comment\n"
                             "t c0603 10 20 30 40\r\n"
                             "T r0805 1 2 3 4\n"
                             "t " +
                             longName +
                             " 1 2 3 4\n"
                             "t c1 5 6 7\n"
                             "t c2 5 6 7 99999999999\n"
                             "t c3 " +
                             std::string(80, '1') +
                             "\n"
                             "e 0\n"
                             "m 7\n"
                             "t c4 -1 -2 -3 -4\n"
                             "x\n"
                             "t c5 1 1 1 1\n";
    const TypeOffsetsRead read = read_type_offsets_text(text);
    // The three are c0603, r0805 and c4. The m 7 line is neither a record nor a refusal, and
    // reading goes on after it.
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].name, "c0603");
    EXPECT_EQ(read.records[0].y90, 40);
    EXPECT_EQ(read.records[1].name, "r0805");
    EXPECT_EQ(read.records[2].x0, -1);
    // A capital T marks an extended record, here r0805 alone.
    EXPECT_EQ(read.extendedRecords, 1);
    EXPECT_EQ(read.wantExtended, 0);
    // The 24-character name, the short record, the number beyond an int and
    // the line beyond 79 characters.
    EXPECT_EQ(read.refusals.size(), 4u);
}

TEST(TypeOffsetsText, StopsAt512Records)
{
    std::string text;
    // Offers 600 well-formed records, so only the limit can stop the reading at 512.
    for (int i = 0; i < 600; ++i)
        text += "t c" + std::to_string(i) + " 1 1 1 1\n";
    EXPECT_EQ(read_type_offsets_text(text).records.size(), 512u);
}

TEST_F(TypeOffsetsTest, CorrectsByOwnRecordFirstLetterOrGroupMeans)
{
    // A record holds x and y for 0/180 degrees, then x and y for 90/270. The x is added to
    // elements 1 and 2, the y to element 3: c0603 at 0 gives 10, 10 and 20.
    Write("data/type_offsets.txt", "e 0\n"
                                   "t c0603 10 20 30 40\n"
                                   "t c0805 0 0 25 -10\n"
                                   "t r0402 -4 6 5 -6\n");
    struct Case
    {
        const char* type;
        // 0 and 180 share one pair of a record, 90 and 270 the other.
        int ori;
        std::array<int, 3> added;
    } cases[] = {
        {"c0603", 0, {10, 10, 20}},   // its own record
        {"c0603", 270, {30, 30, 40}}, // its own record, 90/270
        {"c9999", 180, {10, 10, 20}}, // the first record of letter c
        // q1: the group means. c0805 (0, 0) is not in the 0/180 mean:
        // (10 - 4) / 2 = 3, (20 + 6) / 2 = 13.
        {"q1", 0, {3, 3, 13}},
        // but it is in the 90/270 mean: (30 + 25 + 5) / 3 = 20, (40 - 10 - 6) / 3 = 8.
        {"q1", 90, {20, 20, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Added(c.type, c.ori), c.added) << c.type << " at " << c.ori;
    // Types answered by a first letter or by the group means are not added to the table, so the
    // count stays at the three records of the file.
    EXPECT_EQ(get_number_of_type_offsets(), 3);
}

TEST_F(TypeOffsetsTest, LeavesNAndDTypesAndAnEmptyTableAlone)
{
    int answer = 0;
    EXPECT_EQ(Added("c1", 0, &answer), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(answer, -1) << "no file: no table";
    // Both types have an exact record here, so the refusal below can only come from their first
    // letter.
    Write("data/type_offsets.txt", "t n0000 5 5 5 5\nt d1 5 5 5 5\n");
    // A lookup has already been made without a file, so the new file has to be read explicitly.
    reload_type_offsets_report();
    for (const char* type : {"n0000", "d1"})
    {
        EXPECT_EQ(Added(type, 0, &answer), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(answer, -1) << type;
    }
}

TEST_F(TypeOffsetsTest, ExtendsTheTableWithTheBoardsTypesByNearestBody)
{
    // The bodies decide the match: c40 is 10 away from c50 but 30 away from c10. r40 has the same
    // body as c40, but the file offers no r record to copy from.
    LoadLibrary("DEVICE c10\nSEARCH 100 100\nBODY 10 10 10 10 10 10\n\n"
                "DEVICE c50\nSEARCH 100 100\nBODY 50 50 50 50 50 50\n\n"
                "DEVICE c40\nSEARCH 100 100\nBODY 40 40 40 40 40 40\n\n"
                "DEVICE r40\nSEARCH 100 100\nBODY 40 40 40 40 40 40\n\n");
    const int v = AddView(0, 0);
    AddRow(v, "c3", "c40", 0, 0, 10, 10);
    AddRow(v, "r1", "r40", 0, 0, 10, 10);
    AddRow(v, "n1", "n0000", 0, 0, 10, 10);
    // An e 0 line would be read as not wanting the extension, so this file has none.
    Write("data/type_offsets.txt", "t c10 1 1 1 1\nt c50 5 5 5 5\n");
    kyv::testing::ConsoleCapture printed;
    check_and_load_x_y_offsets();
    // Two records come from the file and one is created for c40.
    EXPECT_EQ(get_number_of_type_offsets(), 3) << "c40 added; no r record; n skipped";
    // The three types are those on the board: c40 is created, r40 is the failure, and n0000 is
    // counted as neither.
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr(
                    "type_ofs: created 1 component types from 3 types, 1 failures")));
    EXPECT_EQ(Added("c40", 0), (std::array<int, 3>{5, 5, 5})) << "the body 50 is nearer";
}

TEST_F(TypeOffsetsTest, ReportListsTheFirstLetterTypesAndReloads)
{
    Write("data/type_offsets.txt", "e 0\nT c0603 10 20 30 40\n");
    // The report writes into res, so the directory is made beforehand.
    std::filesystem::create_directories(root_ / "res");
    // Neither type has a record of its own: c9999 falls back to the first c record and q1 to the
    // group means. Both lookups are made before the reload, whose report must name them.
    Added("c9999", 0);
    Added("q1", 0);
    Write("data/type_offsets.txt", "e 0\nT c0603 10 20 30 40\nt r1 1 1 1 1\n");
    reload_type_offsets_report();
    const std::string dodgy = Read("dodgy_algs.txt");
    EXPECT_NE(dodgy.find("c9999"), std::string::npos) << dodgy;
    EXPECT_NE(dodgy.find("q1"), std::string::npos) << dodgy;
    // The new file has two records, of which the T line is the extended one.
    EXPECT_EQ(Read("res/overall_cmp.csv"), "\n! Type Offsets are now 2, 1 extended\n");
    EXPECT_EQ(get_number_of_type_offsets(), 2);
}

TEST_F(TypeOffsetsTest, TheDispatchStepCorrectsAComponentsResults)
{
    LoadLibrary("DEVICE c1\nSEARCH 300 400\nBODY 200 400 0 0 0 0\n"
                "THRESH 20 20000 20000 500 50 60 70 80 90 95 11 12\nCAMDATA 2 0 0 0\n\n");
    Write("data/type_offsets.txt", "e 0\nt c1 7 8 9 10\n");
    // Fills in the presence alone, so the algorithm itself puts nothing into the three offset
    // elements.
    register_component_algorithm("Chip", "c",
                                 [](const AlgEntryCall&, AlgResults& r)
                                 {
                                     r[0] = 100;
                                     return 1;
                                 });
    // Run before the offset steps exist, to give a baseline. The test then compares differences
    // and need not know what the dispatch itself leaves in elements 1 to 3.
    AlgResults plain{};
    ASSERT_EQ(select_dev_type("c1", "r1"), 1);
    test_a_single_component(20, 20, 50, 40, 0, 0, "r1", "c1", plain, 0);
    AlgResults corrected{};
    {
        OffsetStepsForEngine steps;
        test_a_single_component(20, 20, 50, 40, 0, 0, "r1", "c1", corrected, 0);
    }
    remove_component_algorithm("Chip");
    // The orientation is 0, so the pair 7 and 8 applies; 9 and 10 belong to 90/270.
    EXPECT_EQ(corrected[1] - plain[1], 7);
    EXPECT_EQ(corrected[2] - plain[2], 7);
    EXPECT_EQ(corrected[3] - plain[3], 8);
}

// With local fiducials around the component its offsets are their centre
// less the measured position, on the axes the orientation gives, and the
// type's offsets are not added. A view whose marks were not found, or an
// algorithm that stores no position, keeps the type's offsets: the centre or
// the position would be one left from before.
TEST_F(TypeOffsetsTest, WithLocalFiducialsTheOffsetsAreFromTheirCentre)
{
    LoadLibrary("DEVICE c1\nSEARCH 300 400\nBODY 200 400 0 0 0 0\n"
                "THRESH 20 20000 20000 500 50 60 70 80 90 95 11 12\nCAMDATA 2 0 0 0\n\n");
    Write("data/type_offsets.txt", "e 0\nt c1 7 8 9 10\n");
    // Static, so that the lambda can read it without a capture. Each case sets it before its run.
    static bool storesPosition = true;
    register_component_algorithm("Chip", "c",
                                 [](const AlgEntryCall&, AlgResults& r)
                                 {
                                     r[0] = 100;
                                     if (storesPosition)
                                     {
                                         // Against a centre of (2000, 2000) this position gives
                                         // 2000 - 2150 = -150 in x and 2000 - 1930 = 70 in y.
                                         set_result_x_position(2150);
                                         set_result_y_position(1930);
                                     }
                                     return 1;
                                 });
    // The corners of a square whose diagonals cross at (2000, 2000).
    const int xs[4] = {1000, 3000, 1000, 3000};
    const int ys[4] = {1000, 1000, 3000, 3000};
    // Done once for all the cases, so a centre is still there in the case whose marks were not
    // found and must not be used.
    ASSERT_EQ(intersect_local_fid_diagonals(xs, ys), 1);
    ASSERT_EQ(select_dev_type("c1", "r1"), 1);
    FiducialScanState& fiducials = scan_context().fiducials;
    struct Case
    {
        const char* what;
        bool found;
        bool stores;
        int ori;
        std::array<int, 3> offsets; // elements 1, 2 and 3
    };
    // At 0 the x difference goes to elements 1 and 2 and the y difference to element 3; at 90 they
    // change places. The order matters for the last case: the earlier runs have left a position
    // behind, which must not be taken for this component's.
    const Case cases[] = {
        {"along", true, true, 0, {-150, -150, 70}},
        {"across", true, true, 90, {70, 70, -150}},
        {"marks not found", false, true, 0, {7, 7, 8}},
        {"no position stored", true, false, 0, {7, 7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        storesPosition = c.stores;
        fiducials.localFidsActive = true;
        fiducials.localFidsFound = c.found;
        AlgResults results{};
        {
            OffsetStepsForEngine steps;
            test_a_single_component(20, 20, 50, 40, 0, c.ori, "r1", "c1", results, 0);
        }
        // The scan context is global, so both flags are cleared before the check and do not reach
        // the next case or test.
        fiducials.localFidsActive = false;
        fiducials.localFidsFound = false;
        EXPECT_EQ((std::array{results[1], results[2], results[3]}), c.offsets);
    }
    remove_component_algorithm("Chip");
}

} // namespace
