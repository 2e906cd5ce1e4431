// goto_block: a block found by name (case-insensitive) or number, its CAD
// position made a table position in microns with the board line's offset.

#include "GeometryFixture.h"

#include "engine/board/legacy/model/BlockMove.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/TableMoveLink.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using geometry_test::GeometryTest;

// Takes the place of the table: each target is kept in call order and answered with 0, so a test
// can compare the whole path as one list.
struct RecordingTable : TableMoveLink
{
    std::optional<int> MoveTo(int x, int y) override
    {
        moves.push_back({x, y});
        return 0;
    }
    std::vector<std::array<int, 2>> moves;
};

// Shifts the position in place by a different amount on each axis, so mixed-up axes would show in
// the recorded moves.
struct BackLine : InspectionRunLink
{
    std::optional<int> AddBoardOffset(int* x, int* y) override
    {
        *x += 300000;
        *y += 500;
        return 0;
    }
};

class BlockMove : public GeometryTest
{
protected:
    // The block table is global, so its records and count are copied here before being
    // overwritten, and the destructor puts both back.
    BlockMove()
    {
        std::copy(std::begin(block_records), std::end(block_records), std::begin(saved_));
        savedCount_ = c_block;
        block_records[0] = {1000, 2000, 0, 1, "Left"};
        block_records[1] = {61000, 2000, 0, 2, "Right"};
        c_block = 2;
    }
    ~BlockMove() override
    {
        std::copy(std::begin(saved_), std::end(saved_), std::begin(block_records));
        c_block = savedCount_;
    }

    RecordingTable table;
    BackLine line;
    LinkInstallation<TableMoveLink> tableInstalled_ = install_table_move_link(table);
    LinkInstallation<InspectionRunLink> lineInstalled_ = install_inspection_run_link(line);

private:
    BlockRecord saved_[kMaxBlocks] = {};
    int savedCount_ = 0;
};

TEST_F(BlockMove, ABlockIsFoundByNameThenNumberAndVisitedOnItsLine)
{
    // The result is the index in block_records, not the block's number: Right has number 2 but
    // index 1. Its x of 61000 plus the line's 300000 gives the 361000 expected below.
    EXPECT_EQ(goto_block(1, "RIGHT"), 1); // the name before the number
    EXPECT_EQ(goto_block(1, ""), 0);
    EXPECT_EQ(goto_block(7, "none"), 2); // none: c_block, nothing moves
    EXPECT_EQ(table.moves, (std::vector<std::array<int, 2>>{{361000, 2500}, {301000, 2500}}));
}

} // namespace
