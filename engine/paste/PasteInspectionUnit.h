#pragma once
// What the paste measures ask of the inspection unit: how location images
// are represented (the camera-view settings every library asks of the unit,
// declared once in InspectionUnitLink), whether the current device type is
// being inspected from the device editor, whether the reference planes are in
// bare-board training, and the defect priority table with its apply flag.
// The unit is one object: it installs itself as the inspection-unit link and
// is handed to the paste services, so both ask the same answers.

#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/paste/DefectPriorityTable.h"

#include <atomic>
#include <string>

// Defect categories in the order the configuration numbers them.
enum DefectCategory : int
{
    kDefectNone = -1,
    kDefectArea = 0,
    kDefectOffsetX = 1,
    kDefectOffsetY = 2,
    kDefectHeight = 3,
    kDefectVolume = 4,
    kDefectBridging = 5,
};

class PasteInspectionUnit : public InspectionUnitLink
{
public:
    static constexpr int kPriorityPositions = 6;

    // Location images come in the camera-view representation: no shadow or
    // parallax correction is needed. False while the settings are unknown.
    bool GetUseCameraViewRepresentation() const
    {
        const std::optional<CameraViewSettings> view = CameraView();
        return view.has_value() && view->useCameraViewRepresentation;
    }
    virtual bool IsDeviceTypeInspection() const = 0;
    // The reference-plane manager is in bare-board training.
    virtual bool IsBareBoardTraining() const = 0;
    // The category at priority position 0 (most important) to 5;
    // kDefectNone where nothing was stored or outside the table.
    virtual int GetDefectPriority(int position) const = 0;
    // Stores the category at position rank - 1 when 1 <= rank <= 6; other
    // ranks store nothing.
    virtual void SetDefectPriority(int rank, int category) = 0;
    virtual void SetApplyDefectPriority(bool apply) = 0;
    virtual bool GetApplyDefectPriority() const = 0;
    // The reference plane the panel log recorded for the board; empty when
    // none (or while the panel log does not record planes).
    virtual std::string GetLoggedReferencePlane() { return {}; }
    // Takes the switch and the ranks of the configuration's priority section.
    void ApplyDefectPrioritySettings(const DefectPrioritySettings& settings)
    {
        SetApplyDefectPriority(settings.applyDefectPriority);
        SetDefectPriority(settings.area, kDefectArea);
        SetDefectPriority(settings.offsetX, kDefectOffsetX);
        SetDefectPriority(settings.offsetY, kDefectOffsetY);
        SetDefectPriority(settings.height, kDefectHeight);
        SetDefectPriority(settings.volume, kDefectVolume);
        SetDefectPriority(settings.bridging, kDefectBridging);
    }
};

// The inspection-unit state kept in memory; safe to read from every
// inspector thread while another thread changes it.
class InMemoryInspectionUnit : public PasteInspectionUnit
{
public:
    std::optional<CameraViewSettings> CameraView() const override
    {
        return CameraViewSettings{cameraView_, applyCamViewToRoi_};
    }
    bool IsDeviceTypeInspection() const override { return deviceTypeInspection_; }
    bool IsBareBoardTraining() const override { return bareBoardTraining_; }
    int GetDefectPriority(int position) const override { return priority_.Get(position); }
    void SetDefectPriority(int rank, int category) override { priority_.Set(rank, category); }
    void SetApplyDefectPriority(bool apply) override { priority_.SetApply(apply); }
    bool GetApplyDefectPriority() const override { return priority_.GetApply(); }

    void SetUseCameraViewRepresentation(bool on) { cameraView_ = on; }
    void SetApplyCamViewToROI(bool on) { applyCamViewToRoi_ = on; }
    void SetDeviceTypeInspection(bool on) { deviceTypeInspection_ = on; }
    void SetBareBoardTraining(bool on) { bareBoardTraining_ = on; }

private:
    std::atomic<bool> cameraView_{false};
    std::atomic<bool> applyCamViewToRoi_{false};
    std::atomic<bool> deviceTypeInspection_{false};
    std::atomic<bool> bareBoardTraining_{false};
    DefectPriorityTable priority_;
};
