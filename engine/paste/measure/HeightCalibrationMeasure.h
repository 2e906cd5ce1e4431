#pragma once
// The measure of height-calibration pins: the grey height of a pin of known
// height above the board around it, handed with the pin's Y offset to the
// height calibration, and the location image saved beside the calibration's
// report. It has no result record. One per inspector thread.

#include "engine/paste/PasteServices.h"
#include "engine/paste/measure/PasteMeasure.h"

#include <string>

class HeightCalibrationMeasure final : public PasteMeasure
{
public:
    // The pin's known height stands in its type name from this index on.
    static constexpr std::size_t kHeightIndex = 17;

    explicit HeightCalibrationMeasure(const PasteServices& services);

    void Measure() override;
    const ResultRecord* GetResult() override { return nullptr; }
    void SetDisplayOffset(int, int) override {}

    // The deposit level in the window on the pin and the board level of the
    // region's corners, both in grey levels.
    void MeasureLevels(int cx, int cy, int threshold);
    // "Height_Cal_" + location name + mode suffix + ".pgm" in the height
    // calibration's report folder; a name that is no plain file name is not
    // saved (logged). True when saved.
    bool SaveCalibrationImage();

    // The known height of a calibration type name: the decimal integer from
    // index 17 on, 0 when there is none.
    static int KnownHeight(const std::string& typeName);
    double DepositLevel() const { return depositLevel_; }
    double BoardLevel() const { return boardLevel_; }

private:
    const PasteServices& services_;
    double depositLevel_ = 0.0;
    double boardLevel_ = 0.0;
};
