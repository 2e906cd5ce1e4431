// go_home, the home status and the XY-table parameter file.

#include "StageFixture.h"

#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/links/MachineControlLink.h"
#include "engine/machineio/links/StageServicesLink.h"

#include <filesystem>

namespace
{

using stage_test::StageTest;

// Tests homing through go_home and go_home_limited, and the loading and saving of the XY-table
// parameter file. Two replacement links steer and observe the homing: one records the fiducials
// visited, the other plays an emergency stop and a kill request. The tests then compare the return
// code, the home status and the controller's count of position sets. The file tests write a
// parameter file, load it, and read back what saving produces.
class RecordingServices : public StageServicesLink
{
public:
    std::optional<int> GotoFiducial(int n) override
    {
        fiducials.push_back(n);
        return 0;
    }
    std::vector<int> fiducials;
};

// An emergency stop that lasts for a number of questions, and a kill request.
class ScriptedControl : public MachineControlLink
{
public:
    // Each question uses up one count. Set to 5, it says yes five times; the sixth question gets a
    // no and leaves the count at -1.
    bool EmergencyStopActive() override { return emergencyQuestions-- > 0; }
    bool KillRequested() override { return kill; }
    int emergencyQuestions = 0;
    bool kill = false;
};

class XyHomingTest : public StageTest
{
protected:
    std::filesystem::path Parms() const { return Zqx() / "data" / "xy_parms.txt"; }

    // The links are declared before their installations. Members are destroyed in reverse order,
    // so the installations go first and do not outlive the objects they refer to.
    RecordingServices services;
    ScriptedControl control;
    LinkInstallation<StageServicesLink> servicesInstalled_ = install_stage_services_link(services);
    LinkInstallation<MachineControlLink> controlInstalled_ = install_machine_control_link(control);
};

TEST_F(XyHomingTest, GoHomeOnTheDummyDriverHomesAndGoesToFiducialOne)
{
    // Starts as not homed and away from zero, so the status 0 and the position (0, 0) below can
    // only come from the homing.
    set_xy_home_status(-1);
    xydummy_move_abs(500, 600);
    int result = 9;
    EXPECT_EQ(go_home(0, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(get_xy_home_status(), 0);
    int x = 1;
    int y = 1;
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(services.fiducials, std::vector<int>{1});
    // With 1 as the first argument the table homes without going to the fiducial, and a null
    // result pointer is accepted.
    EXPECT_EQ(go_home(1, nullptr), 0);
    EXPECT_EQ(services.fiducials.size(), 1u);
}

TEST_F(XyHomingTest, GoHomeWaitsOutAnEmergencyStopBeforeHoming)
{
    StartMei();
    control.emergencyQuestions = 5; // five waits end in the emergency stop
    const auto before = kyv::timing::SteadyNow();
    EXPECT_EQ(go_home(1, nullptr), 0);
    // Below zero means the stop was asked about again after the fifth yes, and found to be over.
    EXPECT_LT(control.emergencyQuestions, 0);
    EXPECT_GE(kyv::timing::SteadyNow() - before, std::chrono::seconds(5)); // one wait a second
    EXPECT_EQ(get_xy_home_status(), 0);
    // One position set means one homing: the waits before it did not start any.
    EXPECT_EQ(kyv::sim::Controller().AbsolutePositionSets(), 1);
    EXPECT_EQ(get_process_state(), MACHINE_IN_USE);
}

TEST_F(XyHomingTest, AKillRequestEndsTheWaitingAndTheRetries)
{
    StartMei();
    // So many questions that the emergency stop does not end within the test; the kill request has
    // to end the wait.
    control.emergencyQuestions = 1 << 30;
    control.kill = true;
    int result = 9;
    EXPECT_EQ(go_home(1, &result), -3);
    EXPECT_EQ(get_xy_home_status(), -1);
    // The caller's result is left untouched when the homing is given up, so it must not be read
    // after -3.
    EXPECT_EQ(result, 9);
}

TEST_F(XyHomingTest, AClientsHomingEndsAfterItsAttemptsOrItsStopAndOthersRetryOn)
{
    StartMei();
    kyv::sim::MotionSimulator& controller = kyv::sim::Controller();
    // Axis 0 trips on its next three homings. Two attempts use up two and fail, leaving "0 1"; the
    // unlimited go_home trips on the third, tries again and succeeds.
    controller.SetHomeFault(0, 3);
    kyv::machineio::HomeLimits limits;
    limits.attempts = 2;
    int result = 9;
    EXPECT_EQ(go_home_limited(1, &result, limits), -3);
    EXPECT_EQ(get_xy_home_status(), -1);
    EXPECT_EQ(controller.Knobs().Value("home-fault"), "0 1"); // two homings tripped

    // go_home's other callers retry until the table is homed.
    EXPECT_EQ(go_home(1, nullptr), 0);
    EXPECT_EQ(get_xy_home_status(), 0);
    EXPECT_EQ(controller.Knobs().Value("home-fault"), "none");

    // A stop ends the homing also while an emergency stop is waited out.
    control.emergencyQuestions = 1 << 30;
    limits.attempts = 0;
    limits.stopped = [] { return true; };
    EXPECT_EQ(go_home_limited(1, nullptr, limits), -3);
    EXPECT_EQ(get_xy_home_status(), -1);
}

TEST_F(XyHomingTest, ParametersRoundTripThroughTheFile)
{
    // The lines hold accelerations, speeds, origin, limits and the optional stage limits. The last
    // line is one the loader does not know; it must not make the load fail.
    kyv::testing::TempDrives::WriteFile(
        Parms(), "A 2.5 1.25\nS 40000 50000\no 1000 2000\nl      100      200      300      400\n"
                 "stage_limits   -1000  300000     -2000  200000\nz_stage_limits   -5000    "
                 "5000\n# other\n");
    EXPECT_EQ(load_xy_parms(), 1);
    EXPECT_STREQ(xy_table_settings().acceleration_x, "2.5");
    EXPECT_EQ(xy_table_settings().velocity_y, 50000);
    int x = 0;
    int y = 0;
    ASSERT_EQ(get_xy_origin(&x, &y), 0);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(xy_limits_enabled(), 1);
    EXPECT_EQ(z_in_stage_limits(4999), 1);
    // The upper Z limit is exclusive: 4999 is inside, 5000 is not.
    EXPECT_EQ(z_in_stage_limits(5000), 0);

    // With the file gone, what is read back can only have been written by the save. The unknown
    // line is not kept, and the column widths are the writer's own.
    std::filesystem::remove(Parms());
    ASSERT_EQ(save_xy_parms(), 0);
    EXPECT_EQ(kyv::testing::TempDrives::ReadFile(Parms()),
              "A 2.5 1.25\nS 40000 50000\no 1000 2000\nl      100      200      300      400\n"
              "stage_limits   -1000  300000    -2000  200000\nz_stage_limits   -5000    5000\n");
    for (const auto& entry : std::filesystem::directory_iterator(Parms().parent_path()))
        if (entry.is_regular_file())
        {
            EXPECT_EQ(entry.path().filename(), "xy_parms.txt"); // no temporary file left beside it
        }
}

TEST_F(XyHomingTest, PartialFilesChangeOnlyWhatTheyHold)
{
    // With just the accelerations in the file, the velocities keep their 1000000 and the origin
    // stays unset, which get_xy_origin reports as -1.
    kyv::testing::TempDrives::WriteFile(Parms(), "A 0.7 0.9\n");
    EXPECT_EQ(load_xy_parms(), 1);
    EXPECT_STREQ(xy_table_settings().acceleration_y, "0.9");
    EXPECT_EQ(xy_table_settings().velocity_x, 1000000);
    EXPECT_EQ(get_xy_origin(nullptr, nullptr), -1);
    EXPECT_EQ(xy_limits_enabled(), 0);

    ASSERT_EQ(save_xy_parms(), 0);
    // An unset origin is saved as -1 -1, and the stage limit lines are left out when there are no
    // such limits.
    EXPECT_EQ(kyv::testing::TempDrives::ReadFile(Parms()),
              "A 0.7 0.9\nS 1000000 1000000\no -1 -1\nl        0        0        0        0\n");

    std::filesystem::remove(Parms());
    EXPECT_EQ(load_xy_parms(), -1);
}

} // namespace
