#pragma once
// The working state of one deposit measurement: what DepositMeasure::Measure
// derives on its way from the location image to the judged result, one step
// per method, in the order they run. Lives for one Measure call; the buffers
// that outlive it belong to the DepositMeasure.

#include "engine/paste/GreyImageView.h"

class DepositMeasure;
struct InspectionLocation;
struct PasteParameters;

class DepositMeasurement
{
public:
    DepositMeasurement(DepositMeasure& measure, GreyImageView view);

    void Run();

private:
    struct BoxCorners
    {
        int x1, y1, x2, y2;
    };

    void NominalAreaAndVolume();
    void GreyLevels();
    void Segment();
    void FindOneBlob();
    void MeasureBlob();
    void MeasureHeights();
    void MeasureSubPixelArea();
    void SampleSlope();
    void CheckBridging();
    void CorrectLaserShadow();
    void AreaAndVolumePerMille();
    // An area-calibration target's reference and measured values go to the
    // area calibration.
    void RecordAreaCalibration();
    void Offsets();
    void WriteResult();
    void ApplyPasCorrection();
    void Draw();
    void DrawDepositInfo();

    // The laser shadow of a deposit `width` pixels wide, in pixels.
    double Shadow(double width, double height) const;
    BoxCorners BlobBox() const;
    bool Shown() const;

    DepositMeasure& m_;
    GreyImageView view_;
    const InspectionLocation& loc_;
    const PasteParameters& paste_;
    // Taken once per measurement.
    const double greyToHeight_;
    const double laserAngle_;
    const double hs_;

    double nominalArea_ = 0.0;   // pixels
    double nominalVolume_ = 0.0; // pixels x microns
    double boardLevel_ = 0.0;    // grey
    int threshold_ = 0;          // grey x 100
    int fullLevel_ = 0;          // grey x 100
    BoxCorners box_{};           // the blob's bounding box
    double measuredArea_ = 0.0;  // pixels
    double shadow_ = 0.0;        // pixels
    double height_ = 0.0;        // microns, after the shadow correction
    double reportedHeight_ = 0.0;
    double offsetX_ = 0.0; // pixels
    double offsetY_ = 0.0; // scan lines
};
