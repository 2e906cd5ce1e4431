// The block-skip check's table moves go through the older table layer to
// the simulated motion controller.

#include "StageFixture.h"

#include "engine/machineio/legacy/TableMoveForBoard.h"

namespace
{

using stage_test::StageTest;

using TableMoveForBoardTest = StageTest;

TEST_F(TableMoveForBoardTest, MovesTheTableToTheBoardPositionAndWaits)
{
    StartMei();
    ASSERT_EQ(set_xy_origin(0, 0), 0);
    TableMoveForBoard table;
    EXPECT_EQ(table.MoveTo(12000, 34000), std::optional<int>(0));
    EXPECT_EQ(table.Wait(), std::optional<int>(0));
    int x = 0;
    int y = 0;
    ASSERT_EQ(xy_location(&x, &y), 0);
    EXPECT_EQ(x, 12000);
    EXPECT_EQ(y, 34000);
}

TEST_F(TableMoveForBoardTest, ARefusedMoveGivesTheLayersCode)
{
    // No board origin yet: the layer refuses every board move.
    TableMoveForBoard table;
    EXPECT_EQ(table.MoveTo(0, 0), std::optional<int>(-1));
}

} // namespace
