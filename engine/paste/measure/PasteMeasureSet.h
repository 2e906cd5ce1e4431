#pragma once
// The paste measures of one inspector thread, the choice of measure for a
// location by its device type, and the entry every inspector calls per
// location image. Each thread has its own set, so measurements on different
// threads never share per-measurement state; the services behind them are
// shared and safe to use together.

#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteSettings.h"
#include "engine/paste/measure/DepositMeasure.h"
#include "engine/paste/measure/PasteAlgorithms.h"
#include "engine/paste/measure/PasteMeasure.h"

#include <memory>
#include <string>

class CImage;
struct InspectionLocation;
class ResultRecord;

struct PasteMeasureChoice
{
    PasteMeasureKind kind;
    bool calibrationTarget; // the result is not copied out
};

// The measure of the device type's paste algorithm (PasteAlgorithms.h): "c2":
// deposit (area-calibration target); other "c": height calibration; "p": bare
// board while the reference planes train, else deposit; anything else:
// default.
PasteMeasureChoice ChoosePasteMeasure(const std::string& type, bool bareBoardTraining);

class PasteMeasureSet
{
public:
    PasteMeasureSet(const PasteServices& services, const PasteSettings& settings);
    ~PasteMeasureSet();

    // The measures of the height-calibration pins and of bare-board
    // training; the set starts with the paste library's own
    // (HeightCalibrationMeasure, BareBoardMeasure), these replace them.
    void SetHeightCalibrationMeasure(std::unique_ptr<PasteMeasure> measure);
    void SetBareBoardMeasure(std::unique_ptr<PasteMeasure> measure);

    // Fills the location's paste parameters from the type library (except
    // for calibration targets), then measures; returns the error bits.
    int MeasureLocation(CImage* image, CImage* secondImage, InspectionLocation& location,
                        ResultRecord& output, bool noDisplay, int displayX, int displayY);
    // Measures with the chosen measure and copies its result out, except for
    // calibration targets; returns the error bits, 0 for calibration targets,
    // without a result, or while the reference planes train.
    int RunPasteMeasure(CImage* image, CImage* secondImage, InspectionLocation& location,
                        ResultRecord& output, bool noDisplay, int displayX, int displayY);

    DepositMeasure& Deposit() { return *deposit_; }
    PasteMeasure* CurrentMeasure() const { return current_; }
    bool CurrentIsCalibration() const { return calibration_; }

private:
    void FillPasteParameters(InspectionLocation& location) const;

    const PasteServices& services_;
    std::unique_ptr<DepositMeasure> deposit_;
    std::unique_ptr<PasteMeasure> heightCalibration_;
    std::unique_ptr<DefaultMeasure> default_;
    std::unique_ptr<PasteMeasure> bareBoard_;
    PasteMeasure* current_ = nullptr;
    bool calibration_ = false;
};

// The inspector's call for one location image.
int measure_location(PasteMeasureSet& measures, CImage* image, CImage* secondImage,
                     InspectionLocation& location, ResultRecord& output, bool noDisplay,
                     int displayX, int displayY);
