// What the engine hands the plan generator: the board sampling of the OPTO22
// board cycle.

#include "engine/inspection/plan/EnginePlanServices.h"
#include "engine/machineio/opto22/Opto22Functions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(EnginePlanServices, BoardSamplingSwitchesTheBoardCyclesSampling)
{
    PlanInspectionUnit unit;
    EnginePlanServices engine(unit);
    PlanBoardSampling& sampling = engine.Services().boardSampling;

    EXPECT_TRUE(sampling.SetSampleEveryN(3));
    EXPECT_TRUE(sampling.SetBoardSampling(true));
    std::vector<int> due;
    for (int board = 0; board < 6; ++board)
        due.push_back(board_sampling_due());
    EXPECT_EQ(due, (std::vector<int>{1, 0, 0, 1, 0, 0}));

    EXPECT_TRUE(sampling.SetBoardSampling(false));
    EXPECT_EQ(board_sampling_due(), 1);
    sampling.SetSampleEveryN(1);
}

} // namespace
