/*
 * Takes one board from its checks to its scan result. RunBoardEntry is the common path of both
 * variants, with EntryMode choosing their differences: it can refuse the board at the barcode
 * checks, the two-sided check, a pass-through request or the fiducials of a fixed pair, and
 * otherwise scans through ScanWithRetries. The steps share the scan context's entry state, which
 * carries the side, the lane's file and the image countdown from board to board. The order
 * matters: barcode data is placed before it is checked, and the CAD file is chosen before the
 * fiducials are located.
 */
#include "engine/inspection/legacy/board/BoardEntry.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/board/links/CadPairLink.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/links/FiducialRunLink.h"

#include "engine/board/legacy/geometry/FiducialModelLog.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/results/ResultsSummary.h"

#include <cassert>
#include <cstdio>
#include <string>

namespace
{

constexpr const char* kEntry = "inspect_board_with_fiducials";

// The differences of the off-line station's variant.
struct EntryMode
{
    bool stamps;     // timestamps around the steps and the trace file
    bool keepAccept; // keep the barcode-accepted flag
    bool cameraFids; // locate with the camera, else the logged fiducial model
};

// Stamps the time when built and again when destroyed, so a step is bracketed even if it leaves by
// an early return. The blocks around the steps set where the second stamp falls. Only the pointer
// to the step's name is kept, so pass a literal.
class StepStamp
{
public:
    StepStamp(bool on, const char* step) : on_(on), step_(step) { Stamp("b4"); }
    ~StepStamp() { Stamp("After"); }
    StepStamp(const StepStamp&) = delete;
    StepStamp& operator=(const StepStamp&) = delete;

private:
    void Stamp(const char* when) const
    {
        if (!on_)
            return;
        char label[kTimestampLabelSize * 2];
        std::snprintf(label, sizeof label, "%s() %s %s()", kEntry, when, step_);
        timestamp_event(label, 0);
    }
    bool on_;
    const char* step_;
};

// -1.0 is the one failure value the callers test; the model log's -1 is turned into it and its
// other answers into 0.0.
double LocateFiducials(const EntryMode& mode)
{
    if (mode.cameraFids)
        return scan_fiducials().Halvaro2Fids();
    return load_fid_model_log(0) == -1 ? -1.0 : 0.0;
}

// No answer counts as no abort. Only bit 0 matters: 2 lets the board go on, 3 aborts it.
bool Aborts(std::optional<int> answer)
{
    return (answer.value_or(0) & 1) != 0;
}

std::string CurrentBarcode()
{
    return scan_results_link().CurrentBarcode().value_or("");
}

// Step 4: the barcode, MES and host checks; false refuses the board.
bool BarcodeChecksPass(const EntryMode& mode)
{
    ScanContext& c = scan_context();
    ScanResultsLink& results = scan_results_link();
    // Cleared before the checks and set only once the barcode events have let the board pass, so a
    // board they refuse leaves it 0. The off-line variant does not touch it.
    if (mode.keepAccept)
        c.entry.barcodeAccepted = 0;
    c.entry.badBarcode = 0;
    // When event 512 aborts, CallBarcodeEvent is not reached. Of the refusals in this function,
    // this is the one that raises badBarcode and marks the board bad.
    if (Aborts(results.EventHasOccurred(512)) || (CallBarcodeEvent() & 1) != 0)
    {
        c.entry.badBarcode = 1;
        results.MarkBoardBad();
        SCAN_LOG(kEntry, "Bad barcode: Aborting inspection");
        return false;
    }
    if (mode.keepAccept)
        c.entry.barcodeAccepted = 1;
    if (results.CheckAutoplimbBarcodes() == -1)
    {
        SCAN_LOG(kEntry, "Aborting inspection - autoplimb barcode problem");
        return false;
    }
    // The host is asked only when the setting is on; its answer 0 refuses the board.
    if (older_config().hostLinkBoardValid != 0 && results.ValidateBoard(0) == 0)
    {
        SCAN_LOG(kEntry, "Aborting inspection - morvath barcode problem");
        return false;
    }
    // The CAD file is switched only after event 4 has let the board pass.
    if (Aborts(results.EventHasOccurred(4)) || cad_pair_link().SwitchPlxFileBasedOnBarcodes() == -1)
    {
        SCAN_LOG(kEntry, "Aborting inspection");
        return false;
    }
    return true;
}

// Step 6: the sides of a fixed top/bottom pair; false refuses the board.
bool TwoSidedBoardReady()
{
    ScanContext& c = scan_context();
    CadPairLink& pair = cad_pair_link();
    // Under a soft stop, or without a fixed pair, the board passes and neither the side nor the
    // stored barcodes change.
    if (soft_stop_requested() != 0 || !pair.CanSwitchFileInFixedSequence())
        return true;
    auto& slots = c.entry.topsideBarcodes;
    // Each side keeps its last barcode. Board A at side 1 fills slot 1 and flips the side to 0; A
    // again fills slot 0 and matches. If B comes instead, it is refused and the side stays 0, so
    // the next board is compared with A again.
    slots[static_cast<size_t>(c.entry.topside & 1)] = CurrentBarcode();
    if (c.entry.topside == 0 && slots[0] != slots[1])
    {
        SCAN_LOG(kEntry, "topside barcodes differ: <%s> <%s>", slots[0].c_str(), slots[1].c_str());
        char line[400];
        std::snprintf(line, sizeof line, "!B Bottomside of %s Not Inspected\n", slots[1].c_str());
        append_errors_log(line);
        std::snprintf(line, sizeof line,
                      "ERROR: Bottom side of %s not inspected.  Scan the Correct board\n",
                      slots[1].c_str());
        ask_operator(line, CEngineMessagePipe::kTypeOK, CEngineMessagePipe::kStyleCritical,
                     CEngineMessagePipe::kNoIcon);
        return false;
    }
    // The load is given the side before the flip, so these two steps must keep their order.
    pair.GetAndLoadOtherCadFileOfPair(c.entry.topside);
    c.entry.topside ^= 1;
    return true;
}

void SwitchDualLaneFile()
{
    CadPairLink& pair = cad_pair_link();
    if (!pair.CanSwitchFileOnDualLane())
        return;
    const int lane = pair.CurrentLane();
    BoardEntryState& entry = scan_context().entry;
    // The last lane is remembered across boards, so a run of boards on one lane loads the file
    // once.
    if (lane != entry.lastDualLaneFile)
    {
        pair.GetAndLoadOtherCadFileOfPair(lane);
        entry.lastDualLaneFile = lane;
    }
}

// Scans at most twice. With fiducials found, a scan that ends in -3 is repeated with the pair's
// other file. With fiducials lost, the other file gets a single scan if switching is allowed; if
// not, the table just goes to fiducial 1.
int ScanWithRetries(const EntryMode& mode, double fid)
{
    ScanContext& c = scan_context();
    CadPairLink& pair = cad_pair_link();
    const int cmd = c.scan.cmdType;
    int result = 0;
    if (fid != -1.0)
    {
        SCAN_LOG(kEntry, " (2) starting new_scan_views, cmd_type = %d", cmd);
        result = static_cast<int>(new_scan_views(cmd));
        // -3 is the bad panel limit. The other file has its own fiducials to locate before the
        // rescan; if the load or the location fails, the -3 stands.
        if (result == -3 && pair.GetAndLoadOtherCadFileOfPair(-1) != 0 &&
            LocateFiducials(mode) != -1.0)
        {
            SCAN_LOG(kEntry, " (3) starting new_scan_views, cmd_type = %d", cmd);
            result = static_cast<int>(new_scan_views(cmd));
        }
    }
    else if (!fiducial_run_link().CanSwitchFileOnFiducialFail())
    {
        scan_fiducials().GotoFid(1);
    }
    else if (pair.GetAndLoadOtherCadFileOfPair(-1) != 0 && LocateFiducials(mode) != -1.0)
    {
        SCAN_LOG(kEntry, " (1) starting new_scan_views, cmd_type = %d", cmd);
        result = static_cast<int>(new_scan_views(cmd));
    }
    return result;
}

// Speed 3 holds only for a board already marked bad; other boards fall back to 0. The remaining
// settings are taken as they are.
void SetFastFlag()
{
    ScanResultsLink& results = scan_results_link();
    int speed = results.DisplaySpeedSetting();
    if (speed == 3 && !results.BoardMarkedBad())
        speed = 0;
    scan_context().scan.fast = speed;
}

// Needs the scan thread's claim, which insp_pcb_immediate takes. Every early return comes before
// the scan, so a refused board neither uses up the image countdown nor writes the trace file.
int RunBoardEntry(const EntryMode& mode)
{
    ScanContext& c = scan_context();
    assert(c.OnScanThread());
    OlderConfigSettings& config = older_config();
    ScanResultsLink& results = scan_results_link();
    ScanFiducialsLink& fids = scan_fiducials();

    SCAN_LOG(kEntry,
             "dual_lines = %d, morvathBoardValid = %d, WantHighBarcode = %d, topside = %d, "
             "do_ocr = %d",
             config.dualLineLevel, config.hostLinkBoardValid, config.wantHighBarcode,
             c.entry.topside, config.ocrEnabled);
    seconds_since_last_call();
    SetFastFlag();
    set_inspection_time();
    SCAN_LOG(kEntry, "starting inspect_board_with_fiducials");

    const int alarmBits = config.alarmSettings[0];
    // Bit 0 asks for the alarm check unless a soft stop is requested; bit 1 asks for it
    // regardless. Under a soft stop, setting 1 skips the check while 2 and 3 still run it.
    if (((alarmBits & 1) != 0 && soft_stop_requested() == 0) || (alarmBits & 2) != 0)
    {
        StepStamp stamp(mode.stamps, "check_alarm");
        view_road_link().CheckAlarm();
    }
    if (c.entry.imageTotalSaveCount > 0)
        c.entry.wantTotalSave = 1;
    if ((config.dualLineLevel & 1) != 0)
        cad_pair_link().PutLinePosition(2);
    ResultsLink& barcodes = results_link();
    // Placing is skipped only when both answers are 1; a missing answer counts as 0, so the data
    // is placed.
    if (!(barcodes.NoBarcodeOnBlockSkip().value_or(0) == 1 &&
          barcodes.MultiBarcodeMode().value_or(0) == 1))
    {
        StepStamp stamp(mode.stamps, "place_barcode_data");
        barcodes.PlaceBarcodeData();
    }

    {
        StepStamp stamp(mode.stamps, "barcode checks");
        if (!BarcodeChecksPass(mode))
            return -1;
    }

    if (config.wantHighBarcode != 0)
        set_goodbarcode(1);
    xy_enable_if_required();
    cad_pair_link().CheckAndLoadCorrectFile();
    results.LoadCriticalErrors();
    set_status_machine_in_use();
    c.entry.inBoard = 1;

    {
        StepStamp stamp(mode.stamps, "Various functions");
        if (!TwoSidedBoardReady())
            return -1;
    }
    SwitchDualLaneFile();

    // Cleared first, so that the 1 set for a passed-through board does not stay for the next board
    // that gets this far. The request itself is only read here.
    config.neverFailDownstream = 0;
    if (c.entry.passThroughRequested.load() != 0)
    {
        view_road_link().SleepSeconds(1);
        config.neverFailDownstream = 1;
        SCAN_LOG(kEntry, "pass through requested, returning -1");
        return -1;
    }

    results.SetFilenameForInspectionReports();
    // Set to -1 before the location and again after the scan, so an offset set in between does not
    // reach the next board.
    fids.SetFiducialPanelOffset(-1);
    fids.SetFiducialAttemptCount(0);
    delete_old_error_images();
    fiducial_run_link().ResetFiducialGreyStatistics();

    double fid = 0.0;
    {
        StepStamp stamp(mode.stamps, "halvaro_2_fids");
        fid = LocateFiducials(mode);
    }
    // Lowered once the location is over, found or not, and whether or not wantHighBarcode raised
    // it.
    set_goodbarcode(0);

    // Only a fixed pair is refused here. Other boards carry the failure into ScanWithRetries,
    // which may still try the other file.
    if (fid == -1.0 && cad_pair_link().CanSwitchFileInFixedSequence())
    {
        const char* text = "\nError:  Fiducial Failure:  Remove Board and feed the correct Side\n";
        SCAN_LOG(kEntry, "%s", text);
        ConsolePrintf("%s", text);
        append_errors_log(text);
        ask_operator(text, CEngineMessagePipe::kTypeOK, CEngineMessagePipe::kStyleCritical,
                     CEngineMessagePipe::kNoIcon);
        cad_pair_link().GetAndLoadOtherCadFileOfPair(c.entry.topside);
        SCAN_LOG(kEntry,
                 "Error:  Fiducial Failure:  Remove Board and feed the correct Side, returning -1, "
                 "topside = %d",
                 c.entry.topside);
        // Undoes the flip made in TwoSidedBoardReady: a board entered at side 0 had turned it to
        // 1, and it returns to 0 so that the same side is expected again.
        c.entry.topside ^= 1;
        return -1;
    }

    reset_results_summary();
    int result = 0;
    {
        StepStamp stamp(mode.stamps, "new_scan_views");
        result = ScanWithRetries(mode, fid);
    }

    fids.SetFiducialPanelOffset(-1);
    c.entry.inBoard = 0;
    // A countdown of 2 covers two boards: the first leaves 1 and the flag stays, the second leaves
    // 0 and clears it. Values below 0 count as none.
    c.entry.imageTotalSaveCount -= 1;
    if (c.entry.imageTotalSaveCount <= 0)
        c.entry.wantTotalSave = 0;

    if (mode.stamps)
    {
        char path[64];
        // The last digit of the report number picks one of ten files in turn: 123 writes
        // auto_timestamp3.txt. Without a number it is file 0.
        std::snprintf(path, sizeof path, "log/auto_timestamp%d.txt",
                      results_link().ReportFileNumber().value_or(0) % 10);
        write_timestamps(path);
    }
    SCAN_LOG(kEntry, "finished inspection");
    return result;
}

} // namespace

// Opens and closes the file on each call, so a line is written out by the time the call returns.
// The caller supplies the newline; a file that cannot be opened is only logged.
void append_errors_log(const char* line)
{
    if (std::FILE* file = std::fopen("log/errors.log", "a"))
    {
        std::fputs(line, file);
        std::fclose(file);
    }
    else
    {
        SCAN_LOG("append_errors_log", "cannot open log/errors.log");
    }
}

int insp_pcb_immediate()
{
    // Held for the whole call: RunBoardEntry asserts that it runs on the claimed thread.
    ScanThreadClaim claim(scan_context());
    timestamp_event("Start inspect", 0);
    int result = 0;
    if (!is_operator2_level())
    {
        show_error("No Privelege for this Operation", "");
    }
    else
    {
        set_status_machine_in_use();
        if (RunsAsOffLineStation())
        {
            select_board_scale_file();
            inspect_board_with_fiducial_model();
        }
        else
        {
            result = inspect_board_with_fiducials();
        }
    }
    // Reached on each path, even when the operator lacked the privilege.
    scan_results_link().DumpGemData();
    return result;
}

int inspect_board_with_fiducials()
{
    // The values are stamps, keepAccept and cameraFids, in that order.
    return RunBoardEntry({true, true, true});
}

int inspect_board()
{
    return inspect_board_with_fiducials();
}

void inspect_board_with_fiducial_model()
{
    RunBoardEntry({false, false, false});
}

int CallBarcodeEvent()
{
    // A missing barcode reads as empty text, which does not contain the placeholder, so it raises
    // event 1.
    const bool placeholder = CurrentBarcode().find("BarCode") != std::string::npos;
    return scan_results_link().EventHasOccurred(placeholder ? 2 : 1).value_or(0);
}

// Keeps bit 0 only, so 2 selects side 0 and 3 side 1, and the side stays a valid index for the two
// barcode slots.
void set_topside(int side)
{
    scan_context().entry.topside = side & 1;
}

int get_topside()
{
    return scan_context().entry.topside;
}

void set_image_total_save_count(int count)
{
    scan_context().entry.imageTotalSaveCount = count;
}

int get_want_total_save()
{
    return scan_context().entry.wantTotalSave;
}

// RunBoardEntry reads this after the barcode and side checks, so a board those refuse never gets
// to it.
void request_pass_through(int flag)
{
    scan_context().entry.passThroughRequested = flag;
}

int get_bad_barcode_flag()
{
    return scan_context().entry.badBarcode.load();
}

int get_in_board_flag()
{
    return scan_context().entry.inBoard;
}
