#pragma once
// What a plan generator needs around it outside the engine: the acquisition
// methods by name, CAD positions that are table positions, and the
// generator's default answers over pixels of 10 microns and scan lines of
// 20 microns. Shared by the plan tests, the plan fuzz target and the plan
// benchmark.

#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/paste/calibration/PasteScales.h"

#include <map>
#include <optional>
#include <string>

namespace plan_world
{

// The acquisition control as the generator asks it: methods by name and the
// scan saving in force.
struct MethodTable : PlanAcquisitionControl
{
    AcquisitionMethod* FindMethod(const std::string& name) override
    {
        const auto found = methods.find(name);
        return found == methods.end() ? nullptr : found->second;
    }
    std::optional<ScanSave> GetScanSave() override { return save; }
    std::map<std::string, AcquisitionMethod*> methods;
    std::optional<ScanSave> save;
};

// CAD positions are table positions while no panel transform is in force;
// the board's rectangles use the same conversion as the generator.
struct CadIsTable : BoardCameraGeometry
{
    void CadToCamera(double& x, double& y) const override
    {
        Location corner;
        corner.X1 = static_cast<std::int32_t>(x);
        corner.Y1 = static_cast<std::int32_t>(y);
        const LocationEdges edges = ConvertedEdges(corner, false);
        x = edges.left;
        y = edges.top;
    }
    bool IsSavingScansOfTypeZero() const override { return false; }
};

// The generator's own default answers to everything it asks.
struct DefaultPlanServices
{
    DefaultPlanServices()
    {
        scales.SetXScale({10, 1});
        scales.SetScanResolution(20);
    }
    PlanGeneratorServices Services()
    {
        return PlanGeneratorServices{unit, calibration, library, sampling, planes, scales};
    }

    PlanInspectionUnit unit;
    PlanHeightCalibration calibration;
    PlanTypeLibrary library;
    PlanBoardSampling sampling;
    PlanReferencePlanes planes;
    PasteScales scales;
};

} // namespace plan_world
