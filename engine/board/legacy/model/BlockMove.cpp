/*
 * Moves the table to a block by finding its record, converting its CAD position and adding the
 * board line's offset.
 */
#include "engine/board/legacy/model/BlockMove.h"

#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/TableMoveLink.h"

#include <algorithm>
#include <strings.h>

namespace
{

int FindBlock(int number, const std::string& name)
{
    // Keeps the search inside block_records whatever the count says.
    const int blocks = std::clamp(c_block, 0, kMaxBlocks);
    // The name takes precedence; the number is tried when no name matches, and the first match
    // wins.
    if (!name.empty())
        for (int i = 0; i < blocks; ++i)
            if (strncasecmp(block_records[i].name, name.c_str(), sizeof block_records[i].name) == 0)
                return i;
    for (int i = 0; i < blocks; ++i)
        if (block_records[i].number == number)
            return i;
    return -1;
}

} // namespace

int goto_block(int number, const std::string& name)
{
    const int block = FindBlock(number, name);
    // c_block is one past the last index, so a caller can tell a miss from a block.
    if (block < 0)
        return c_block;
    int x = 0;
    int y = 0;
    cad_to_machine(block_records[block].x, block_records[block].y, &x, &y);
    // The conversion gives hundredths of a micron, the board line's offset is
    // in microns.
    x /= 100;
    y /= 100;
    inspection_run_link().AddBoardOffset(&x, &y);
    table_move_link().MoveTo(x, y);
    return block;
}
