#pragma once
// The calibrations the deposit measure applies beside the height
// calibration: the area and volume factors and the PAS correction.

#include <string>

struct CalPasteAreaRow;

class AreaCalibration
{
public:
    virtual ~AreaCalibration() = default;
    virtual double GetAreaCalibration() const = 0;
    virtual double GetVolumeCalibration() const = 0;
    // One measured area-calibration target: its reference and measured
    // area, volume and height.
    virtual void AddMeasurement(const CalPasteAreaRow& row) = 0;
};

// Factors of 1.0: no area or volume correction, and no calibration that
// takes measurements.
class UnitAreaCalibration : public AreaCalibration
{
public:
    double GetAreaCalibration() const override { return 1.0; }
    double GetVolumeCalibration() const override { return 1.0; }
    void AddMeasurement(const CalPasteAreaRow&) override {}
};

// The deposit's values that the PAS correction corrects; X and Y in
// hundredths of microns.
struct PasValues
{
    int height = 0;
    int area = 0;
    int volume = 0;
    int x = 0;
    int y = 0;
};

class PasCorrection
{
public:
    virtual ~PasCorrection() = default;
    // The PAS calibration flag.
    virtual bool IsOn() const = 0;
    virtual void Apply(const std::string& type, int orientation, int scanColumn,
                       PasValues& values) const = 0;
};
