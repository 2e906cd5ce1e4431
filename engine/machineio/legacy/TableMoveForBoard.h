#pragma once
// The XY table as the board code moves it: the block-skip check's moves and
// waits (board microns), the board load's homing and board origin, through
// the older table layer.

#include "engine/board/links/TableMoveLink.h"

class TableMoveForBoard final : public TableMoveLink
{
public:
    std::optional<int> MoveTo(int x, int y) override;
    std::optional<int> Wait() override;
    std::optional<int> GoHome(int* homeResult) override;
    std::optional<int> SetOrigin(int x, int y) override;
    std::optional<int> SetOriginThird(int value) override;
};
