#pragma once
// The engine's inspection unit with the engine's own objects around it: the
// global information object's 3-D calibration, frame store and display (the
// paste's drawing goes there too), the
// results store and summary of the process, the older type libraries, the
// plan generator's engine answers and the board loader's. The area
// correction is theGlobalInfo's area calibration, which the inspectors also
// notify at the end of a run on an area-calibration board. The reference
// planes of theGlobalInfo give the location offsets and the training flag.
//
// The start-up request makes it after the frame's start-up and deletes it at
// release; the first one makes the 3-D calibration from the engine's
// configuration when nothing has made it yet.

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/inspection/plan/EnginePlanServices.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/inspection/unit/engineunit/BoardLoadForEngine.h"
#include "engine/inspection/unit/engineunit/DisplayForPaste.h"
#include "engine/paste/LegacyPasteTypeLibrary.h"
#include "engine/paste/calibration/area/CCalPasteArea.h"
#include "engine/paste/refplanes/RefPlaneManager.h"

#include <memory>

class CCalPaste;

// The inspectors' calibrations over theGlobalInfo's area calibration and
// reference planes.
class EngineInspectorCalibrations final : public InspectorCalibrations
{
public:
    explicit EngineInspectorCalibrations(CCalPasteArea& area) : area_(area) {}
    void NotifyAreaInspection() override { area_.NotifyInspection(); }
    // The selected vendor's offset of the location (0 without planes).
    int LocationOffset(const std::string& type, const std::string& name) const override
    {
        const RefPlaneManager* planes = TheRefPlaneManager();
        return planes != nullptr ? planes->GetLocationOffset(name, type) : 0;
    }

private:
    CCalPasteArea& area_;
};

class EngineInspectionUnit
{
public:
    // Null without the global information object (or its configuration
    // for the calibrations) or the results store (logged).
    static std::unique_ptr<EngineInspectionUnit> Make();
    // The calibrations, which outlive the unit, stop drawing on its display.
    ~EngineInspectionUnit();
    EngineInspectionUnit(const EngineInspectionUnit&) = delete;
    EngineInspectionUnit& operator=(const EngineInspectionUnit&) = delete;

    InspectionUnit& Unit() { return *unit_; }

private:
    EngineInspectionUnit(CCalPaste& height, CCalPasteArea& area)
        : height_(height), area_(area), calibrations_(area)
    {
    }

    CCalPaste& height_;
    CCalPasteArea& area_;

    LegacyTypeLibrary componentTypes_;
    LegacyPasteTypeLibrary pasteTypes_;
    LegacyInspectorTypeLibrary inspectorTypes_;
    EngineInspectorCalibrations calibrations_;
    EngineHeightCalibrationForPlan planCalibration_;
    EngineTypeLibraryForPlan planTypes_;
    Opto22BoardSamplingForPlan boardSampling_;
    EngineReferencePlanesForPlan referencePlanes_;
    BoardLoadForEngine boardLoad_;
    // The paste measures' and calibrations' screens on the engine's display.
    std::unique_ptr<DisplayForPaste> pasteDisplay_;
    std::unique_ptr<InspectionUnit> unit_;
};
