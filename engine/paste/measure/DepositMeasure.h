#pragma once
// The deposit measure: turns the height image of one paste deposit into its
// area, volume, height, X/Y offset and bridging, and judges them against the
// device type's limits. One per inspector thread.

#include "engine/paste/GreyImageView.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteSettings.h"
#include "engine/paste/measure/PasteBlob.h"
#include "engine/paste/measure/PasteMeasure.h"
#include "engine/paste/measure/RunLabeler.h"

#include <cstdint>
#include <vector>

class CHistogram;

// Heights in microns from a histogram of grey levels: first value (always
// 0), mean, robust high and median, each (grey - board level - pad
// compensation) x grey-to-height.
class C3D
{
public:
    double first = 0.0;
    double mean = 0.0;
    double robustHigh = 0.0;
    double median = 0.0;

    void ComputeMeasures(CHistogram& histogram, double boardLevel, double padCompensation,
                         double greyToHeight);
};

// The values one measurement derives, kept until the next one.
struct DepositValues
{
    double boardLevel = 0.0; // grey
    bool cameraView = false;
    double areaFill = 0.0;     // percent
    double height = 0.0;       // microns
    double peakHeight = 0.0;   // microns
    double subPixelArea = 0.0; // pixels
    double subPixelCentroidX = 0.0;
    double subPixelCentroidY = 0.0;
    double areaPerMille = 0.0;
    double volumePerMille = 0.0;
    double offsetX = 0.0; // pixels
    double offsetY = 0.0; // scan lines
    int rawOffsetX = 0;   // hundredths of a pixel
    int rawOffsetY = 0;   // hundredths of a scan line
    double pi = 0.0;
    // Derived on the way, kept for the display and for tests.
    double nominalArea = 0.0; // pixels
    double nominalVolume = 0.0;
    int threshold = 0;   // grey x 100
    int fullLevel = 0;   // grey x 100
    int bridgeLevel = 0; // grey
};

class DepositMeasure : public PasteMeasure
{
public:
    // Grey levels are handled in hundredths.
    static constexpr int kGreyScale = 100;
    static constexpr int kCeiling = 25500;

    explicit DepositMeasure(const PasteServices& services);

    // Takes the configuration and hands the defect priorities to the
    // inspection unit.
    void Initialise(const PasteSettings& settings);

    void Measure() override;
    const ResultRecord* GetResult() override;

    void Judge();
    // Judges a stored record again against limits in microns (offsets) and
    // percent; string 3 is left as it is.
    void Rejudge(ResultRecord& record, int lowerHeight, int upperHeight, int lowerVolume,
                 int upperVolume, int lowerArea, int upperArea, double lowerXOffsetUm,
                 double upperXOffsetUm, double lowerYOffsetUm, double upperYOffsetUm);

    // 1 when the right or the down box beside the pad holds a bridge.
    int CheckBridging(int bridgeLevel, int ceiling, int centroidX, int centroidY);

    const DepositValues& Values() const { return values_; }
    const PasteBlob& Blob() const { return blob_; }
    const PasteSettings& Settings() const { return settings_; }
    int SegmentationType() const { return segmentationType_; }
    ResultRecord& Result() { return result_; }

private:
    friend class DepositMeasurement;

    bool Shown() const { return display_ != 0 && services_.display != nullptr; }

    // Bridging, one box beside the pad.
    bool CheckRightBox(const GreyImageView& view, int bridgeLevel, int ceiling, int cx, int cy,
                       int reduction);
    bool CheckDownBox(const GreyImageView& view, int bridgeLevel, int ceiling, int cx, int cy,
                      int reduction);
    bool BridgeInBox(const GreyImageView& view, const PasteRect& box, int bridgeLevel, int ceiling,
                     int direction, int colour);

    const PasteServices& services_;
    PasteSettings settings_;
    int segmentationType_ = 0;
    ResultRecord result_;
    DepositValues values_;
    // Kept from one measurement to the next with their memory, so that a
    // location costs no allocation once the first ones have been measured.
    PasteBlob blob_;
    RunLabeler labeler_;
    std::vector<std::uint8_t> bridgeMask_;
};
