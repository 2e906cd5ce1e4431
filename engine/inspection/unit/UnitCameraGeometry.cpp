/*
 * Converts CAD points in place through two coordinate systems and reads the scan-saving state from
 * the acquisition control.
 */
#include "engine/inspection/unit/UnitCameraGeometry.h"

#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/unit/InspectionUnit.h"

void UnitCameraGeometry::CadToCamera(double& x, double& y) const
{
    // Without a table or entry 0 this step is skipped and the point goes on unchanged.
    if (std::array<CoordinateSystemOracle*, 2>* oracles = theCoordinateSystemOracles();
        oracles != nullptr && (*oracles)[0] != nullptr)
        (*oracles)[0]->Transform(x, y);
    theCalibratedOracle().InverseTransform(x, y);
}

bool UnitCameraGeometry::IsSavingScansOfTypeZero() const
{
    int saveType = 0;
    int count = 0;
    // The result is tested too, since saveType starts at 0 and would match by itself.
    return control_.GetScanSave(saveType, count) && saveType == 0;
}
