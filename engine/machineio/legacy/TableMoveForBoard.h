#pragma once
// The XY table as the board code's block-skip check moves it: through the
// older table layer's move and wait (board microns).

#include "engine/board/links/TableMoveLink.h"

class TableMoveForBoard final : public TableMoveLink
{
public:
    std::optional<int> MoveTo(int x, int y) override;
    std::optional<int> Wait() override;
};
