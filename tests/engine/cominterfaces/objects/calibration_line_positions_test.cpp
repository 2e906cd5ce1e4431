// The calibration object's dual-line positions through the engine object:
// a display point on the picture becomes the line's fiducial 1 on the table;
// other lines and points off the picture change nothing. The visit of the
// back line offsets the board by the distance between the lines, the front
// line's takes the offset off.

#include "support/engine/InProcessEngine.h"

#include "engine/cominterfaces/stage/DisplayToTable.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyLinePositions.h"

#include <gtest/gtest.h>

// Named apart: the test files are compiled together.
namespace calibration_line_positions_test
{
namespace
{

class LinePositions : public ::testing::Test
{
protected:
    LinePositions()
    {
        Forget();
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    }
    ~LinePositions() override
    {
        Forget();
        board_line_offset().x = 0;
        board_line_offset().y = 0;
    }
    static void Forget()
    {
        ::LinePositions& lines = xy_line_positions();
        lines.x[0] = lines.x[1] = lines.y[0] = lines.y[1] = 0;
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

TEST_F(LinePositions, DisplayPointBecomesTheLinesFiducialOnTheTable)
{
    const CBaseDisplay* display = TheGlobalInfo()->GetDisplay();
    ASSERT_NE(display, nullptr);
    const int x = display->Width() / 4;
    const int y = display->Height() / 4;
    const kyv::cominterfaces::TablePoint expected =
        kyv::cominterfaces::DisplayPointToTable(*display, x, y);
    ASSERT_EQ(object_.SetLinePosition(2, x, y), S_OK);
    const ::LinePositions& lines = xy_line_positions();
    EXPECT_EQ(lines.x[1], expected.x);
    EXPECT_EQ(lines.y[1], expected.y);
    EXPECT_EQ(lines.x[0], 0);

    struct Case
    {
        int line, x, y;
    };
    const Case ignored[] = {{0, x, y}, {3, x, y}, {1, -5, y}, {1, x, 1 << 30}, {1, 1 << 30, 0}};
    for (const Case& c : ignored)
    {
        ASSERT_EQ(object_.SetLinePosition(c.line, c.x, c.y), S_OK);
        EXPECT_EQ(lines.x[0], 0) << c.line << " " << c.x << " " << c.y;
        EXPECT_EQ(lines.y[0], 0);
        EXPECT_EQ(lines.x[1], expected.x);
    }
    // A line that is neither visits nothing.
    EXPECT_EQ(object_.TestLinePositions(0), S_OK);
}

TEST_F(LinePositions, VisitingALineOffsetsTheBoardByTheLinesDistance)
{
    ::LinePositions& lines = xy_line_positions();
    lines.x[0] = 1000;
    lines.y[0] = 2000;
    lines.x[1] = 1300;
    lines.y[1] = 2500;
    const BoardLineOffset& offset = board_line_offset();
    ASSERT_EQ(object_.TestLinePositions(2), S_OK);
    EXPECT_EQ(offset.x.load(), 300);
    EXPECT_EQ(offset.y.load(), 500);
    ASSERT_EQ(object_.TestLinePositions(1), S_OK);
    EXPECT_EQ(offset.x.load(), 0) << "the front line is the board's own place";
    EXPECT_EQ(offset.y.load(), 0);
    ASSERT_EQ(object_.TestLinePositions(2), S_OK);
    for (const int line : {0, 3, -1})
        ASSERT_EQ(object_.TestLinePositions(line), S_OK);
    EXPECT_EQ(offset.x.load(), 300) << "other lines visit nothing";
}

} // namespace
} // namespace calibration_line_positions_test
