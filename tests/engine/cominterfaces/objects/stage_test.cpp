// The stage object through the engine object on the dummy table: jog, moves
// to a table point, accelerations and homing.

#include "support/engine/InProcessEngine.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/PasteScales.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace
{

// Moves the dummy table through the engine object and reads its position back, since the result
// code alone does not tell whether it moved: an unknown direction returns S_OK, a point outside
// the travel E_INVALIDARG, and in both cases the position must stay. Each read gathers the
// physical and logical coordinates into one value. Homing runs as an asynchronous request, so that
// test waits for the request to end before it looks at the home state.
struct Coordinates
{
    int physicalX = 0, physicalY = 0, logicalX = 0, logicalY = 0;
};

class Stage : public ::testing::Test
{
protected:
    Stage() { TheControl()->SystemState().SetState(kStateWaitingForBoard, 0); }

    Coordinates Get()
    {
        Coordinates c;
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(object_.GetXYCoordinates(&c.physicalX, &c.physicalY, &c.logicalX, &c.logicalY),
                  S_OK);
        return c;
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

TEST_F(Stage, MoveStepsTheTableByDisplayPixelsInMicrons)
{
    ASSERT_EQ(object_.MoveToRealPoint(50000, 60000), S_OK);
    const Coordinates start = Get();
    EXPECT_EQ(start.physicalX, 50000);
    EXPECT_EQ(start.physicalY, 60000);

    int xMove = 0, yMove = 0;
    ASSERT_EQ(object_.Move(kyvE, kyvLarge, kyvAlwaysMoveStage, &xMove, &yMove), S_OK);
    EXPECT_EQ(xMove, 1000);
    EXPECT_EQ(yMove, 0);
    // The step comes back in display pixels but the table moves in microns, so the expected
    // distance is worked out from the current scales and rounded to a whole micron.
    const int micronsX = static_cast<int>(std::lround(older_paste_scales().PixelsToMicronsX(1000)));
    EXPECT_EQ(Get().physicalX, start.physicalX + micronsX);

    // South on the display is down the table's y axis.
    ASSERT_EQ(object_.Move(kyvSW, kyvSmall, kyvAlwaysMoveStage, &xMove, &yMove), S_OK);
    EXPECT_EQ(xMove, -10);
    EXPECT_EQ(yMove, 10);
    // The first move had no y part, so the starting y is still the right reference.
    EXPECT_LT(Get().physicalY, start.physicalY);

    // Outside the interface's lists: nothing moves.
    xMove = yMove = 0;
    const Coordinates before = Get();
    ASSERT_EQ(
        object_.Move(static_cast<::Direction>(8), kyvLarge, kyvAlwaysMoveStage, &xMove, &yMove),
        S_OK);
    EXPECT_EQ(xMove, 0);
    EXPECT_EQ(Get().physicalX, before.physicalX);
}

TEST_F(Stage, APointOutsideTheTravelIsRefusedAndNothingMoves)
{
    ASSERT_EQ(xy_home(), 0); // the software limits hold on a homed table
    set_xy_limits(0, 300000, -20000, 200000);
    // This point lies exactly on two limits and is accepted, so the limits themselves belong to
    // the travel.
    ASSERT_EQ(object_.MoveToRealPoint(300000, -20000), S_OK);
    // Each point is one unit beyond a single limit, with the other coordinate in range, so each
    // limit is tested alone.
    for (const auto& [x, y] :
         {std::pair{300001, 0}, std::pair{-1, 0}, std::pair{0, 200001}, std::pair{0, -20001}})
    {
        EXPECT_EQ(object_.MoveToRealPoint(x, y), E_INVALIDARG) << x << ", " << y;
        EXPECT_EQ(Get().physicalX, 300000);
        EXPECT_EQ(Get().physicalY, -20000);
    }
    // Opens the limits to the full int range again, as the fixture does not reset them.
    set_xy_limits(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
}

TEST_F(Stage, AccelerationsThatAreNotAboveZeroAreRefused)
{
    ASSERT_EQ(object_.SetAccelerations(2.5, 1.25), S_OK);
    double x = 0, y = 0;
    ASSERT_EQ(object_.GetAccelerations(&x, &y), S_OK);
    EXPECT_EQ(x, 2.5);
    EXPECT_EQ(y, 1.25);
    // Being above zero is not enough: 1e-9 and 1e300 are refused as well, as are infinity and NaN.
    for (const double bad :
         {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e-9, 1e300})
    {
        SCOPED_TRACE(bad);
        // One bad axis rejects the pair: the valid 1.0 beside it must not replace the stored 2.5
        // or 1.25.
        ASSERT_EQ(object_.SetAccelerations(bad, 1.0), S_OK);
        ASSERT_EQ(object_.SetAccelerations(1.0, bad), S_OK);
        ASSERT_EQ(object_.GetAccelerations(&x, &y), S_OK);
        EXPECT_EQ(x, 2.5);
        EXPECT_EQ(y, 1.25);
    }
}

TEST_F(Stage, HomeEndsItsRequestWithTheTableHomed)
{
    // Starts from a table that is not homed, so the homed state at the end must come from Home().
    set_xy_home_status(-1);
    VARIANT_BOOL homed = VARIANT_TRUE;
    ASSERT_EQ(object_.GetXYTableHome(&homed), S_OK);
    EXPECT_EQ(homed, VARIANT_FALSE);
    const std::size_t before = engine_.Events().size();
    ASSERT_EQ(object_.Home(), S_OK);
    // Polls for at most 2000 times 10 ms, about 20 seconds, so a request that hangs fails the test
    // instead of blocking it.
    for (int i = 0; i < 2000 && TheControl()->IsAsynchRequestRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(engine_.WaitForEvents(before + 1));
    bool ended = false;
    for (const std::string& event : engine_.Events())
        ended = ended || event.rfind("AsynchRequest ", 0) == 0;
    EXPECT_TRUE(ended);
    ASSERT_EQ(object_.GetXYTableHome(&homed), S_OK);
    EXPECT_EQ(homed, VARIANT_TRUE);
}

} // namespace
