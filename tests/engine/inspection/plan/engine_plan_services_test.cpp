// What the engine hands the plan generator: the board sampling of the OPTO22
// board cycle and the height calibration's camera-view mode.

#include "engine/inspection/plan/EnginePlanServices.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/paste/calibration/CCalPaste.h"

#include "support/engine/PublishedCalPaste.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(EnginePlanServices, BoardSamplingSwitchesTheBoardCyclesSampling)
{
    PlanInspectionUnit unit;
    EnginePlanServices engine(unit);
    // Works through the interface the generator sees, while the checks below ask the board cycle
    // directly.
    PlanBoardSampling& sampling = engine.Services().boardSampling;

    EXPECT_TRUE(sampling.SetSampleEveryN(3));
    EXPECT_TRUE(sampling.SetBoardSampling(true));
    std::vector<int> due;
    for (int board = 0; board < 6; ++board)
        due.push_back(board_sampling_due());
    // With every third board sampled, the first is due at once and then the fourth: boards 0 and 3
    // of the six.
    EXPECT_EQ(due, (std::vector<int>{1, 0, 0, 1, 0, 0}));

    EXPECT_TRUE(sampling.SetBoardSampling(false));
    // Switched off, sampling no longer skips boards, so a board is due although the count is still
    // 3.
    EXPECT_EQ(board_sampling_due(), 1);
    // The count belongs to the board cycle, not to this test's objects, so it is put back for
    // tests that follow.
    sampling.SetSampleEveryN(1);
}

TEST(EnginePlanServices, ARunningHeightCalibrationFixesTheCameraViewByItsMode)
{
    PlanInspectionUnit unit;
    EnginePlanServices engine(unit);
    PlanHeightCalibration& calibration = engine.Services().heightCalibration;
    EXPECT_EQ(calibration.FixedCameraViewMode(), std::nullopt); // no calibration object

    kyv::testing::PublishedCalPaste published;
    CCalPaste& heights = published.Calibration();
    heights.SetMode(2);
    EXPECT_EQ(calibration.FixedCameraViewMode(), std::nullopt); // not running
    heights.SetActive(true);
    EXPECT_EQ(calibration.FixedCameraViewMode(), 2);
    heights.SetMode(0);
    // Mode 0 is a real answer and must not be confused with an empty one.
    EXPECT_EQ(calibration.FixedCameraViewMode(), 0);
    heights.SetActive(false);
    EXPECT_EQ(calibration.FixedCameraViewMode(), std::nullopt);
}

} // namespace
