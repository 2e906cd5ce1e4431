#pragma once
// The engine's inspection unit with the engine's own objects around it: the
// global information object's 3-D calibration, frame store and display, the
// results store and summary of the process, the older type libraries, the
// plan generator's engine answers and the board loader's. What is not built
// yet answers as switched off: no area correction, no reference plane
// offsets, no bare-board training.
//
// The start-up request makes it after the frame's start-up and deletes it at
// release; the first one makes the 3-D calibration from the engine's
// configuration when nothing has made it yet.

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/inspection/plan/EnginePlanServices.h"
#include "engine/inspection/unit/BoardLoadForEngine.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/LegacyPasteTypeLibrary.h"
#include "engine/paste/calibration/PasteCalibrations.h"

#include <memory>

class EngineInspectionUnit
{
public:
    // Null without the global information object (or its configuration
    // for the 3-D calibration) or the results store (logged).
    static std::unique_ptr<EngineInspectionUnit> Make();

    InspectionUnit& Unit() { return *unit_; }

private:
    EngineInspectionUnit() = default;

    LegacyTypeLibrary componentTypes_;
    LegacyPasteTypeLibrary pasteTypes_;
    LegacyInspectorTypeLibrary inspectorTypes_;
    UnitAreaCalibration areaCalibration_;
    InspectorCalibrations calibrations_;
    EngineHeightCalibrationForPlan planCalibration_;
    EngineTypeLibraryForPlan planTypes_;
    Opto22BoardSamplingForPlan boardSampling_;
    PlanReferencePlanes referencePlanes_;
    BoardLoadForEngine boardLoad_;
    std::unique_ptr<InspectionUnit> unit_;
};
