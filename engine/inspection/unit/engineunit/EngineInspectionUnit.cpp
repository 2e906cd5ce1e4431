/*
 * Builds the inspection unit together with the type libraries, calibrations and services it works
 * with, and detaches the calibrations from the display at the end. Make secures the calibrations
 * first, then creates the holder, fills the service bundle from its members and the global
 * objects, and creates the unit last.
 */
#include "engine/inspection/unit/engineunit/EngineInspectionUnit.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/CalibrationObjects.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/pas/PasCalibration.h"
#include "engine/results/ResultsSummary.h"

std::unique_ptr<EngineInspectionUnit> EngineInspectionUnit::Make()
{
    CGlobalInfo* info = TheGlobalInfo();
    // The unit's ready control makes the 3-D calibration when it starts, but
    // the unit is built around it: the first unit of a run makes it here,
    // from the same configuration.
    if (info != nullptr && (info->GetCalPaste() == nullptr || info->GetCalPasteArea() == nullptr))
        create_calibration_objects(info->GetConfigPointer());
    // Read again because the call above may just have created them; the check below catches
    // whatever is still absent.
    CCalPaste* calibration = info != nullptr ? info->GetCalPaste() : nullptr;
    CCalPasteArea* area = info != nullptr ? info->GetCalPasteArea() : nullptr;
    ResultsStore* store = TheResultsStore();
    if (calibration == nullptr || area == nullptr || store == nullptr)
    {
        UnitLogError("InspectionUnit",
                     "The inspection unit needs the paste calibrations and the results store");
        return nullptr;
    }
    // Plain new, since the private constructor is out of make_unique's reach.
    std::unique_ptr<EngineInspectionUnit> made(new EngineInspectionUnit(*calibration, *area));
    EngineInspectionUnit& e = *made;
    // The bundle is filled by position, so this order must follow the declaration of
    // InspectionUnitServices.
    InspectionUnitServices services{
        *calibration,         *area,        theResultsSummary, e.pasteTypes_,
        older_paste_scales(), *store,       e.inspectorTypes_, e.calibrations_,
        e.planCalibration_,   e.planTypes_, e.boardSampling_,  e.referencePlanes_,
        e.componentTypes_,    e.boardLoad_};
    services.pasCorrection = &older_pas_table();
    services.display = info->GetDisplay();
    if (services.display != nullptr)
    {
        e.pasteDisplay_ = std::make_unique<DisplayForPaste>(*services.display);
        services.pasteDisplay = e.pasteDisplay_.get();
        area->SetDisplay(services.pasteDisplay); // the unit gives the height calibration its own
    }
    services.frameStore = info->GetFrameStore();
    services.eventPump = info->GetControl() != nullptr ? info->GetControl()->EventPump() : nullptr;
    e.unit_ = std::make_unique<InspectionUnit>(std::move(services));
    return made;
}

EngineInspectionUnit::~EngineInspectionUnit()
{
    // This body runs before any member is destroyed, so both calibrations let go of the display
    // while pasteDisplay_ still exists. Then unit_, declared last, is destroyed first, ahead of
    // the members it was given.
    height_.SetDisplay(nullptr);
    area_.SetDisplay(nullptr);
}
