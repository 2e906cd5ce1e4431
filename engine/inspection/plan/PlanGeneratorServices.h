#pragma once
// What the product plan generator needs of the subsystems around it, handed
// to it when it is built. Each is a narrow interface whose base answers
// "not available": no acquisition method, no scan saving, no inspection
// unit (camera view off, its commands do nothing), no 3-D calibration, no
// component type, no board sampling, no bare-board training. The engine
// derives its answers from its own objects (EnginePlanServices.h); tests
// hand in recording fakes.

#include <array>
#include <optional>
#include <string>

class AcquisitionMethod;
class CBaseFS;
class CTransmitQueue;
class PasteScales;

// The acquisition control as the generator asks it: the acquisition methods
// by name and the scan-saving state.
class PlanAcquisitionControl
{
public:
    struct ScanSave
    {
        bool saving = false; // saving was asked for with a positive count
        int saveType = 0;
        int inspections = 0;
    };

    virtual ~PlanAcquisitionControl() = default;
    // Null when there is no such method.
    virtual AcquisitionMethod* FindMethod(const std::string& /*name*/) { return nullptr; }
    // Empty while no acquisition control answers.
    virtual std::optional<ScanSave> GetScanSave() { return std::nullopt; }
};

// The inspection unit's camera-view flags and the commands the per-board
// settings give it.
class PlanInspectionUnit
{
public:
    virtual ~PlanInspectionUnit() = default;
    // The board's flags as the unit holds them; no unit: off.
    virtual bool GetUseCameraViewRepresentation() { return false; }
    virtual bool GetApplyCamViewToROI() { return false; }
    virtual void SetUseCameraViewRepresentation(bool /*on*/) {}
    virtual void SetApplyCamViewToROI(bool /*on*/) {}
    // The configuration's values of the same two flags; no unit: off.
    virtual bool GetGlobalUseCameraViewRepresentation() { return false; }
    virtual bool GetGlobalApplyCamViewToROI() { return false; }
    // After a change of the camera-view flags.
    virtual void ReinitialiseAcquisition() {}
    virtual void SetAlterWOIForSpeed(bool /*on*/) {}
    virtual void SetAlterResForSpeed(bool /*on*/) {}
    virtual void SetAnchorYStartOffset(int /*offset*/) {}
};

// The 3-D height calibration.
class PlanHeightCalibration
{
public:
    struct Laser
    {
        int bottomOffset = 0;           // microns of height
        bool bottomOffsetFixed = false; // loaded from the file or set: not read per board
        int windowHeight = 64;          // sensor rows
        double angle = 0.0;             // radians
        double greyToHeight = 1.0;      // microns of height per grey level
        double windowPosition = 0.0;    // the laser window's row
        double greyLevelsPerRow = 4.0;
    };

    virtual ~PlanHeightCalibration() = default;
    // Empty while no calibration answers.
    virtual std::optional<Laser> GetLaser() { return std::nullopt; }
    // The camera-view mode the calibration fixes (0 plain, 1 scan, 2 ROI);
    // empty when it fixes none.
    virtual std::optional<int> FixedCameraViewMode() { return std::nullopt; }
    // The camera-view mode of the loaded calibration file.
    virtual std::optional<int> GetMode() { return std::nullopt; }
    virtual void SetMode(int /*mode*/) {}
    // Loads a calibration file (a name under the installation's data); false
    // when it was not loaded.
    virtual bool Load(const std::string& /*fileName*/) { return false; }
};

// The component type library of the older code.
class PlanTypeLibrary
{
public:
    using Paste = std::array<int, 8>;

    virtual ~PlanTypeLibrary() = default;
    // Makes the type current with the location as current component; false
    // when the library has no such type.
    virtual bool SelectDeviceType(const std::string& /*type*/, const std::string& /*location*/)
    {
        return false;
    }
    // The type's eight PASTE values; empty for an unknown type. The name is
    // looked up as given.
    virtual std::optional<Paste> PasteValues(const std::string& /*type*/) { return std::nullopt; }
};

// The older code's board sampling.
class PlanBoardSampling
{
public:
    virtual ~PlanBoardSampling() = default;
    // False while nobody samples boards (nothing was switched).
    virtual bool SetBoardSampling(bool /*on*/) { return false; }
    virtual bool SetSampleEveryN(int /*n*/) { return false; }
};

// The reference-plane manager.
class PlanReferencePlanes
{
public:
    virtual ~PlanReferencePlanes() = default;
    // No reference planes: not training.
    virtual bool IsBareBoardTraining() { return false; }
};

struct PlanGeneratorServices
{
    PlanInspectionUnit& inspectionUnit;
    PlanHeightCalibration& heightCalibration;
    PlanTypeLibrary& typeLibrary;
    PlanBoardSampling& boardSampling;
    PlanReferencePlanes& referencePlanes;
    // The engine's scales; the scan resolution of the per-board settings is
    // written here.
    PasteScales& scales;
    // The frame store (image width, camera type, Z profiling); none: the
    // image width is 0 and nothing is handed on.
    CBaseFS* frameStore = nullptr;
    // The control object's event pump; none: messages are logged only.
    CTransmitQueue* eventPump = nullptr;
};
