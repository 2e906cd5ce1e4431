// The older code's start-up and shut-down on the simulated machine: the
// engine started in process (single-file frame store), the MEI stage on the
// simulated controller set up by "asalrc", and a board load that homes it.

#include "support/engine/EngineStartupFixture.h"

#include "StageFixture.h"

#include "engine/board/legacy/BoardStartupForFrame.h"
#include "engine/cominterfaces/kt4/CIKT4.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/startup/OlderStartup.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <filesystem>

using kyv::testing::EngineStartupTest;
using kyv::testing::TempDrives;

namespace
{

// The board code's part of the start-up, with a board load that homes the
// table.
struct HomingBoardLoad final : BoardStartupForFrame
{
    // The caller gets only go_home's return value. What go_home writes to result is dropped here,
    // so the first test asks get_xy_home_status for the homing outcome instead.
    int CadInit() override
    {
        int result = 0;
        return go_home(1, &result);
    }
};

// Each test begins with the engine started but zqx_init not yet called; Run makes that call. The
// homing board load is not active by default: a test has to pass homing_ to
// install_older_board_startup, and WithoutHomingItEndsWithMinusThree relies on its absence.
class OlderStartup : public EngineStartupTest
{
protected:
    // The axis files, the installation and asalrc are written before Start, so that they are on
    // disk when the engine comes up. The clock members are initialised before this body runs, so
    // Start already works on the test clock.
    OlderStartup()
    {
        // The frame alone: the IKT4 object's start-up request would run the
        // older start-up on a worker beside the test's own.
        RemoveKT4Implementation();
        stage_test::ResetStageModules();
        for (const char* axis : {"x", "y", "z"})
            TempDrives::WriteFile(installation_.Folder() / "data" / "mei" /
                                      (std::string(axis) + ".txt"),
                                  stage_test::DriveFile(7));
        WriteInstallation();
        TempDrives::WriteFile(installation_.Folder() / "asalrc",
                              "stage driver MEI\nMEI init 0 5 fw param\n");
        std::string text;
        // A fatal ASSERT cannot be used in a constructor, so a failed start is recorded here with
        // its text and the test body still runs.
        EXPECT_EQ(Start(&text), kyvOK) << text;
    }
    // This body runs before the members are destroyed, so the object is released while the test
    // clock is still installed.
    ~OlderStartup() override { object_.ReleaseKT4(); }

    // Returns zqx_init's own result, which the tests see as 0, -1 or -3. The arguments are copied
    // into writable local storage because argv holds plain char pointers; they are valid only
    // during the call.
    int Run(const char* userMode)
    {
        char program[] = "zqx";
        std::string mode = userMode;
        char* argv[] = {program, mode.data(), nullptr};
        return zqx_init(2, argv);
    }
    std::string File(const char* relative) const
    {
        return TempDrives::ReadFile(installation_.Folder() / relative);
    }

    kyv::timing::TestClock clock_;
    // Must stay declared after clock_, which it refers to: members are built in this order and
    // destroyed in reverse.
    kyv::timing::ScopedClock useClock_{clock_};
    HomingBoardLoad homing_;
};

TEST_F(OlderStartup, WithTheTableHomedItStartsAndRecordsItsStartAndItsEnd)
{
    const auto homingInstalled = install_older_board_startup(homing_);
    ASSERT_EQ(Run("1"), 0);
    EXPECT_EQ(get_xy_home_status(), 0);
    const std::string errors = File("log/errors.log");
    EXPECT_NE(errors.find("! KT-4 Starting version 3.1.6.02.KRV at "), std::string::npos);
    EXPECT_NE(errors.find(" user_mode= 1  Application= Pre\n"), std::string::npos);
    EXPECT_NE(errors.find("!Init Over, Application= Pre\n"), std::string::npos);
    EXPECT_EQ(File("log/pr_mvc_auto_learn.txt"), errors);
    // rfind with position 0 can match only at the very start, so this checks the file's first
    // characters.
    EXPECT_EQ(File("res/overall_cmp.csv").rfind("s,KT-4,ver 3.1.6.02.KRV,", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(installation_.Folder() / "img" / "Raw"));

    // 59 seconds after the start (homing took some of them), on a table that
    // takes no time to switch off.
    ASSERT_EQ(stage_test::RunCommand(stage_command, {"stage", "driver", "dummy"}), 0);
    // If homing took 4 seconds, the clock is advanced by 55, giving 59 in all, which still counts
    // as 0 whole minutes. The assertion before the advance keeps the step above zero.
    const long elapsed = current_time() - older_start_time();
    ASSERT_LT(elapsed, 59);
    clock_.Advance(std::chrono::seconds(59 - elapsed));
    EXPECT_EQ(quick_zqx_exit(), 0);
    EXPECT_NE(File("log/errors.log")
                  .find("! KT-4 Shutting down cleanly after 0 minutes of operation\n!\n"),
              std::string::npos)
        << File("log/errors.log");
    EXPECT_EQ(quick_zqx_exit(), 0); // once shut down there is nothing more to save
}

TEST_F(OlderStartup, TheScalesFileIsReadAtTheStartAndSavedAtTheEnd)
{
    PasteScales& scales = older_paste_scales();
    // The scales are reached by reference and stay in use across start and exit, so the values
    // held before the test are kept here and put back at the end.
    const ScalePair x = scales.XScale();
    const ScalePair y = scales.YScale();
    const std::string file = "X 2000 100\nY 2000 100\n";
    TempDrives::WriteFile(installation_.Folder() / "data" / "scale.wqn", file);
    const auto homingInstalled = install_older_board_startup(homing_);
    ASSERT_EQ(Run("1"), 0);
    // The file's pair 2000 and 100 gives 2000 / 100 = 20 microns for one pixel.
    EXPECT_DOUBLE_EQ(scales.PixelsToMicronsX(1), 20.0);
    EXPECT_DOUBLE_EQ(scales.PixelsToMicronsY(1), 20.0);

    ASSERT_EQ(stage_test::RunCommand(stage_command, {"stage", "driver", "dummy"}), 0);
    EXPECT_EQ(quick_zqx_exit(), 0);
    // The exit leaves the previous file's exact text under the $$$ name and writes scale.wqn anew
    // with padded columns.
    EXPECT_EQ(File("data/scale.$$$"), file);
    EXPECT_NE(File("data/scale.wqn").find("\nX   2000    100\nY   2000    100\n"),
              std::string::npos);
    scales.SetXScale(x);
    scales.SetYScale(y);
    reset_scales_file_state();
}

TEST_F(OlderStartup, WithoutHomingItEndsWithMinusThree)
{
    EXPECT_EQ(Run("1"), -3);
    EXPECT_EQ(File("log/errors.log").find("!Init Over"), std::string::npos);
}

TEST_F(OlderStartup, WithoutAComponentLibraryItShutsDownAndWritesACrashLog)
{
    installation_.Remove("data/dizovid.dat");
    const auto homingInstalled = install_older_board_startup(homing_);
    EXPECT_EQ(Run("1"), -1);
    const std::string errors = File("log/errors.log");
    EXPECT_EQ(errors.find("!Init Over"), std::string::npos);
    EXPECT_NE(errors.find("Shutting down cleanly"), std::string::npos) << errors;
    // Only the start of the crash log's name is compared, and one matching entry in the folder is
    // enough.
    bool crashLog = false;
    for (const auto& entry : std::filesystem::directory_iterator(installation_.Folder() / "log"))
        crashLog |= entry.path().filename().string().rfind("InternalError_", 0) == 0;
    EXPECT_TRUE(crashLog);
}

TEST_F(OlderStartup, UserModeTwoTakesTheTableMenuPath)
{
    const auto homingInstalled = install_older_board_startup(homing_);
    // The result is -1 here too, as in the failing starts, so the stored user mode is checked as
    // well.
    EXPECT_EQ(Run("2"), -1);
    EXPECT_EQ(older_user_mode(), 2);
}

TEST_F(OlderStartup, AKillRequestPendingAtTheResetRelayEndsTheRequest)
{
    // The request is made before the start-up runs, so it is already pending at the first wait
    // that looks for it. The outcome arrives as a thrown WaitOutcome, not as a return code;
    // reaching ADD_FAILURE means that Run returned normally.
    TheControl()->RequestKill();
    try
    {
        Run("1");
        ADD_FAILURE() << "the start-up did not stop";
    }
    catch (CControl::WaitOutcome outcome)
    {
        EXPECT_EQ(outcome, CControl::WaitOutcome::Killed);
    }
}

TEST_F(OlderStartup, WorkBuffersThatCannotBeHadFailTheStartInsteadOfEndingTheProcess)
{
    // Overrides just the one allocation step, so the rest of the inspection start-up keeps its
    // base behaviour. It is declared ahead of buffersInstalled and therefore outlives it.
    struct NoBuffers final : OlderInspectionStartup
    {
        int AllocRowProfileBuffers() override { return -1; }
    } noBuffers;
    const auto homingInstalled = install_older_board_startup(homing_);
    const auto buffersInstalled = install_older_inspection_startup(noBuffers);
    EXPECT_EQ(Run("1"), -1);
    EXPECT_EQ(File("log/errors.log").find("!Init Over"), std::string::npos);
}

} // namespace
