#pragma once
// The plan generator's services as the engine answers them: the component
// type library of the older code, the 3-D height calibration of the global
// information object, the engine's scales and frame store. The inspection
// unit (installed by its owner) and board sampling answer "not available"
// until their owners hand in their own; the reference planes are
// theGlobalInfo's.

#include "engine/inspection/plan/PlanGeneratorServices.h"

// The older code's type library.
class EngineTypeLibraryForPlan : public PlanTypeLibrary
{
public:
    bool SelectDeviceType(const std::string& type, const std::string& location) override;
    std::optional<Paste> PasteValues(const std::string& type) override;
};

// The global information object's height calibration; none while the
// engine has none.
class EngineHeightCalibrationForPlan : public PlanHeightCalibration
{
public:
    std::optional<Laser> GetLaser() override;
    // While a height calibration runs, its mode fixes the camera view the
    // images come in (and no other calibration file is loaded over it).
    std::optional<int> FixedCameraViewMode() override;
    std::optional<int> GetMode() override;
    void SetMode(int mode) override;
    bool Load(const std::string& fileName) override;
};

// Board sampling as the OPTO22 board cycle keeps it.
class Opto22BoardSamplingForPlan : public PlanBoardSampling
{
public:
    bool SetBoardSampling(bool on) override;
    bool SetSampleEveryN(int n) override;
};

// Bare-board training as theGlobalInfo's reference planes keep it (not
// training without them).
class EngineReferencePlanesForPlan final : public PlanReferencePlanes
{
public:
    bool IsBareBoardTraining() override;
};

class EnginePlanServices
{
public:
    // The inspection unit answers through `unit`, which must outlive this.
    explicit EnginePlanServices(PlanInspectionUnit& unit);
    EnginePlanServices(const EnginePlanServices&) = delete;
    EnginePlanServices& operator=(const EnginePlanServices&) = delete;

    PlanGeneratorServices Services();

    // Replaced by their owners once they exist.
    PlanBoardSampling* boardSampling = &m_boardSampling;
    PlanReferencePlanes* referencePlanes = &m_noReferencePlanes;

private:
    PlanInspectionUnit& m_unit;
    EngineTypeLibraryForPlan m_typeLibrary;
    EngineHeightCalibrationForPlan m_calibration;
    Opto22BoardSamplingForPlan m_boardSampling;
    EngineReferencePlanesForPlan m_noReferencePlanes;
};
