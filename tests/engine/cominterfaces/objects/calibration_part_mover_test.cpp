// The calibration object's part mover through the engine object: the
// current row's box moved one row shift distance in the asked direction,
// the distance doubled and halved within its limits, and no wait for a key
// when the program has no views.

#include "EngineWithConsole.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/cadshift/CadShift.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Named apart: the test files are compiled together.
namespace calibration_part_mover_test
{
namespace
{

// One row of a program without views made the current component.
class PartMover : public object_tests::EngineWithConsole
{
protected:
    PartMover()
    {
        savedRows_ = row_table;
        savedRowCount_ = c_row;
        savedViewCount_ = c_view;
        row_table = rows_.data();
        c_row = static_cast<int>(rows_.size());
        c_view = 0;
        rows_[1].box[0] = 1000;
        rows_[1].box[1] = 2000;
        rows_[1].box[2] = 1100;
        rows_[1].box[3] = 2100;
        std::strcpy(rows_[1].name, "MOVED");
        scan_context().road.component.row = 1;
        scan_context().road.component.name = "MOVED";
        set_row_shift_distance(100);
    }
    ~PartMover() override
    {
        set_row_shift_distance(100);
        report_cad_shift();
        scan_context().road.component.row = 0;
        scan_context().road.component.name.clear();
        row_table = savedRows_;
        c_row = savedRowCount_;
        c_view = savedViewCount_;
    }

    std::array<int, 4> Box() const
    {
        const RowRecord& row = rows_[1];
        return {row.box[0], row.box[1], row.box[2], row.box[3]};
    }

    // The distance's one-second notice passes at once.
    kyv::timing::TestClock clock_;
    kyv::timing::ScopedClock scopedClock_{clock_};
    std::array<RowRecord, 3> rows_{};
    RowRecord* savedRows_ = nullptr;
    int savedRowCount_ = 0;
    int savedViewCount_ = 0;
};

TEST_F(PartMover, EachDirectionMovesTheCurrentRowOneShiftDistance)
{
    ASSERT_EQ(object_.PartMover(0), S_OK);
    ASSERT_EQ(object_.PartMover(0), S_OK);
    EXPECT_EQ(Box(), (std::array<int, 4>{1000, 1800, 1100, 1900}));
    ASSERT_EQ(object_.IncreaseDecreaseShiftAmount(0), S_OK);
    EXPECT_EQ(get_row_shift_step(), 200);
    ASSERT_EQ(object_.PartMover(3), S_OK);
    EXPECT_EQ(Box(), (std::array<int, 4>{1200, 1800, 1300, 1900}));
    ASSERT_EQ(object_.PartMover(1), S_OK);
    ASSERT_EQ(object_.PartMover(2), S_OK);
    EXPECT_EQ(Box(), (std::array<int, 4>{1000, 2000, 1100, 2100}));
    // Other directions move nothing; the neighbouring rows stay.
    ASSERT_EQ(object_.PartMover(4), S_OK);
    ASSERT_EQ(object_.PartMover(-1), S_OK);
    EXPECT_EQ(Box(), (std::array<int, 4>{1000, 2000, 1100, 2100}));
    EXPECT_EQ(rows_[0].box[1], 0);
    EXPECT_EQ(rows_[2].box[1], 0);
    // Without views each move says so and returns without waiting for a key.
    EXPECT_EQ(console_->Count("CAD Error: No Views in Program !!"), 5);
}

TEST_F(PartMover, ShiftAmountDoublesAndHalvesWithinItsLimits)
{
    struct Case
    {
        int option;
        int times;
        int distance;
    };
    const Case cases[] = {{0, 1, 200}, {0, 5, 1000}, {1, 1, 500}, {1, 10, 25},
                          {2, 1, 25},  {-1, 1, 25},  {0, 1, 50}};
    for (const Case& c : cases)
    {
        for (int i = 0; i < c.times; ++i)
            ASSERT_EQ(object_.IncreaseDecreaseShiftAmount(c.option), S_OK);
        EXPECT_EQ(get_row_shift_step(), c.distance) << c.option << " x" << c.times;
    }
}

} // namespace
} // namespace calibration_part_mover_test
