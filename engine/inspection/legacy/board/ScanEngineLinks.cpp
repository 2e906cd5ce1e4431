/*
 * Answers requests from the board, machine, inspection unit and results code by passing them to
 * the board scan's free functions or to the inspection unit. The fiducial and scan calls share the
 * state behind scan_context(), so a mode or threshold set through one link class is seen by the
 * others. Entries that run a scan or locate fiducials for a caller first hold a ScanThreadClaim on
 * that context. The unit adapter fetches the unit pointer again on each call and has an answer
 * ready for when there is none.
 */
#include "engine/inspection/legacy/board/ScanEngineLinks.h"

#include "engine/board/legacy/cad/FiducialTypes.h"

#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/correlation/CorrelationEntries.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewsTable.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/inspection/plan/PASPlanGenerator.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/inspection/unit/engineunit/DefaultBoard.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/repeatability/RrStudy.h"

// The 0 is a fixed reply and carries nothing back from set_topside; the other setters here that
// end in return 0 work the same way.
std::optional<int> BoardScanRunLink::SetTopside(int flag)
{
    set_topside(flag);
    return 0;
}

std::optional<bool> BoardScanRunLink::LocalFiducialsActive()
{
    return get_local_fids_active(scan_context().fiducials) != 0;
}

std::optional<int> BoardScanRunLink::LastFiducialPanel()
{
    // Bound by reference, so the count test and the panel lookup read the same live state.
    const FiducialScanState& fiducials = scan_context().fiducials;
    if (fiducials.boardsLocated == 0)
        return std::nullopt; // no fiducial run yet
    return get_fiducial_panel(fiducials);
}

// This is the configured number; whether local fiducials are in use is a separate question, put to
// LocalFiducialsActive.
std::optional<int> BoardScanRunLink::LocalFiducialCount()
{
    return scan_context().fiducials.settings.cLocalFid;
}

// The pair holds x first, then y, as copies taken at the time of the call, so a caller that keeps
// it won't see later changes to the parameters.
std::optional<std::pair<int, int>> BoardScanRunLink::FidSearchHalfWindow()
{
    const kyv::cad::FiducialParms& parms = kyv::cad::fiducial_parms();
    return std::pair{parms.search_x, parms.search_y};
}

std::optional<int> BoardScanRunLink::RequestRedoLighting()
{
    request_redo_lighting();
    return 0;
}

std::optional<int> BoardScanRunLink::SetAllViewsLightingRequirements()
{
    return set_all_views_lighting_requirements();
}

std::optional<int> BoardScanRunLink::WriteViewList(const std::string& path)
{
    return write_view_list(path.c_str());
}

// The caller's pass number is ignored and 1 is sent in its place: MergeSmallViews(2, 5) calls
// merge_small_views(1, 5).
std::optional<int> BoardScanRunLink::MergeSmallViews(int /*pass*/, int option)
{
    return merge_small_views(1, option);
}

// The outputs parameter is really a plain pointer to the caller's array, so the caller must supply
// room for four ints; nothing here checks it.
std::optional<int> BoardScanRunLink::Do1Fid(int x1, int y1, int x2, int y2, int outputs[4], int a,
                                            int b, int c)
{
    return do_1_fid_outputs(scan_context().fiducials, x1, y1, x2, y2, outputs, a, b, c);
}

// The values are matched by position alone: v[0] initialises the first item of FidTemplateParms
// and v[11] the twelfth. Reordering either side would still compile and give a wrong template.
std::optional<int> BoardScanRunLink::SetEllipseParms(const std::array<int, 12>& v)
{
    set_ellipse_parms(
        FidTemplateParms{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]});
    return 0;
}

// The correlation setup runs before the template is made, and only the template's result reaches
// the caller.
std::optional<int> BoardScanRunLink::PrepareFiducialCorrelation()
{
    corr_2d_init();
    return do_eliptical_template();
}

// Stored in the shared fiducial state, where FidCorrVal and
// ScanForResults::FiducialCorrelationThreshold look for it.
std::optional<int> BoardScanRunLink::SetFidCorrVal(int value)
{
    set_fid_corr_val(scan_context().fiducials, value);
    return 0;
}

std::optional<int> BoardScanRunLink::FidCorrVal()
{
    return get_fid_corr_val(scan_context().fiducials);
}

std::optional<int> BoardScanRunLink::GotoFid(int fiducial)
{
    return goto_fid(scan_context().fiducials, fiducial);
}

std::optional<int> BoardScanRunLink::SaveFiducialImage(int fiducial, int score)
{
    save_fiducial_image(scan_context().fiducials, fiducial, score);
    return 0;
}

// The leading :: picks the free function. Without it the name would find this method, which would
// then call itself without end.
std::optional<int> BoardScanRunLink::LoadDefaultBoard()
{
    ::LoadDefaultBoard();
    return 0;
}

// Works as an exchange, so a caller can put the old mode back later: with mode 2 set,
// SetInspectionMode(5) stores 5 and returns 2.
std::optional<int> BoardScanRunLink::SetInspectionMode(int mode)
{
    // Must stay a reference; a plain int would leave the context's mode unchanged.
    int& current = scan_context().scan.inspectMode;
    const int before = current;
    current = mode;
    return before;
}

// The cast drops any fraction, so a time of 12.9 is reported as 12. ScanForResults::CycleTime does
// the same.
std::optional<int> BoardCycleTimes::InspectionCycleTime()
{
    return static_cast<int>(board_cycle_time());
}

std::optional<int> BoardCycleRunLink::InspectBoard()
{
    // The claim needs a name: an unnamed temporary would end at the semicolon, before
    // inspect_board starts. As a local it lasts until the inspection has returned.
    ScanThreadClaim claim(scan_context());
    return inspect_board();
}

bool BoardCycleRunLink::FiducialFailure()
{
    return get_fiducial_failure(scan_context().fiducials) != 0;
}

int BoardCycleRunLink::AbortState()
{
    return get_abort_state();
}

bool BoardCycleRunLink::AbortedForBadBarcode()
{
    return get_bad_barcode_flag() != 0;
}

// As in LoadDefaultBoard, the :: keeps this from calling itself.
void BoardCycleRunLink::SendInspectionFinishedEvents()
{
    ::SendInspectionFinishedEvents();
}

bool EngineUnitForBoard::Present() const
{
    return theInspectionUnit() != nullptr;
}

// The null test comes first, so with no unit the answer is false and the pointer isn't used.
bool EngineUnitForBoard::IsInitialised() const
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr && unit->IsInitialised();
}

// Null when there is no unit, so callers must test the pointer before using it.
BoardInfo* EngineUnitForBoard::Board()
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr ? unit->GetBoardInfo() : nullptr;
}

void EngineUnitForBoard::PrepareResults()
{
    if (InspectionUnit* unit = theInspectionUnit())
        unit->PrepareResults();
}

// With no unit the caller gets NotRun, an ordinary outcome value, where InspectWithPasGenerator
// gives an empty optional instead.
kyv::inspection::RunOutcome EngineUnitForBoard::InspectBoard(int panel, int mode)
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr ? unit->InspectBoard(panel, mode) : kyv::inspection::RunOutcome::NotRun;
}

// Silently does nothing unless a unit exists and is initialised.
void EngineUnitForBoard::AbortRun()
{
    InspectionUnit* unit = theInspectionUnit();
    if (unit != nullptr && unit->IsInitialised())
        unit->Abort(0, 1);
}

// The unit is tested before the generator is built, because the generator takes its services from
// it. The unit receives the address of a local, so that pointer is good only until this method
// returns.
std::optional<kyv::inspection::RunOutcome> EngineUnitForBoard::InspectWithPasGenerator(int panel,
                                                                                       int mode)
{
    InspectionUnit* unit = theInspectionUnit();
    if (unit == nullptr)
        return std::nullopt;
    // One generator per PAS run: its layout copies stay on the board, the
    // generator itself goes with the run.
    PASPlanGenerator generator(unit->PlanServices());
    return unit->InspectWithGenerator(&generator, panel, mode);
}

void OlderCodeForUnit::SetFidsInspected(int value)
{
    set_fids_inspected(value);
}

// The flag isn't stored here: a nonzero value triggers the reset at once, and 0 leaves the
// statistics as they are.
void OlderCodeForUnit::SetNewBoardFlag(int value)
{
    if (value != 0)
        fiducial_run_link().ResetFiducialGreyStatistics();
}

void OlderCodeForUnit::EnableForcedHome()
{
    set_forced_home(true);
}

void OlderCodeForUnit::SetRrAccuracyReference(int value)
{
    set_rr_accuracy_reference(value);
}

void OlderCodeForUnit::SetKnownBadPanelsMode(int flag)
{
    set_known_bad_panels_mode(flag);
}

// The :: again selects the free function over this method.
void OlderCodeForUnit::SetLegacyPanelTransform(int panel)
{
    ::SetLegacyPanelTransform(panel);
}

void OlderCodeForUnit::SetMinAndMaxPanels(int first, int last)
{
    set_min_and_max_panels(first, last);
}

std::string ScanForResults::BoardDateTimeText(int kind)
{
    return get_board_date_time_text(kind);
}

void ScanForResults::SetBoardDateTimeNow()
{
    set_board_date_time_now();
}

int ScanForResults::CycleTime()
{
    return static_cast<int>(board_cycle_time());
}

int ScanForResults::AbortState()
{
    return get_abort_state();
}

// Reads the field that BoardScanRunLink::SetInspectionMode writes.
int ScanForResults::InspectionMode()
{
    return scan_context().scan.inspectMode;
}

bool ScanForResults::FiducialFailContinued()
{
    return get_fid_fail_continued(scan_context().fiducials) != 0;
}

// The claim covers the whole location, and the result is narrowed to int for the link.
int ScanForResults::LocateTwoFiducials()
{
    ScanThreadClaim claim(scan_context());
    return static_cast<int>(scan_fiducials().Halvaro2Fids());
}

int ScanForResults::FiducialCorrelationThreshold()
{
    return get_fid_corr_val(scan_context().fiducials);
}

int ScanForResults::ScanViews()
{
    // Taken before the command type is read from the context, and held until the views have been
    // scanned.
    ScanThreadClaim claim(scan_context());
    return static_cast<int>(new_scan_views(scan_context().scan.cmdType));
}

std::optional<int> BoardScanRunLink::CopyColourLut(const std::string& from, const std::string& to)
{
    return copy_colour_lut(from, to);
}

std::optional<int> BoardScanRunLink::RenameColourLut(const std::string& from, const std::string& to)
{
    return rename_colour_lut(from, to);
}

std::optional<int> BoardScanRunLink::DeleteColourLut(const std::string& type)
{
    return delete_colour_lut(type);
}

std::optional<int> BoardScanRunLink::LoadColourPresenceTables()
{
    return load_colour_presence_tables();
}
