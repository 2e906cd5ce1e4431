// The joint classifier's part of a board load: the status file of board
// "board1" decides the starting mode, a missing one is created "OFF", and
// nothing is asked of a classifier that is not enabled or not there.

#include "../types/LegacyFixture.h"

#include "engine/board/legacy/program/JointClassifierLoad.h"
#include "engine/board/links/ClassifiersLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"

#include <optional>
#include <string>

namespace
{

// Each call adds a word and a space to one string, so a single comparison checks which calls were
// made, in which order and how often.
struct RecordingClassifiers : ClassifiersLink
{
    std::string calls;
    bool ResetJointModels() override
    {
        calls += "reset ";
        return true;
    }
    void SetJointTrainingMode(int n) override { calls += "mode" + std::to_string(n) + " "; }
    void SetJointTraining() override { calls += "training "; }
    void SetJointInspecting() override { calls += "inspecting "; }
    void BuildJointModelsLate() override { calls += "late "; }
};

class JointClassifierLoad : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        // The recorder must be installed and the mode set to 1 before a load. With mode 0 the
        // classifier is not called at all.
        installed_ = install_classifiers_link(classifiers_);
        older_config().jointClassifierMode = 1;
    }
    void TearDown() override
    {
        // The link is taken down while classifiers_ still exists, and the shared configuration is
        // reset so that later tests do not inherit the enabled mode.
        installed_.Uninstall();
        reset_older_config();
        LegacyFixture::TearDown();
    }
    RecordingClassifiers classifiers_;
    LinkInstallation<ClassifiersLink> installed_;
};

TEST_F(JointClassifierLoad, TheStatusFileSetsTheStartingMode)
{
    // One row pairs the permission and the status file's text with the expected calls and the
    // file's content afterwards. An empty status means that no file exists.
    struct Case
    {
        int permission;
        std::optional<std::string> status;
        std::string calls;
        std::string statusAfter;
    };
    const std::string file = "data/Mv/mvc_board1/mvc_board1_status.txt";
    // With ON, permission 1 starts training in mode 1 and also builds the late models, while
    // permission 0 starts inspecting in mode 3. OFF or no file leads to the reset alone, whatever
    // the permission.
    for (const Case& c : std::vector<Case>{
             {1, "ON \n", "reset mode1 training late ", "ON \n"},
             {1, "OFF\n", "reset ", "OFF\n"},
             {1, std::nullopt, "reset ", "OFF\n"},
             {0, "ON ", "reset mode3 inspecting ", "ON "},
             {0, std::nullopt, "reset ", "OFF\n"},
         })
    {
        // The folder is removed for each row, since a status file left by the previous row would
        // hide the missing-file case.
        std::filesystem::remove_all(root_ / "data/Mv");
        if (c.status)
        {
            // The folders are made only when a status is given, so the rows without one also show
            // that the load creates them itself.
            std::filesystem::create_directories(root_ / "data/Mv/mvc_board1");
            Write(file, *c.status);
        }
        older_config().jointClassifierPermission = c.permission;
        classifiers_.calls.clear();
        load_joint_classifier_state();
        EXPECT_EQ(classifiers_.calls, c.calls) << c.permission << c.status.value_or("(none)");
        EXPECT_EQ(Read(file), c.statusAfter);
    }
}

TEST_F(JointClassifierLoad, NothingIsAskedOfADisabledClassifierOrAnUnsafeBoard)
{
    older_config().jointClassifierMode = 0;
    load_joint_classifier_state();
    EXPECT_EQ(classifiers_.calls, "");
    older_config().jointClassifierMode = 1;
    // This name yields no usable board. The reset has already been made by then, but no mode is
    // set and no folder is created.
    set_view_file_name("..vew");
    load_joint_classifier_state();
    EXPECT_EQ(classifiers_.calls, "reset ");
    EXPECT_FALSE(Exists("data/Mv"));
}

} // namespace
