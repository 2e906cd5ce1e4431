#pragma once
// What the board, inspect-all and repeatability requests need of other
// subsystems, which the engine program answers (BoardRequestsForEngine): the
// repeatability study, the older code's switches that an inspect-all run
// turns (fiducial location, database editor, results dump, offset report)
// and the lists of the inspect-all run that ended. Where no engine program
// installs them (the interface's own tests), each default leaves its feature
// off and says so in the log, and the lists are read from the results store.

#include "engine/frame/control/InspectAllResults.h"
#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct BoardRequestLinks
{
    virtual ~BoardRequestLinks() = default;

    // The interactive repeatability test for `iterations` runs.
    virtual void RunRRTest(int iterations);
    // The repeatability study under each group of settings in the script.
    virtual void RRStudyFromFiles(const std::string& scriptFile);

    // The switch the older fiducial location tests (off for an inspect-all
    // run: no fiducial is located).
    virtual void SetFiducialLocation(bool on);
    // The flag the older code answers "in the database editor" from.
    virtual void SetDatabaseEditor(bool on);
    // The inspection-unit-run switch of the offset report; none without the
    // engine program.
    virtual std::optional<bool> OffsetReportUnitRun();
    // The switch that dumps each result record while the board is inspected.
    virtual void SetResultsDump(bool on);
    // The lists of the board that ended (an inspect-all run's, read after
    // its end): appended to `lists`.
    virtual void InspectAllLists(InspectAllResults& lists);
};

BoardRequestLinks& board_request_links();
LinkInstallation<BoardRequestLinks> install_board_request_links(BoardRequestLinks& links);
