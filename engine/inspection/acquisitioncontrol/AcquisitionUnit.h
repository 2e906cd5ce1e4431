#pragma once
// What the acquisition control and its ready control need of the inspection
// unit that owns them: the board's camera-view settings, the board it holds
// (name and current panel through InspectionBoardLink, the panel-board and
// device-type flags), the search areas and scan-end margin, the unit's
// coordinate-system oracle, and the abort of a run. The unit hands itself to
// AcquisitionControl::Initialise; tests hand a scripted one.

#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/frame/links/InspectionUnitLink.h"

class CoordinateSystemOracle;

class AcquisitionUnit : public InspectionBoardLink
{
public:
    virtual bool IsInitialised() = 0;
    virtual CameraViewSettings GetCameraView() = 0;
    // Microns kept by the unit.
    virtual int GetScanEndMargin() = 0;
    virtual bool IsPanelBoard() = 0;
    virtual bool IsDeviceTypeInspection() = 0;
    // The reference planes are in bare-board training.
    virtual bool IsBareBoardTraining() = 0;
    // Microns.
    virtual int GetMaxSearchArea() = 0;
    virtual int GetMinSearchArea() = 0;
    // The unit's oracle (table to board); null while it has none.
    virtual CoordinateSystemOracle* GetOracle() = 0;
    // Stops the run: aborts the acquisition (AcquisitionControl::Abort), the
    // inspection and the ready queue.
    virtual bool Abort(bool noWait, bool acquisition) = 0;
};
