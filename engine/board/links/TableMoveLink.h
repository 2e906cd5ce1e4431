#pragma once
// What the board code needs of the XY table (machine I/O): a move to a
// table position (microns, board offset included) and the wait for it for
// the block-skip check; homing and the board's XY origin for the board load.
// Until the machine I/O installs its link the table cannot be moved or
// homed: every answer is empty and the callers measure nothing. A status is
// the table layer's own.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct TableMoveLink
{
    virtual ~TableMoveLink() = default;
    virtual std::optional<int> MoveTo(int /*x*/, int /*y*/) { return std::nullopt; }
    virtual std::optional<int> Wait() { return std::nullopt; }
    // Homes the table (without visiting fiducial 1); homeResult receives the
    // last result of the home move. 0, or negative when the table did not
    // home.
    virtual std::optional<int> GoHome(int* /*homeResult*/) { return std::nullopt; }
    // The board's origin on the table (microns), and the third value of its
    // home record (-1: none given).
    virtual std::optional<int> SetOrigin(int /*x*/, int /*y*/) { return std::nullopt; }
    virtual std::optional<int> SetOriginThird(int /*value*/) { return std::nullopt; }
};

TableMoveLink& table_move_link();
LinkInstallation<TableMoveLink> install_table_move_link(TableMoveLink& link);
