#pragma once
// The inspection unit as the older board code uses it: whether it is
// initialised, its loaded board, its result preparation and its panel runs.
// The engine installs the unit here; with nothing installed there is no
// unit (asked with Find()).

#include "engine/frame/links/LinkSlot.h"
#include "engine/inspection/unit/RunOutcome.h"

#include <optional>

class BoardInfo;

struct BoardUnitLink
{
    virtual ~BoardUnitLink() = default;
    // The unit exists (an installed link may stand for a unit not built yet).
    virtual bool Present() const { return true; }
    virtual bool IsInitialised() const = 0;
    // The loaded board; null without one.
    virtual BoardInfo* Board() = 0;
    virtual void PrepareResults() = 0;
    // Runs the panel (mode 1, or 0 while a soft stop is pending): how the
    // run ended, NotRun without a unit.
    virtual kyv::inspection::RunOutcome InspectBoard(int panel, int mode) = 0;
    // Ends a run in progress from another thread (acquisition included).
    virtual void AbortRun() {}
    // The run with a PAS plan generator; none while no PAS plan generator
    // can be built.
    virtual std::optional<kyv::inspection::RunOutcome> InspectWithPasGenerator(int panel,
                                                                               int mode) = 0;
};

LinkSlot<BoardUnitLink>& board_unit_slot();
LinkInstallation<BoardUnitLink> install_board_unit_link(BoardUnitLink& link);
