// The joint records and the board's joint result file: a scripted board of
// joint, bridge, tweeze and chip records written in each file mode, the
// rings' edges (slots outside a component's records, the bridge before a
// component's second joint, a full ring, the view ring), the retry after a
// board whose file could not be written, and the passed joints handed to the
// training joint classifier.

#include "ComponentsFixture.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/joints/classifier/JointMvcData.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/classifier/JointPopulation.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/joints/records/JointResultFile.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "platform/time/Clock.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace
{

// A golden joint file of the scripted board with its operator and date put in.
std::string Golden(int mode, const std::string& operatorName, const std::string& date)
{
    // KYV_COMPONENTS_GOLDEN_DIR and the mode pick one expected file, such as joi_mode2.txt for
    // mode 2.
    std::string text = ReadText(std::filesystem::path(KYV_COMPONENTS_GOLDEN_DIR) /
                                ("joi_mode" + std::to_string(mode) + ".txt"));
    // The operator and the date differ between machines and runs, so the goldens hold a field name
    // in their place. Only the first occurrence of each field is replaced, and a field that is
    // absent is skipped.
    for (const auto& [field, value] :
         {std::pair<std::string, std::string>{"@operator@", operatorName}, {"@date@", date}})
        if (const auto at = text.find(field); at != std::string::npos)
            text.replace(at, field.size(), value);
    return text;
}

// The record counters, the view ring, the run flag, the application number and the configuration
// outlive a single test. SetUp therefore starts from empty rings inside a run under application 9,
// and TearDown puts the shared state back so that no test sees another's records.
class JointRecordsTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        set_view_file_name("b1.vew");
        set_current_application(9);
        // This flag picks the ring that takes a record: with 1 the records go to the main ring and
        // can reach the joint file, with 0 they go to the view ring.
        scan_context().scan.inInspect = 1;
        reset_joint_record_counters();
        clear_joint_view_records();
    }
    void TearDown() override
    {
        reset_joint_record_counters();
        clear_joint_view_records();
        scan_context().scan.inInspect = 0;
        set_current_application(0);
        set_view_file_name("");
        reset_older_config();
        ComponentsTest::TearDown();
    }

    // Two SOICs and a chip: U1 with 8 joints in two rows (joint 6 failed)
    // and 6 bridge verdicts (the third a bridge), a chip joint with an
    // orientation and result outside the codes, U2 with 4 joints and two
    // tweeze verdicts (the first a fail).
    static void ScriptedBoard()
    {
        // The general data comes before its joints because it reserves the slots that the joint
        // calls then fill. Eight slots are taken here, whatever number of joint calls follows.
        put_soic_general_data("U1", "s_soic8", 8);
        for (int i = 0; i < 8; ++i)
        {
            // Each value encodes its joint, so a swapped record or column shows up in the golden:
            // joint 6 has i = 5 and holds 5, 15 and 25. The same joint gets result 0, the only
            // fail of U1.
            const std::array<int, 3> values{i, 10 + i, 20 + i};
            put_soic_joint_data(10 + 10 * i, i < 4 ? 20 : 80, 3, i < 4 ? 1 : 3, i == 5 ? 0 : 1,
                                i + 1, values);
        }
        // Two rows of four leads have three gaps each, which gives the six verdicts. They are put
        // after all the joints and mark records already there instead of adding new ones.
        for (const char c : {'P', 'P', 'F', 'P', 'P', 'P'})
            put_soic_bridge_data(c);
        const std::array<int, 1> chip{77};
        new_put_joint_data(200, 40, "R7", "r_0603", 1, 5, 2, chip);
        put_soic_general_data("U2", "s_soic4", 4);
        for (int i = 0; i < 4; ++i)
        {
            const std::array<int, 3> values{40 + i, 50 + i, 60 + i};
            put_soic_joint_data(300 + 5 * i, 30, 3, 0, 1, i + 1, values);
        }
        put_soic_tweeze_data('F');
        put_soic_tweeze_data('P');
    }

    // The operator's name as the header's 12 places hold it.
    static std::string FormatOperator()
    {
        // Short names are padded on the left, so a name of 5 letters gets 7 spaces in front. A
        // name of 12 letters or more is returned whole, and the size test keeps the unsigned
        // subtraction from wrapping round.
        std::string name = get_operator_name();
        return std::string(name.size() < 12 ? 12 - name.size() : 0, ' ') + name;
    }
};

TEST_F(JointRecordsTest, ScriptedBoardWritesItsFileInEachMode)
{
    // The clock is held at 20000 days after the epoch. The date read for the golden below then
    // equals the date written by close_joint_file, however long the test takes.
    kyv::timing::TestClock clock(0.0, kyv::timing::WallTime{} + std::chrono::hours(24 * 20000));
    kyv::timing::ScopedClock frozen(clock);
    for (const int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        older_config().resultOutputMe[0] = mode;
        ScriptedBoard();
        // The 13 records are 8 joints of U1, 1 chip joint and 4 joints of U2. The bridge and
        // tweeze verdicts add none.
        EXPECT_EQ(joint_record_cursors(), std::make_pair(13, 0));
        close_joint_file("BC42");
        const std::string golden = Golden(mode, FormatOperator(), current_date_time());
        // A golden that is missing its end would make the comparison below meaningless, so the
        // test stops here instead.
        ASSERT_NE(golden.find("! end of file"), std::string::npos);
        EXPECT_EQ(ReadText("rep/joi001.txt"), golden);
        EXPECT_EQ(joint_record_cursors(), std::make_pair(0, 0)) << "closed";
        // The next mode writes to the same name. With the old file gone, a mode that writes
        // nothing cannot pass or fail on its predecessor's text.
        std::filesystem::remove("rep/joi001.txt");
    }
}

TEST_F(JointRecordsTest, NoFileWithoutRecordsOrOutsidePostReflow)
{
    // Mode 2 does write a file when there are records, so the missing file below comes from the
    // empty ring and not from the mode.
    older_config().resultOutputMe[0] = 2;
    close_joint_file("BC");
    EXPECT_FALSE(std::filesystem::exists("rep/joi001.txt")) << "nothing taken";

    set_current_application(6);
    ScriptedBoard();
    EXPECT_EQ(joint_record_cursors().first, 0) << "paste keeps no joint records";
    close_joint_file("BC");
    EXPECT_FALSE(std::filesystem::exists("rep/joi001.txt"));

    set_current_application(12);
    older_config().resultOutputMe[0] = 0;
    ScriptedBoard();
    close_joint_file("BC");
    EXPECT_FALSE(std::filesystem::exists("rep/joi001.txt")) << "mode 0 writes no file";
    // Closing must empty the ring even when no file is due, or the next board would start behind
    // these records.
    EXPECT_EQ(joint_record_cursors().first, 0);
}

TEST_F(JointRecordsTest, AnUnwritableBoardIsReportedAndTheNextBoardWritten)
{
    older_config().resultOutputMe[0] = 2;
    // A plain file named rep stops rep/joi001.txt from being created beneath it. The temporary
    // stream closes at the end of this statement, so the file can be removed later.
    std::ofstream("rep") << "a file where the folder belongs";
    ScriptedBoard();
    {
        kyv::testing::ConsoleCapture console;
        close_joint_file("BC1");
        bool reported = false;
        // The message may stand anywhere within a line and among other output, so each captured
        // line is searched for it.
        for (const std::string& line : console.Lines())
            reported = reported ||
                       line.find("Cannot write the joint file rep/joi001.txt") != std::string::npos;
        EXPECT_TRUE(reported);
    }
    EXPECT_EQ(joint_record_cursors().first, 0);

    // Only the blocking file is removed and no folder is made here, so closing the next board has
    // to create rep itself.
    std::filesystem::remove("rep");
    const std::array<int, 1> chip{5};
    new_put_joint_data(1, 2, "C9", "c_0402", 1, 0, 1, chip);
    close_joint_file("BC2");
    const std::string text = ReadText("rep/joi001.txt");
    // The second board is numbered 001 as well: the failed attempt did not use up the report
    // number.
    EXPECT_NE(text.find("BC BC2 rep number 001"), std::string::npos);
    EXPECT_NE(text.find("j C9 "), std::string::npos);
    EXPECT_EQ(text.find("j U1 "), std::string::npos) << "the failed board's records are gone";
}

TEST_F(JointRecordsTest, CallsOutsideTheComponentsRecordsAreDropped)
{
    const std::array<int, 1> first{11};
    // Record 0 serves as a marker. Its value 11 and x of 5 are checked after the stray call to
    // show that nothing wrote over it.
    new_put_joint_data(5, 6, "R1", "r_0402", 1, 0, 1, first);

    // Reserved outside the run (view ring), filled during it: the slot lies
    // before the ring's first record.
    scan_context().scan.inInspect = 0;
    put_soic_general_data("V1", "s_v", 2);
    scan_context().scan.inInspect = 1;
    const std::array<int, 3> values{1, 2, 3};
    // The return value 0 tells the caller that the joint was dropped.
    EXPECT_EQ(put_soic_joint_data(9, 9, 3, 0, 0, 1, values), 0);
    EXPECT_EQ(joint_record_at(0).values[0], 11) << "record 0 not written over";
    EXPECT_EQ(joint_record_at(0).x, 5);

    // A bridge before the second joint of a component marks nothing; after
    // it, the joint before the latest.
    put_soic_general_data("U3", "s_u3", 4);
    // U3 holds records 1 to 4, so its joint 1 is record 1. The joint before it would be record 0,
    // which belongs to R1 and must stay unmarked.
    put_soic_joint_data(1, 1, 3, 1, 1, 1, values);
    put_soic_bridge_at_previous('F');
    EXPECT_EQ(joint_record_at(0).bridge, '-') << "the earlier component";
    EXPECT_EQ(joint_record_at(1).bridge, '-');
    put_soic_joint_data(2, 1, 3, 1, 1, 2, values);
    // The latest joint is now record 2, so the verdict goes to record 1 and leaves record 2 at
    // '-'.
    put_soic_bridge_at_previous('F');
    EXPECT_EQ(joint_record_at(1).bridge, 'F');
    EXPECT_EQ(joint_record_at(2).bridge, '-');
}

TEST_F(JointRecordsTest, AFullRingTakesNoMoreAndKeepsItsRecords)
{
    const std::array<int, 1> value{3};
    // The x of each record is its index. The last record must therefore still hold
    // kJointRingRecords - 1 at the end, which rules out both wrapping round and overwriting by the
    // five extra calls.
    for (int i = 0; i < kJointRingRecords + 5; ++i)
        new_put_joint_data(i, 0, "R", "r_0402", 1, 0, 1, value);
    EXPECT_EQ(joint_record_cursors().first, kJointRingRecords);
    // There is no room for U4's two slots. If its joint 1 were still stored, counted back from the
    // end of the ring, it would land in the second-last record, so that is the one checked for its
    // old result 1 and bridge '-'.
    put_soic_general_data("U4", "s_u4", 2);
    const std::array<int, 3> values{7, 7, 7};
    EXPECT_EQ(put_soic_joint_data(1, 1, 3, 0, 0, 1, values), 0);
    put_soic_bridge_data('F');
    EXPECT_EQ(joint_record_at(kJointRingRecords - 2).result, 1);
    EXPECT_EQ(joint_record_at(kJointRingRecords - 2).bridge, '-');
    EXPECT_EQ(joint_record_at(kJointRingRecords - 1).x, kJointRingRecords - 1);
}

TEST_F(JointRecordsTest, OutsideARunTheViewRingKeepsTheLabelsAndLimits)
{
    scan_context().scan.inInspect = 0;
    put_soic_general_data("U1", "s_soic4", 4);
    const std::array<int, 5> values{1, 2, 3, 4, 5};
    // The third argument says how many of the values count. With 5 all are kept, with 2 in the
    // next call only 1 and 2 are, and the unused places of the eight read 0.
    put_soic_joint_data(0, 0, 5, 0, 1, 1, values);
    put_soic_joint_data(0, 0, 2, 0, 1, 2, values);
    const std::array<int, 2> chip{8, 9};
    new_put_joint_data(0, 0, "R1", "r_0603", 2, 0, 1, chip);
    EXPECT_EQ(joint_record_cursors().first, 0) << "the main ring is not touched";
    const std::vector<JointViewRecord> view = joint_view_records();
    // The five view records are the 4 reserved for U1 and 1 for the chip, although only two of
    // U1's joints were filled.
    ASSERT_EQ(view.size(), 5U);
    EXPECT_EQ(joint_view_joint_count(), 5);
    // The parameter count stays at 3 although five values are stored, in step with the three
    // labels d, c and f.
    EXPECT_EQ(view[0].num_parm, 3);
    EXPECT_EQ(view[0].values, (std::array<int, 8>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(view[1].values, (std::array<int, 8>{1, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(view[0].labels.begin(), view[0].labels.end()), "dcf-----");
    // Without a current type the limits take their defaults.
    EXPECT_EQ(view[0].limit_1, 0);
    EXPECT_EQ(view[0].limit_2, 40);
    EXPECT_EQ(view[0].limit_3, 10);
    // Joint 3 was never put, yet its slot already carries the type, because reserving the slots
    // fills it in.
    EXPECT_EQ(view[2].type, "s_soic4");
    EXPECT_EQ(view[4].num_parm, 2);
    EXPECT_EQ(std::string(view[4].labels.begin(), view[4].labels.end()), "p-------");
    EXPECT_EQ(view[4].type, "r_0603");
    clear_joint_view_records();
    EXPECT_TRUE(joint_view_records().empty());
    EXPECT_EQ(joint_view_joint_count(), 0);
}

// Passed joints of a classifier type (CAMDATA value 1 bit 7) become good
// samples while the joint classifier trains, with or without a file.
TEST_F(JointRecordsTest, PassedJointsOfClassifierTypesBecomeSamplesWhileTraining)
{
    // The two types differ only in name and in the first CAMDATA value: 128 is bit 7 alone, so sa
    // is a classifier type and sb is the counterexample.
    std::ofstream("data/dizovid.dat", std::ios::binary)
        << "DEVICE sa\nSEARCH 100 200\nCAMDATA 128 0 0 0\n\n"
           "DEVICE sb\nSEARCH 100 200\nCAMDATA 0 0 0 0\n\n";
    forget_current_database();
    ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    std::filesystem::create_directories("cad");
    std::ofstream("cad/b1.plx", std::ios::binary) << "d 10 20 C1 sa\n";
    set_plx_file_name("b1.plx");
    older_config().jointClassifierMode = 1;
    older_config().jointClassifierPermission = 1;
    reset_joint_mvc_models();
    get_joint_mvc_population();
    set_joint_mvc_training_mode(1);
    // Samples are gathered only while training is on, so the test stops here if the mode did not
    // take effect.
    ASSERT_EQ(get_joint_mvc_mode(), 1);

    const std::array<int, 8> good{1, 2, 3, 4, 5, 6, 7, 8};
    // Of the four joints only the first gives a sample: the second failed, the third is of a type
    // without the bit, and the fourth has result 2, which does not count as passed.
    for (const auto& [type, result] :
         std::vector<std::pair<const char*, int>>{{"sa", 1}, {"sa", 0}, {"sb", 1}, {"sa", 2}})
    {
        put_soic_general_data("U1", type, 1);
        put_soic_joint_data(0, 0, 8, 0, result, 1, good);
    }
    close_joint_file("BC");
    // All joints carry the same eight values, so a second accepted joint would show as a repeated
    // row. A single row after the M and W lines proves that one sample was taken.
    EXPECT_EQ(ReadText("data/Mv/mvc_b1/mvc_sa_g.txt"),
              "M 1 1 1 1 1 1 1 1 \nW 1.0 1.0 1.0 1.0 1.0 1.0 1.0 1.0 \n1 2 3 4 5 6 7 8 \n");
    EXPECT_FALSE(std::filesystem::exists("data/Mv/mvc_b1/mvc_sb_g.txt"));
    EXPECT_FALSE(std::filesystem::exists("rep/joi001.txt")) << "file mode 0";

    // The fixture's TearDown does not cover the classifier, the placement file or the library, so
    // this test clears them itself.
    reset_joint_mvc_models();
    set_joint_mvc_training_permission(0);
    joint_mvc_reset_mode();
    set_plx_file_name("");
    forget_current_database();
}

} // namespace
