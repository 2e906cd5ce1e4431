/*
 * Owns the single scan context and ties the fiducial code to the rest of the scan. The constructor
 * and Reset both fill a table of hooks, through which the fiducial location reaches the abort
 * state, lighting, row building and component processing. A thread claims the context before it
 * runs a board, and OnScanThread checks against that claim.
 */
#include "engine/inspection/legacy/board/ScanContext.h"

#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/model/BoardModel.h"

namespace
{

// What the fiducial location asks of the scan. The local-fiducial view's
// images and lighting are the view lighting's, its rows the view road's.
void GiveFiducialHooks(ScanContext& context)
{
    FiducialScanHooks& hooks = context.fiducials.hooks;
    // The lambda keeps a reference, so the context must outlive its hooks. As a member of the same
    // context the table does.
    hooks.abortState = [&context] { return context.scan.aborted.load(); };
    hooks.emergencyAbort = [] { emergency_abort(); };
    hooks.prepareUnitResults = [] { InspectionUnitPrepareResults(); };
    hooks.acquireViewImages = [](int view, int moveflag)
    {
        // The view's lighting record has to be in place before the lights are fired for the
        // images.
        restore_view_lighting_record(view);
        return fire_view_lights_and_acquire_images(moveflag);
    };
    hooks.clearSecondaryApplication = [] { clear_secondary_application(); };
    hooks.showViewProgress = [](int view) { show_view_progress(view); };
    hooks.buildAllRowRecord = [](int row)
    {
        if (row < 0 || row >= c_row || row_table == nullptr)
            return;
        const RowRecord& r = row_table[row];
        const int view = scan_context().road.component.view;
        // The row is passed on relative to the view's first row: row 42 in a view that starts at
        // row 40 becomes 2. Without a valid current view the board's row number goes through
        // unchanged.
        const int first = view >= 0 && view < c_view ? view_table[view].first_row : 0;
        build_all_row_record(r.box[0], r.box[1], r.box[2], r.box[3], row - first, r.name, r.type);
    };
    hooks.processComponent = [](int row, int view, int k, int cmd)
    {
        process_1_component(row, view, k, cmd);
        return 0;
    };
}

} // namespace

ScanContext::ScanContext()
{
    GiveFiducialHooks(*this);
}

ScanContext& scan_context()
{
    static ScanContext context;
    return context;
}

std::unique_lock<std::recursive_mutex> lock_known_bad_panels()
{
    // The mutex is shared by all callers, and the returned lock holds it until the caller's
    // variable goes out of scope. A discarded result would unlock at once.
    static std::recursive_mutex lock;
    return std::unique_lock(lock);
}

bool ScanContext::OnScanThread() const
{
    // An empty id means no claim is held, and then every thread passes.
    const std::thread::id owner = owner_.load();
    return owner == std::thread::id{} || owner == std::this_thread::get_id();
}

void ScanContext::Reset()
{
    // The entry and scan structs hold atomics and cannot be assigned as a whole, so their fields
    // are set singly. A new field there needs its start value here as well as in the header.
    entry.topside = 1;
    entry.topsideBarcodes = {};
    entry.lastDualLaneFile = -1;
    entry.badBarcode = 0;
    entry.passThroughRequested = 0;
    entry.barcodeAccepted = 0;
    entry.imageTotalSaveCount = 0;
    entry.wantTotalSave = 0;
    entry.inBoard = 0;
    entry.inspectionStartTime = 0;
    entry.cachedCycleTime = 0;
    entry.previousCycleTime = 21;
    entry.boardDateTimeText = "31-Dec-1999 23:59:59";

    scan.aborted = 0;
    scan.quitRr = scan.exitCount = scan.inInspect = scan.scanStarted = 0;
    scan.viewsInspected = scan.lastErrorSaved = scan.fileNumber = 0;
    scan.failedComponents = scan.currentRow = scan.rowz = scan.currentPanel = 0;
    scan.needsRedoLighting = 0;
    scan.cmdType = 5;
    scan.inspectMode = 1;
    scan.multiSnap = 3;
    scan.tdelay = scan.asynchAcquire = scan.multiTimeDelay = 0;
    scan.resultHeader = 0;
    scan.fast = 0;
    scan.errorsSavedHistory = {};

    panels = PanelState{};
    fiducials = FiducialScanState{};
    correlation = FiducialCorrelation{};
    lighting = ViewLightingState{};
    road = ViewRoadState{};
    barcodes = BarcodeLabelState{};
    // The fresh fiducial state above has empty hooks, so they must be given again after it. The
    // owner is not reset, and a running claim stays in force.
    GiveFiducialHooks(*this);
}

// The exchange takes ownership without waiting for or refusing another thread; it does not lock.
// Remembering the previous owner lets claims nest, provided they end in reverse order.
ScanThreadClaim::ScanThreadClaim(ScanContext& context)
    : context_(context), previous_(context.owner_.exchange(std::this_thread::get_id()))
{
}

ScanThreadClaim::~ScanThreadClaim()
{
    context_.owner_.store(previous_);
}
