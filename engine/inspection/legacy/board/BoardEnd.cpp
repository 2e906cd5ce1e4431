// The start and end of a board's scan: the scan's preparation and result
// header, the close of the board (results, events, skip file, late
// classifier build), the recovery after an emergency stop and the image
// saving after a view.

#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/links/ClassifierLink.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/links/FiducialRunLink.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "engine/machineio/status/ProcessStates.h"

#include <cstdio>
#include <string>

namespace
{

constexpr const char* kEnd = "end_moves";

void Stamp(const char* label)
{
    timestamp_event(label, 0);
}

// The second remainder brings a negative file number into range: in a history of 10 boards, -3
// stays -3 after the first remainder and ends as 7.
int HistoryIndex(int fileNumber)
{
    return ((fileNumber % kErrorHistoryBoards) + kErrorHistoryBoards) % kErrorHistoryBoards;
}

// The first letter of the machine name chooses the column titles; an empty name gets the default
// ones.
void PrintResultHeader()
{
    const char* machine = older_config().machineName;
    ConsolePrintf("%s Inspection + Measurement Results\n\n", machine);
    switch (machine[0])
    {
    case 'F':
        ConsolePrintf(
            "RefDes: Stencil,       Part No.  Area, X Offset, Y Offset, Height,  Volume\n");
        break;
    case 'H':
        ConsolePrintf(
            "RefDes: Drill,         Part No.  Area, X Offset, Y Offset, Ovality, Diameter\n");
        break;
    default:
        ConsolePrintf("RefDes: Feeder,    Part No.  Missing, Left, Right, Hor Skew\n");
        break;
    }
}

} // namespace

// Recovers the table after an emergency stop: wait, reinitialise, move to fiducial 1, then mark
// the scan with aborted = 2. The result is 1 on both branches.
int emergency_abort()
{
    ViewRoadLink& road = view_road_link();
    ConsolePrintf("\nAborted, Re-Initialising and waiting\a\n");
    // This mode gives five seconds, a dot for each, before the table is reinitialised; the other
    // goes through the interruptible wait check first and then sleeps one second.
    if (older_config().mmsMode != 0)
    {
        ConsolePrintf("Please Turn AC Power ON (GREEN switch) and strike any key\n");
        ConsolePrintf("OK, Reinitialising Motors, Wait 5 seconds\n\n");
        ConsolePrintf("Be Sure to remove and RE-INSPECT the board !\n\n");
        for (int i = 0; i < 5; ++i)
        {
            ConsolePrintf(".");
            road.SleepSeconds(1);
        }
        ConsolePrintf("\nPerforming XYtable recovery\n");
    }
    else
    {
        check_wait_interrupted();
        ConsolePrintf("\nPerforming XYtable recovery after Alarm Check\n");
        road.SleepSeconds(1);
    }
    xy_reinit(0);
    road.SleepSeconds(1);
    ConsolePrintf("\nNow moving to Fiducial 1\n");
    scan_fiducials().GotoFid(1);
    // Value 2 differs from the 1 of a host stop: end_moves skips its table move and its results
    // for 2 alone. prepare_moves sets it back to 0.
    scan_context().scan.aborted = 2;
    return 1;
}

int check_emergency_abort()
{
    check_wait_interrupted(); // a kill leaves by the wait outcome; a stop waits for the loop
    SCAN_LOG("check_emergency_abort", "returning 0)");
    return 0;
}

// Raises event 16 for each finished board, then one of two: 32 when the bad count is below 1, else
// 64.
void SendInspectionFinishedEvents()
{
    ScanResultsLink& results = scan_results_link();
    results.EventHasOccurred(16);
    const int bad = results.BadCount();
    SCAN_LOG("SendInspectionFinishedEvents", "%s", bad < 1 ? "BoardPass" : "BoardFail");
    results.EventHasOccurred(bad < 1 ? 32 : 64);
}

// Closes a board in a fixed order: table move, flags, results, events, skip file, then the
// classifier build. It returns 0 even when the emergency recovery ran on the way.
int end_moves(int view)
{
    ScanContext& c = scan_context();
    ScanFlags& scan = c.scan;
    ViewRoadLink& road = view_road_link();
    const int permission = older_config().jointClassifierPermission;

    SCAN_LOG(kEnd,
             "view = %d, rowz = %d, aborted = %d, cur_row = %d, last_error_saved = %d, "
             "file_number = %d, jmvc_training_permission = %d",
             view, scan.rowz, scan.aborted.load(), scan.currentRow, scan.lastErrorSaved,
             scan.fileNumber, permission);
    Stamp("end_moves() B4 clear_secondary_application()");
    road.ClearSecondaryApplication();
    Stamp("end_moves() After clear_secondary_application()");
    SCAN_LOG(kEnd, "in end moves: cur_row = %d", scan.currentRow);
    scan.rowz = 0;

    Stamp("end_moves() B4 Chunk of code");
    // After an abort of 1 the table still goes to the first fiducial; after the recovery's 2 it
    // stays where the recovery left it.
    if (scan.aborted.load() != 2)
    {
        scan_fiducials().GotoFirstFiducial();
        road.SetNavigationView(0);
    }
    check_emergency_abort();
    scan.resultHeader = 0;
    scan.inInspect = 0;
    scan.fast = 0;
    road.ReadMultipartBarcodeLabel(0);
    // The slot is the file number modulo the history length, so a board overwrites the one
    // kErrorHistoryBoards before it. The value is narrowed to one byte.
    scan.errorsSavedHistory[static_cast<size_t>(HistoryIndex(scan.fileNumber))] =
        static_cast<unsigned char>(scan.lastErrorSaved);
    SCAN_LOG(kEnd, "About to draw_results() for %d rows", scan.rowz);
    Stamp("end_moves() After Chunk of code");

    Stamp("end_moves() B4 draw_results");
    // A scan aborted with 1 still gets its results drawn; the value 2 or a unit path abort
    // suppresses them.
    if (scan.aborted.load() != 2 && c.panels.unitPathAbort == 0)
    {
        ConsolePrintf("+++About to write Results\n");
        scan_results_link().DrawResults(view);
    }
    Stamp("end_moves() After draw_results");

    Stamp("end_moves() B4 Another Chunk");
    // While opto_runningonauto() is nonzero the finished events are not raised from here.
    if (opto_runningonauto() == 0)
        SendInspectionFinishedEvents();
    scan.scanStarted = 0;
    check_emergency_abort();
    // Puts back what corr_save_flags stored in prepare_moves, so the two calls must stay paired.
    corr_restore_flags();
    // -3 means the emergency stop is on. The recovery sets aborted to 2 only now, after the
    // results were drawn, and the rest of the close still runs.
    if (wait_xytable() == -3)
    {
        SCAN_LOG(kEnd, "e-stop on");
        emergency_abort();
    }
    road.WriteSkipFile();
    ip_select_image_buffer(0);
    SCAN_LOG(kEnd, "Exiting end_moves");
    road.CloseAltLog();
    Stamp("end_moves() After Another Chunk");

    // The build comes last, so the results, the events and the skip file do not wait for it.
    if (permission != 0)
    {
        SCAN_LOG(kEnd, "about to late_joint_mvc_build");
        classifier_link().BuildJointModelsLate();
        SCAN_LOG(kEnd, "joint MVC call for late_joint_mvc_build finished");
    }
    return 0;
}

// Brings the scan state back to that of a fresh board and returns cmd unchanged. The flags raised
// here (inInspect, scanStarted, resultHeader) are lowered again by end_moves, so each call needs
// its end_moves.
int prepare_moves(int cmd)
{
    ScanContext& c = scan_context();
    ScanFlags& scan = c.scan;
    set_status_machine_in_use();
    set_primary_application_lighting();
    wait_board_carrier_tight();
    scan_results_link().ClearResultBuffer();
    classifier_link().SetPadPairValues(0, 0);

    // A 2 left by an earlier recovery would make end_moves skip this board's table move and
    // results.
    scan.aborted = 0;
    scan.inInspect = 1;
    scan.scanStarted = 1;
    scan.currentRow = 0;
    scan.failedComponents = 0;
    view_road_link().ClearSavedImagelets();

    PrintResultHeader();
    scan.resultHeader = 1;
    // fast was chosen at the board's entry by SetFastFlag; at 2 and above the graphics are not
    // reset.
    if (scan.fast < 2)
        ip_reset_graphics();
    corr_reset_mode();
    // Saved after the mode reset, so that the flags end_moves restores are those the scan started
    // with.
    corr_save_flags();

    // A board without a barcode prints nine blanks in its column; a line longer than 199
    // characters is cut.
    char line[200];
    std::snprintf(line, sizeof line, "!\nBoard %9s %12s %s %3d\n",
                  scan_results_link().CurrentBarcode().value_or("").c_str(), get_board_name(),
                  file_date_stamp(), scan.fileNumber);
    scan_results_link().SetResultHeader(line);
    ConsolePrintf("\n");
    SCAN_LOG("prepare_moves", "returning cmd = %d", cmd);
    return cmd;
}

void save_if_required(int view)
{
    if (error_image_settings().saveMode <= 1)
        return;
    const std::optional<int> space = fiducial_run_link().DiskSpaceAvailable();
    // Unknown disk space counts as no room, and 8 is still too little: the images are saved from 9
    // up.
    if (space.has_value() && *space > 8)
        view_road_link().SaveAllRowImages(view);
}
