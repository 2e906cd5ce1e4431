#include "engine/inspection/legacy/board/ScanContext.h"

#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/views/ViewLighting.h"

namespace
{

// What the fiducial location asks of the scan. The local-fiducial view's
// images and lighting are the view lighting's; the rest of its view road
// comes with the older view road.
void GiveFiducialHooks(ScanContext& context)
{
    FiducialScanHooks& hooks = context.fiducials.hooks;
    hooks.abortState = [&context] { return context.scan.aborted.load(); };
    hooks.emergencyAbort = [] { emergency_abort(); };
    hooks.prepareUnitResults = [] { InspectionUnitPrepareResults(); };
    hooks.acquireViewImages = [](int view, int moveflag)
    {
        restore_view_lighting_record(view);
        return fire_view_lights_and_acquire_images(moveflag);
    };
    hooks.clearSecondaryApplication = [] { clear_secondary_application(); };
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

bool ScanContext::OnScanThread() const
{
    const std::thread::id owner = owner_.load();
    return owner == std::thread::id{} || owner == std::this_thread::get_id();
}

void ScanContext::Reset()
{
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
    GiveFiducialHooks(*this);
}

ScanThreadClaim::ScanThreadClaim(ScanContext& context)
    : context_(context), previous_(context.owner_.exchange(std::this_thread::get_id()))
{
}

ScanThreadClaim::~ScanThreadClaim()
{
    context_.owner_.store(previous_);
}
