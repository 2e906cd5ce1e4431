// Eight clients edit the tables a board run reads (the alternative types,
// the known-bad panels, the total image save, the 2-D grid) through the
// interface objects while boards run through the inspection unit. Run under
// the thread sanitizer, every such table is changed under its owner's lock.

#include "BoardRunWorld.h"

#include "engine/cominterfaces/board/CIBoard.h"
#include "engine/cominterfaces/calibration/CICalibration.h"
#include "engine/cominterfaces/database/CIDatabase.h"
#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace boardrun;

// One client's edits, round after round, until the boards have run.
void EditUntilStopped(int client, const std::atomic<bool>& stop)
{
    CIDatabase database(nullptr, engine_interface_services());
    CIBoard board(nullptr, engine_interface_services());
    CICalibration calibration(nullptr, engine_interface_services());
    const std::string primary = "c0603_" + std::to_string(client % 2);
    std::vector<std::string> names;
    std::vector<std::int32_t> masks;
    bool skipped = false;
    for (int round = 0; !stop.load(); ++round)
    {
        switch (client % 4)
        {
        case 0:
            database.InsertPrimaryAlternativeType(primary);
            database.InsertAlternativeType(primary, "c0805", 3);
            database.GetSecondaryTypes(primary, &names, &masks);
            break;
        case 1:
            // Twice at once (clients 1 and 5), as the crash had it.
            database.DeletePrimaryAlternativeType("c0603_" + std::to_string(round % 2));
            database.GetListOfPrimaryTypes(&names);
            break;
        case 2:
            board.SkipPanel(round % 3, round % 2 == 0);
            board.SetPanelResults(round % 2 == 0 ? "X-" : "-X");
            board.IsPanelSkipped(1, &skipped);
            break;
        default:
            scan_context().entry.wantTotalSave = round % 2;
            calibration.ReloadCalibrationFile("data\\2d.cal");
            break;
        }
    }
}

TEST(BoardRun, EightClientsEditTheTablesTheRunReadsWhileBoardsRun)
{
    const std::unique_ptr<BoardWorld> world = MakePasteBoardWorld();
    ASSERT_TRUE(world);
    BoardEntryLinks links; // each panel's run asks whether it is known to be bad

    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int client = 0; client < 8; ++client)
        clients.emplace_back(EditUntilStopped, client, std::cref(stop));
    // The panels the clients mark bad are skipped or fail the board: only
    // that each board ends matters here.
    for (int boardRun = 0; boardRun < 3; ++boardRun)
        insp_pcb_immediate();
    stop = true;
    for (std::thread& client : clients)
        client.join();

    set_known_bad_panels_mode(0);
    init_all_known_bad_panels();
    scan_context().entry.wantTotalSave = 0;
    const auto held = lock_alternative_types();
    for (const AltTypeRecord& record : alternative_types().records)
        EXPECT_LE(record.count, kAltNamesPerRecord) << record.names[0];
}

} // namespace
