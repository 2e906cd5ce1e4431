#pragma once
// What the block-skip check needs of the XY table (machine I/O): a move to a
// table position (microns, board offset included) and the wait for it. Until
// the machine I/O installs its link the table cannot be moved: every answer
// is empty and the check measures nothing. A status is the table layer's own.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct TableMoveLink
{
    virtual ~TableMoveLink() = default;
    virtual std::optional<int> MoveTo(int /*x*/, int /*y*/) { return std::nullopt; }
    virtual std::optional<int> Wait() { return std::nullopt; }
};

TableMoveLink& table_move_link();
LinkInstallation<TableMoveLink> install_table_move_link(TableMoveLink& link);
