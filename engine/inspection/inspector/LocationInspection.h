#pragma once
// The working state of one location's inspection: what
// ActiveInspector::InspectLocation derives on its way from the location image
// in a container to the stored record, one step per method, in the order they
// run. Lives for one container; what outlives a location (the measure set, the
// measurement record, the surface level, the tiles) belongs to the inspector.
// (The inspector's own files only.)

#include "engine/inspection/inspector/ActiveInspector.h"
#include "engine/inspection/inspector/LocationFrame.h"

class ActiveInspector::LocationInspection
{
public:
    LocationInspection(ActiveInspector& inspector, ImageContainer* container);

    // Every step in order; false when the container cannot be inspected (no
    // container, no image, an image of no size), true otherwise, also for a
    // location that is passed over.
    bool Run();

private:
    // Where a step leaves the inspection.
    enum class Step
    {
        Next,     // go on with the next step
        Finished, // the location is done (passed over or tailed): true
        Refused,  // the container cannot be inspected: false
    };

    // Admission: pacing, the tiles of a new run, the container's checks, the
    // run marks, a container without pixels.
    Step Admit();
    // The location and its device type: the type's geometry, the decimation
    // factor, the pad centre and size, the measurement record's nominal
    // values.
    Step PlaceDeviceType();
    // The calibration pad's size from a calibration type's name.
    void TakeCalibrationPad(int& sizePercent);

    // The height image, step by step (false: refused;
    // LocationImagePreparation.cpp).
    bool CopyWorkingImage();
    void TakeStoredFactor();
    void PlaceDepositWindow();
    void FilterWorkingImage();
    void StraightenOddAngle();
    void SetMaskLevel();
    void WriteOrReadHeader();
    void MakeDisplayImage();
    void SetMeasurementWindow();
    bool PrepareImage();

    // The display image on the tiles.
    void Show();
    // The paste measurement; its error bits.
    int Measure();
    // The record stored (or kept as the current record of a single
    // location), the scan image, the failure handling and the tail.
    void StoreResult(int errorCode);

    static int Trunc(double value) { return static_cast<int>(value); }
    static int Round(double value) { return static_cast<int>(value + 0.5); }

    // The grey level of the deposit window (its last two columns left out).
    double DepositImageLevel(CImage& image);
    void ComputeMaskLevel(CImage& image);
    void EnhanceContrast(CImage& display);

    ActiveInspector& inspector_;
    const RunParameters& parameters_;
    const bool single_;
    LocationFrame frame_;
    // Where the display image went on the tiles.
    bool shown_ = false;
    int tileX_ = 0;
    int tileY_ = 0;
    // Read once when the image is prepared.
    bool cameraView_ = false;
    bool training_ = false;
    // The working image's size while it is prepared.
    int imageWidth_ = 0;
    int imageHeight_ = 0;
};
