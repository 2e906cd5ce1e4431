/*
 * Forwards what reference-plane selection needs to the engine's global objects: calibration,
 * registry root, inspection unit, control and its event pump. Asking the operator and waiting for
 * the answer need a control and throw without one, while posting an event is quietly skipped. The
 * remaining queries fall back to 0 or an empty string when their source is absent.
 */
#include "engine/paste/refplanes/RefPlaneNeighbours.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/calibration/CCalPaste.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{

// The cause of the no-reference-plane alarm.
constexpr int kCauseNoRefPlane = 1024;

CControl& ControlForQuestion()
{
    CControl* control = TheControl();
    // Without a control nobody can answer, so this throws the outcome that a failed wait also has,
    // and no caller waits in vain.
    if (control == nullptr)
        throw CControl::WaitOutcome::Failed;
    return *control;
}

bool RegistryRootIsDefault()
{
    std::string key = MakeRegistryKeyPath("KT-4\\FrameStore");
    // Registry key names ignore case, so the comparison is made in lower case. The unsigned char
    // parameter keeps tolower defined for characters above 127.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key.find("software\\kyvora\\kt-4") != std::string::npos;
}

} // namespace

int RefPlaneNeighbours::LargestSecondValue()
{
    const CCalPaste* calibration = TheCalPaste();
    if (calibration == nullptr)
        return 0;
    const double limit = 255.0 * calibration->GetGreyToHeight();
    // A factor of 0.5 gives 127.5 and so 127; NaN, infinite, zero and negative limits give 0.
    // Capping before the cast matters because converting an out-of-range double to int is
    // undefined.
    if (!std::isfinite(limit) || limit <= 0.0)
        return 0;
    return static_cast<int>(std::min(limit, 2147483647.0));
}

bool RefPlaneNeighbours::UnderDefaultRegistryRoot()
{
    static const bool underDefault = RegistryRootIsDefault();
    return underDefault;
}

std::string RefPlaneNeighbours::LoggedReferencePlane()
{
    auto* unit = dynamic_cast<PasteInspectionUnit*>(&inspection_unit_link());
    return unit != nullptr ? unit->GetLoggedReferencePlane() : std::string();
}

void RefPlaneNeighbours::AskOperator()
{
    ControlForQuestion().AskOperator(kCauseNoRefPlane);
}

int RefPlaneNeighbours::NextOperatorAnswer()
{
    return ControlForQuestion().WaitForStopOrKill(true, 0);
}

void RefPlaneNeighbours::ReinitialiseTable()
{
    stage_link().ReinitialiseTable();
}

void RefPlaneNeighbours::SetMachineInUse()
{
    set_status_machine_in_use();
}

void RefPlaneNeighbours::PostPlaneSelected()
{
    if (CControl* control = TheControl())
        if (CTransmitQueue* pump = control->EventPump())
            pump->PostEvent(kEventRefPlaneSelected, 1, 0, 0);
}

void RefPlaneNeighbours::PostProgress(int current, int total, int bar)
{
    post_progress_bar(current, total, bar);
}
