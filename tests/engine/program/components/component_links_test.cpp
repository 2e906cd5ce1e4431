// The component algorithms' seams as the engine program installs them: the
// 'j' and 'w' letters in the dispatch, the per-component resets, the pad
// table's board load, the board scan's reset of the pad-row counters, the
// classifier questions of the results and the machine status line, and the
// configuration's "bl" and "pr" lines reaching the blob settings and the
// auto-learn counts.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ClassifiersLink.h"
#include "engine/components/blobs/BlobParams.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/joints/measures/JointGraphs.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/joints/records/JointRecordsFile.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/pads/PadTable.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/links/ClassifierLink.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/inspection/links/OlderMeasuresLink.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/program/components/JointsForOlderMeasures.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/links/ClassifierResultsLink.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace
{

// Fixture for the tests below. It makes a folder zqx on a temporary drive C, with data, cad and
// log in it, and uses it as both the working folder and the installation root, so the relative
// paths the tests write and the paths the engine works out from its root meet in one place. The
// engine keeps its settings in process-wide state, so the destructor puts back what the tests
// change through it.
class ComponentLinks : public ::testing::Test
{
protected:
    ComponentLinks()
    {
        // Read before the working folder is changed below, since the destructor has to return to
        // it.
        previous_ = std::filesystem::current_path();
        const std::filesystem::path root = drives_.DriveC() / "zqx";
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "cad");
        std::filesystem::create_directories(root / "log");
        std::filesystem::current_path(root);
        SetInstallationRoot("c:\\zqx\\");
        reset_older_config();
    }
    ~ComponentLinks() override
    {
        store_mvc_training_mode(0);
        reset_blob_params();
        set_pad_auto_learn_counts(9, 9);
        pad_table() = PadTable{};
        // The tests name the board through the view file, so an empty name keeps one test's board
        // from reaching the next.
        set_view_file_name("");
        older_results_module().Reset();
        reset_older_config();
        // The destructor body runs before the members are destroyed, so the process has left the
        // temporary folder by the time drives_ goes.
        std::filesystem::current_path(previous_);
    }
    kyv::testing::TempDrives drives_;
    std::filesystem::path previous_;
};

TEST_F(ComponentLinks, LettersAndClassifierQuestionsAreAnswered)
{
    // Asked before and after the inner scope as well as inside it: the letters must come with the
    // links object and go when it is destroyed.
    EXPECT_FALSE(has_component_algorithm("jloc"));
    {
        kyv::testing::InstalledEngineLinks links;
        EXPECT_TRUE(has_component_algorithm("jloc"));
        EXPECT_TRUE(has_component_algorithm("wgap"));

        // One stored mode is read through three separate links: the inspection's, the results' and
        // the machine status line's. Setting it to 2 and then to 0 shows that the status link
        // follows the stored value.
        store_mvc_training_mode(2);
        EXPECT_EQ(older_classifier_link().MvcTrainingMode(), 2);
        EXPECT_EQ(classifier_results_link().MvcTrainingMode(), 2);
        EXPECT_EQ(training_modes_link().MvcTrainingMode(), 2);
        store_mvc_training_mode(0);
        EXPECT_EQ(training_modes_link().MvcTrainingMode(), 0);

        // The box runs from 10,10 to 20,30, so its centre is (10+20)/2 = 15 and (10+30)/2 = 20.
        add_error_box(10, 10, 20, 30, 1, "Bridge");
        EXPECT_EQ(classifier_results_link().ErrorBoxCentre(), std::make_pair(15, 20));
        // Starting a component drops the error boxes of the one before, so the centre becomes
        // nullopt and no stale position is reported.
        older_classifier_link().StartComponent({1, 2, 3, 4});
        EXPECT_EQ(error_boxes().count, 0);
        EXPECT_EQ(classifier_results_link().ErrorBoxCentre(), std::nullopt);

        // 5 and 7 are stored directly first, and the locals start at -1, so the zeros read back
        // can come from nothing but the call through the link.
        set_pad_pair_values(5, 7);
        classifier_link().SetPadPairValues(0, 0);
        int good = -1, rows = -1;
        get_pad_pair_values(&good, &rows);
        EXPECT_EQ(std::make_pair(good, rows), std::make_pair(0, 0));
    }
    EXPECT_FALSE(has_component_algorithm("wgap"));
}

TEST_F(ComponentLinks, BoardLoadReadsThePadTable)
{
    kyv::testing::InstalledEngineLinks links;
    std::ofstream("cad/padded.tpp") << "b 10\nt QFP44 90\np 200 300 0 1500 1 p1 s\n";
    // The pad table is looked up by the board's name: padded.vew leads to cad/padded.tpp, written
    // just above.
    set_view_file_name("padded.vew");
    EXPECT_EQ(classifiers_link().LoadPadTable(), 1);
    // Asking again for the same board answers -1 instead of 1, and the type read the first time
    // can still be found.
    EXPECT_EQ(classifiers_link().LoadPadTable(), -1);
    EXPECT_EQ(find_pad_type("QFP44", 90, nullptr, nullptr), 0);
}

TEST_F(ComponentLinks, ConfigurationLinesReachBlobsAndAutoLearnCounts)
{
    kyv::testing::InstalledEngineLinks links;
    // The two counts on the "pr" line differ from each other, so a swap of accept and learn would
    // show: 4 must arrive as accept and 6 as learn.
    std::ofstream("data/config.txt") << "bl 4 1.5 1.5 2 2 2 2 2 1 0\npr 4 6\n";
    ASSERT_TRUE(load_config(2));
    EXPECT_TRUE(blob_params().enabled);
    EXPECT_DOUBLE_EQ(blob_params().values[1], 1.5);
    int accept = 0, learn = 0;
    get_pad_auto_learn_counts(&accept, &learn);
    EXPECT_EQ(std::make_pair(accept, learn), std::make_pair(4, 6));
    EXPECT_TRUE(std::filesystem::exists("log/new_chips_alg.log"));
    // The one start-up object answers the correlation's and the view
    // road's questions as well.
    EXPECT_TRUE(older_inspection_startup().SnapsPerView().has_value());
}

TEST_F(ComponentLinks, ComponentsClearTheJointGraphsAndBoardsWriteTheJointRecords)
{
    kyv::testing::InstalledEngineLinks links;
    // The graphs keep two counts. Starting the next component sets the component's count back to
    // 0, while the run's count keeps the 1 joint added here.
    add_joint_to_graphs(1, 2, 3, 4);
    older_classifier_link().StartComponent({1, 2, 3, 4});
    EXPECT_EQ(joint_graphs_snapshot().componentJoints, 0);
    EXPECT_EQ(joint_graphs_snapshot().runJoints, 1);
    // The fixture's destructor does not touch the joint graphs, so the run's count is cleared
    // here.
    clear_convexity_graphs();

    // Writing empties the list as well as filling the file. In the expected line the first 1 after
    // PNO is the record's own number and 1 to 6 are its values; the comparison is exact, so the
    // column spacing counts too.
    joint_record_list().Add({"U7", "s8", 1, {1, 2, 3, 4, 5, 6}});
    classifier_results_link().WriteJointRecords();
    EXPECT_EQ(joint_record_list().Count(), 0);
    std::ifstream in("data/Mv/joints.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "c jU7          s8           PNO    1   1   2   3   4   5   6 ");
}

// On a post-reflow board the row checks' joints and bridge verdicts reach the
// joint records through the installed link, and the results' close writes
// the board's joint file under its report number with its barcode.
TEST_F(ComponentLinks, RowCheckRecordsEndInTheBoardsJointFile)
{
    kyv::testing::InstalledEngineLinks links;
    set_current_application(9);
    scan_context().scan.inInspect = 1;
    older_config().resultOutputMe[0] = 2;
    reset_joint_record_counters();

    // The component's name, type and joint count go in first; the loop then adds its four joints
    // at x 0, 10, 20 and 30, numbered 1 to 4, each with the single value 3.
    put_soic_general_data("U7", "s_row", 4);
    const std::array<int, 1> dark{3};
    for (int i = 0; i < 4; ++i)
        older_classifier_link().PutJointRecord(10 * i, 5, 3, 1, i + 1, dark);
    older_classifier_link().PutBridgeVerdict('F');
    write_in_barcode_data("BC7");
    EXPECT_EQ(classifier_results_link().JointMvcMode(), get_joint_mvc_mode());
    classifier_results_link().CloseJointFile();

    char name[32];
    // The file name carries the report number padded to three digits, so number 7 would give
    // rep/joi007.txt.
    std::snprintf(name, sizeof name, "rep/joi%03d.txt", get_rep_file_number());
    std::ifstream file(name);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(" BC BC7 rep number "), std::string::npos) << name;
    // This is the first joint: x 0, y 5, number 1 and value 3, with the F of the bridge verdict
    // that was put after the joints.
    EXPECT_NE(text.find("j U7               s_row                    0     5 S  1 PF-     3\n"),
              std::string::npos)
        << text;
    // Closing the file also returns the record cursor to 0.
    EXPECT_EQ(joint_record_cursors().first, 0);

    // The fixture resets neither of these two, so the test does it. Its checks are all EXPECTs, so
    // a failed one still lets these lines run.
    scan_context().scan.inInspect = 0;
    set_current_application(0);
}

TEST_F(ComponentLinks, ChipLettersAreRegisteredWhileTheLinksAreInstalled)
{
    EXPECT_FALSE(has_component_algorithm("c0805"));
    {
        kyv::testing::InstalledEngineLinks links;
        EXPECT_TRUE(has_component_algorithm("c0805"));
        EXPECT_TRUE(has_component_algorithm("r0603"));
    }
    EXPECT_FALSE(has_component_algorithm("r0603"));
}

TEST_F(ComponentLinks, JointChecksReachTheJointInspection)
{
    // Without the links nobody answers, which is nullopt; with them the same line gets -1, a real
    // answer from the inspection. Callers can tell the two apart.
    EXPECT_EQ(older_classifier_link().InspectJointFromLine("U1 j_sa", {}), std::nullopt);
    kyv::testing::InstalledEngineLinks links;
    EXPECT_NE(dynamic_cast<JointsForOlderMeasures*>(&older_measures_link()), nullptr);
    // A header line without its joint values is refused by the inspection
    // itself.
    EXPECT_EQ(older_classifier_link().InspectJointFromLine("U1 j_sa", {}), -1);
}

TEST_F(ComponentLinks, TheTypeTestTakesTheJointsRecordedOutsideARun)
{
    const int application = get_current_application();
    set_current_application(9);
    scan_context().scan.inInspect = 0;
    // Joints left by an earlier test would be taken too and spoil the count of one below.
    clear_joint_view_records();
    EXPECT_EQ(older_classifier_link().TakeViewJoints(), std::nullopt);
    kyv::testing::InstalledEngineLinks links;
    put_soic_general_data("U1", "s_soic4", 1);
    const std::array<int, 3> values{4, -5, 6};
    // Three values go into a record with room for eight: parameters says 3, the remaining five
    // places read 0, and the negative value keeps its sign.
    put_soic_joint_data(0, 0, 3, 0, 1, 1, values);
    const std::optional<std::vector<ClassifierViewJoint>> joints =
        older_classifier_link().TakeViewJoints();
    ASSERT_TRUE(joints.has_value());
    ASSERT_EQ(joints->size(), 1U);
    EXPECT_EQ(joints->at(0).parameters, 3);
    EXPECT_EQ(joints->at(0).values, (std::array<int, 8>{4, -5, 6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(joints->at(0).letters[1], 'c');
    EXPECT_EQ(joints->at(0).limits, (std::array<int, 3>{0, 40, 10}));
    // Taking the joints removes them. With the links in place a second call gives an empty list,
    // not the nullopt seen before they were installed.
    EXPECT_EQ(older_classifier_link().TakeViewJoints()->size(), 0U) << "taken once";
    set_current_application(application);
}

} // namespace
