// The IInspect methods that get or set one value of the older code, the
// results module or the inspection unit and decide nothing of their own.

#include "engine/cominterfaces/inspect/CIInspect.h"

#include "engine/board/legacy/DeveloperMode.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/polarity/Orientation.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/locations/InspectAllVisits.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"

// The body needs the leading "::" to reach the global function; without it the name would find
// this one-argument method and not compile.
int CIInspect::IsOffline(bool* offline)
{
    *offline = ::IsOffline();
    return 0;
}

int CIInspect::SetDeveloperMode(bool fDeveloper)
{
    set_developer_mode(fDeveloper ? 1 : 0);
    return 0;
}

int CIInspect::GetPolarityValues(std::vector<std::int32_t>* polarityResults)
{
    // Held in one local object so that begin and end belong to the same set of measures. The
    // client's vector is not cleared first, so values it already holds stay in front of the new
    // ones.
    const OrientationMeasures measures = orientation_measures();
    polarityResults->insert(polarityResults->end(), measures.begin(), measures.end());
    return 0;
}

// Position is input as well as output: the value passed in goes to the older code and the entry
// reached replaces it, so the client must set it before the call. VisitBadOne works the same way.
int CIInspect::VisitGoodOne(int* Position)
{
    *Position = visit_good_one(*Position);
    return 0;
}

int CIInspect::VisitBadOne(int* Position)
{
    *Position = visit_bad_one(*Position);
    return 0;
}

int CIInspect::ResetInspectionResults()
{
    reset_board_count();
    return 0;
}

int CIInspect::GetBarcode(std::string* Barcode)
{
    *Barcode = get_current_barcode();
    return 0;
}

int CIInspect::GetRepFileNumber(int* RepFileNumber)
{
    *RepFileNumber = get_previous_rep_file_number();
    return 0;
}

int CIInspect::GetFailCount(int* FailCount)
{
    *FailCount = get_bad_count();
    return 0;
}

int CIInspect::SetLightTree(int Colour)
{
    opto_set_state_bits(Colour);
    return 0;
}

int CIInspect::GetCycleTime(int* CycleTime)
{
    *CycleTime = get_dump_duration();
    return 0;
}

int CIInspect::SetModeForKnownBadPanels()
{
    clear_mode_known_panels();
    return 0;
}

int CIInspect::GetInspectionStatus(bool* isInspecting)
{
    // Written only when an initialised unit exists and has a control. Otherwise isInspecting keeps
    // the client's value and the call still returns 0, so a client should preset it.
    if (InspectionUnit* unit = Services().units.InitialisedUnit())
        if (const InspectionControl* control = unit->GetInspectionControl())
            *isInspecting = control->IsInspecting();
    return 0;
}

// Only a stored value of exactly 1 is reported as true; any other number gives false.
int CIInspect::HasInspectedFids(bool* FidsInspected)
{
    *FidsInspected = get_fids_inspected() == 1;
    return 0;
}

int CIInspect::InBareBoardTraining(bool* BareBoardTraining)
{
    // Either link may be null, the global info or its plane manager. Both cases count as not
    // training, so the output is written on each call, unlike in GetInspectionStatus.
    const CGlobalInfo* info = TheGlobalInfo();
    const RefPlaneManager* planes = info != nullptr ? info->GetRefPlaneManager() : nullptr;
    *BareBoardTraining = planes != nullptr && planes->InBareBoardTraining();
    return 0;
}

int CIInspect::GetInspectDefectPriority(bool* bApplyDefectPrior)
{
    // Asks for Unit(), not for InitialisedUnit() as GetInspectionStatus does. The return value is
    // 0 with or without a unit, so only an unchanged output hints that there was none.
    if (const InspectionUnit* unit = Services().units.Unit())
        *bApplyDefectPrior = unit->GetApplyDefectPriority();
    return 0;
}
