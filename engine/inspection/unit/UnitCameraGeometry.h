#pragma once
// The board description's placement of CAD positions in the camera, as the
// unit converts them: out of the unit's common system (entry 0 of its oracle
// table) into the table through the calibrated oracle. Scan saving of type 0
// is the acquisition control's.

#include "engine/board/links/BoardCameraGeometry.h"

class AcquisitionControlBase;

class UnitCameraGeometry : public BoardCameraGeometry
{
public:
    explicit UnitCameraGeometry(AcquisitionControlBase& control) : control_(control) {}

    void CadToCamera(double& x, double& y) const override;
    bool IsSavingScansOfTypeZero() const override;

private:
    AcquisitionControlBase& control_;
};
