// The training-mode switches of the two classifiers: the chip classifier's
// good and bad training files written on leaving a training mode, the
// database rebuilt after bad training, the fresh start, the errors.log line
// and the exclusion of a classification in progress; the joint classifier's
// operator actions with the board's status file.

#include "ChipTrainingFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/JointStatusFile.h"
#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/MvcModeSwitch.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/joints/classifier/JointMvcModeSwitch.h"
#include "engine/components/joints/classifier/JointMvcTraining.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/lighting/legacy/LightModes.h"

#include <array>
#include <chrono>
#include <future>
#include <sstream>
#include <string>

namespace
{

// Replaces the whole content of the file. The stream is closed when the statement ends, so the
// code under test can read the text at once. The folder must exist, as a failed open is not
// reported.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Colour tables that record what the switch asks of them.
class RecordingColourTables final : public ColourPresenceLink
{
public:
    std::optional<int> TrainingMode() override { return mode; }
    void SetTrainingMode(int m) override { mode = m; }
    bool SaveTables() override { return true; }
    // Counted rather than flagged, so that a test can also show that later switches did not clear
    // the tables again.
    void ClearTables() override { ++clears; }
    int mode = 0;
    int clears = 0;
};

class ChipModeSwitch : public ChipTrainingTest
{
protected:
    void SetUp() override
    {
        ChipTrainingTest::SetUp();
        std::filesystem::create_directories("log");
    }
    // Classifies 30 vectors of a type around (centre, centre).
    static void Collect(const std::string& type, int centre)
    {
        // The offsets stay within 0 .. 9, for example (0, 0), (7, 3) and (4, 6), and repeat after
        // ten vectors. The other 18 values are zero. No verdict is passed in: the training mode in
        // force during the call decides whether the vectors count as good or bad.
        for (int i = 0; i < 30; ++i)
        {
            std::array<int, 20> v{};
            v[0] = centre + (i * 7) % 10;
            v[1] = centre + (i * 3) % 10;
            mvc_classify(v.data(), 20, "C" + std::to_string(i), type, 150);
        }
    }
    static MvcTypeEntry Type(const std::string& name)
    {
        // The entry is returned as a copy, so nothing points into the database once Read has
        // ended. Without a database or without the type an empty entry comes back, and the counts
        // of the caller fail instead of the test crashing.
        return chip_classifier_store().Read(
            [&](const MvcDatabase* db)
            {
                const int i = db == nullptr ? -1 : db->FindType(name);
                return i < 0 ? MvcTypeEntry{} : db->types[static_cast<std::size_t>(i)];
            });
    }

    // Must stay declared before installed_: members are built in this order and destroyed in
    // reverse, so the tables exist for as long as the link that refers to them.
    RecordingColourTables colour_;
    LinkInstallation<ColourPresenceLink> installed_ = install_colour_presence_link(colour_);
};

TEST_F(ChipModeSwitch, GoodThenBadTrainingWritesBothFilesAndRebuildsOnTheWayToClassifying)
{
    // An earlier training set goes with the fresh start.
    WriteFile("data/Mv/good.txt", "c x0805 OLD part_no 150 900 900\n");
    // The last argument asks for the fresh start. The next test enters mode 1 with a 0 there and
    // the old good.txt survives.
    EXPECT_EQ(change_mvc_training_mode(1, 0, 1), 1);
    EXPECT_FALSE(std::filesystem::exists("data/Mv/good.txt"));
    EXPECT_EQ(colour_.clears, 1);
    EXPECT_EQ(colour_.mode, 1);
    Collect("x0805", 0);

    EXPECT_EQ(change_mvc_training_mode(2, 0, 0), 2);
    // The vectors collected in mode 1 reach the file only now, on leaving that mode. No bad.txt
    // may appear yet, as nothing has been trained as bad.
    EXPECT_EQ(CountLinesStarting(ReadText("data/Mv/good.txt"), "c "), 30);
    EXPECT_FALSE(std::filesystem::exists("data/Mv/bad.txt"));
    Collect("x0805", 400);

    // Leaving mode 2 writes the bad vectors and then rebuilds the database from both sets, which
    // is why the type shows 30 good and 30 bad.
    EXPECT_EQ(change_mvc_training_mode(3, 0, 0), 3);
    EXPECT_EQ(CountLinesStarting(ReadText("data/Mv/bad.txt"), "c "), 30);
    const MvcTypeEntry built = Type("x0805");
    EXPECT_EQ(built.goodCount, 30);
    EXPECT_EQ(built.badCount, 30);
    EXPECT_EQ(colour_.mode, 3);
    EXPECT_EQ(colour_.clears, 1);
    EXPECT_EQ(ReadText("log/errors.log"), "!Training Mode 1\n!Training Mode 2\n!Training Mode 3\n");

    // The rebuilt database classifies: a vector of the bad cluster is bad.
    std::array<int, 20> bad{};
    // The point (404, 396) was not itself trained. It lies about 5.7 from the bad vector (400,
    // 400) and more than 500 from the good cluster near zero.
    bad[0] = 404;
    bad[1] = 396;
    EXPECT_EQ(mvc_nn_classify(bad.data(), "x0805", "H", 0, 20), kMvcBad);
}

TEST_F(ChipModeSwitch, ModeIsTakenModuloFourAndOnlyModeOneStartsFresh)
{
    WriteFile("data/Mv/good.txt", "c x0805 OLD part_no 150 900 900\n");
    // 5 modulo 4 is 1, so good training begins, but with a last argument of 0 it adds to the
    // earlier file instead of removing it.
    EXPECT_EQ(change_mvc_training_mode(5, 0, 0), 1);
    EXPECT_EQ(get_mvc_training_mode(), 1);
    EXPECT_TRUE(std::filesystem::exists("data/Mv/good.txt"));
    // set_mvc_training_mode starts every good training fresh.
    store_mvc_training_mode(0);
    EXPECT_EQ(set_mvc_training_mode(1), 1);
    EXPECT_FALSE(std::filesystem::exists("data/Mv/good.txt"));
    EXPECT_EQ(set_mvc_training_mode(4), 0);
    // One clearing in all, from set_mvc_training_mode(1). Neither the switch without a fresh start
    // nor the one to mode 0 adds to it.
    EXPECT_EQ(colour_.clears, 1);
}

TEST_F(ChipModeSwitch, TwoToTwoWritesAndRebuildsWithoutTheModeLine)
{
    store_mvc_training_mode(1);
    Collect("x0603", 0);
    // Saved by an explicit call, because store_mvc_training_mode only sets the mode and does not
    // do the work of a switch.
    save_mvc_good_data();
    store_mvc_training_mode(2);
    Collect("x0603", 400);
    // Going from 2 to 2 still counts as leaving bad training, so the file is written and the
    // database rebuilt. The mode itself does not change, and so no line is logged.
    EXPECT_EQ(change_mvc_training_mode(2, 0, 0), 2);
    EXPECT_EQ(CountLinesStarting(ReadText("data/Mv/bad.txt"), "c "), 30);
    EXPECT_EQ(Type("x0603").badCount, 30);
    EXPECT_EQ(get_mvc_training_mode(), 2);
    EXPECT_EQ(ReadText("log/errors.log"), "");
}

TEST_F(ChipModeSwitch, ASwitchWaitsForTheClassificationInProgress)
{
    store_mvc_training_mode(1);
    // Declared outside the block on purpose. The destructor of a future from std::async waits for
    // its task, so inside the block it would wait for the switch while the hold that blocks the
    // switch was still in place, and the test would never end.
    std::future<int> switched;
    {
        const auto classifying = chip_classifier_store().HoldForClassification();
        // The async policy forces a thread of its own. A deferred task would not start until
        // get(), and wait_for would report deferred instead of a timeout.
        switched = std::async(std::launch::async, [] { return change_mvc_training_mode(3, 0, 0); });
        // Held by the component's classification, the switch cannot end.
        EXPECT_EQ(switched.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        EXPECT_EQ(get_mvc_training_mode(), 1);
    }
    // The hold ended with the block above, so the switch can now finish.
    EXPECT_EQ(switched.get(), 3);
}

class JointModeSwitch : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        set_view_file_name("b7.vew");
        // Only the board's folder is made here. Each test decides for itself whether the status
        // file is absent, empty or filled.
        std::filesystem::create_directories("data/Mv/mvc_b7");
        store_joint_mvc_mode_counter(0);
        set_joint_mvc_training_mode(0);
    }
    void TearDown() override
    {
        // The counter and the mode are kept outside the fixture, so they are put back to 0 here as
        // well as in SetUp, lest a later test start in training.
        store_joint_mvc_mode_counter(0);
        set_joint_mvc_training_mode(0);
        set_view_file_name("");
        ComponentsTest::TearDown();
    }
    static constexpr const char* kStatus = "data/Mv/mvc_b7/mvc_b7_status.txt";
};

TEST_F(JointModeSwitch, ActionsStepTheCounterAndMarkTheStatusFile)
{
    WriteFile(kStatus, "OFF\nkept line\n");
    struct Step
    {
        int action;
        int counter;
        int mode;
        const char* file;
    };
    // The rows run in order on one state, so each starts from the result of the row before.
    // Actions 0 to 3 lead to 1, 2, 3 and 0, action 4 goes straight to 3, 5 ends at 0, and -1
    // leaves the 3 of the previous row. The file says "ON " for any mode but 0. The blank pads it
    // to the length of "OFF", so the kept line stays in place.
    const Step steps[] = {
        {0, 1, 1, "ON \nkept line\n"}, {1, 2, 2, "ON \nkept line\n"},
        {2, 3, 3, "ON \nkept line\n"}, {3, 0, 0, "OFF\nkept line\n"},
        {4, 3, 3, "ON \nkept line\n"}, {5, 0, 0, "OFF\nkept line\n"},
        {6, 0, 0, "OFF\nkept line\n"}, {0, 1, 1, "ON \nkept line\n"},
        {4, 3, 3, "ON \nkept line\n"}, {-1, 3, 3, "ON \nkept line\n"},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(joint_mvc_mode_command(s.action), 0);
        EXPECT_EQ(joint_mvc_mode_counter(), s.counter) << "action " << s.action;
        EXPECT_EQ(get_joint_mvc_mode(), s.mode) << "action " << s.action;
        EXPECT_EQ(ReadText(kStatus), s.file) << "action " << s.action;
    }
}

TEST_F(JointModeSwitch, AMissingOrEmptyFileIsLeftAloneWhileTheModeChanges)
{
    switch_joint_mvc_mode(0);
    EXPECT_FALSE(std::filesystem::exists(kStatus));
    EXPECT_EQ(get_joint_mvc_mode(), 1);
    WriteFile(kStatus, "");
    // An empty file has no status word to replace and must stay empty, yet the mode still moves to
    // 3.
    switch_joint_mvc_mode(4);
    EXPECT_EQ(ReadText(kStatus), "");
    EXPECT_EQ(get_joint_mvc_mode(), 3);
    switch_joint_mvc_mode(5);
    EXPECT_EQ(ReadText(kStatus), "");
    EXPECT_EQ(get_joint_mvc_mode(), 0);
}

TEST_F(JointModeSwitch, AnUnsafeBoardNameWritesNothing)
{
    EXPECT_FALSE(joint_status_paths("a/b", "test"));
    EXPECT_FALSE(joint_status_paths("..", "test"));
    // An ASSERT, since the next line dereferences the result and must not be reached without one.
    ASSERT_TRUE(joint_status_paths("b7", "test"));
    EXPECT_EQ(joint_status_paths("b7", "test")->file, kStatus);
    // The view file "..vew" names the board "": no folder or file is made.
    std::filesystem::remove_all("data/Mv");
    set_view_file_name("..vew");
    // Both directions are tried, as action 4 would mark a status file "ON " and action 3 would
    // mark it "OFF".
    switch_joint_mvc_mode(4);
    switch_joint_mvc_mode(3);
    EXPECT_FALSE(std::filesystem::exists("data/Mv"));
    EXPECT_EQ(joint_mvc_mode_counter(), 0);
}

} // namespace
