/*
 * Picks a measure for each board location from its device type, runs it and hands the result
 * record back to the inspector. MeasureLocation first refreshes the location's paste parameters
 * from the type library, then RunPasteMeasure chooses the measure, feeds it images, location and
 * display offset, and calls Measure. The measures are reused from one location to the next, so
 * those inputs must be set again before each run. The set also remembers which measure ran last
 * and whether its target was a calibration one.
 */
#include "engine/paste/measure/PasteMeasureSet.h"

#include "engine/frame/log/Log.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteTypeLibrary.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/measure/BareBoardMeasure.h"
#include "engine/paste/measure/HeightCalibrationMeasure.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/results/ResultRecord.h"

PasteMeasureChoice ChoosePasteMeasure(const std::string& type, bool bareBoardTraining)
{
    // Training changes only which measure is used; the calibration flag is the algorithm's own in
    // both cases.
    const PasteAlgorithm& algorithm = PasteAlgorithmFor(type);
    return {bareBoardTraining ? algorithm.whileTraining : algorithm.measure,
            algorithm.calibrationTarget};
}

PasteMeasureSet::PasteMeasureSet(const PasteServices& services, const PasteSettings& settings)
    : services_(services), deposit_(std::make_unique<DepositMeasure>(services)),
      heightCalibration_(std::make_unique<HeightCalibrationMeasure>(services)),
      default_(std::make_unique<DefaultMeasure>())
{
    deposit_->Initialise(settings);
    // Initialise is called through the concrete type before the pointer moves into the base-class
    // member, because PasteMeasure declares no such method.
    auto bareBoard = std::make_unique<BareBoardMeasure>(services);
    bareBoard->Initialise(settings);
    bareBoard_ = std::move(bareBoard);
}

PasteMeasureSet::~PasteMeasureSet() = default;

void PasteMeasureSet::SetHeightCalibrationMeasure(std::unique_ptr<PasteMeasure> measure)
{
    // The former measure is destroyed here. A null pointer is accepted: RunPasteMeasure then logs
    // the location and returns 0.
    heightCalibration_ = std::move(measure);
}

void PasteMeasureSet::SetBareBoardMeasure(std::unique_ptr<PasteMeasure> measure)
{
    bareBoard_ = std::move(measure);
}

void PasteMeasureSet::FillPasteParameters(InspectionLocation& location) const
{
    PasteTypeValues v;
    if (!services_.typeLibrary.GetPasteValues(location.type, location.quarterTurn, v))
    {
        LogMessage("measure_location", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "unknown device type %s at %s: paste parameters unchanged",
                   location.type.c_str(), location.name.c_str());
        // The location keeps the parameters it already had, and MeasureLocation still goes on to
        // measure with them.
        return;
    }
    PasteParameters& p = location.paste;
    p.areaFill = v.areaFill;
    p.volumeFill = v.volumeFill;
    p.nominalHeight = v.nominalHeight;
    p.pasteThreshold = v.pasteThreshold;
    p.parameter94 = v.parameter94;
    p.bridgeThreshold = v.bridgeThreshold;
    // Only modes 1 and 2 pass through; a stored 3 or -1, for instance, becomes 0.
    p.segmentationMode =
        (v.segmentationMode == 1 || v.segmentationMode == 2) ? v.segmentationMode : 0;
    p.bridgingMode = v.bridgingMode;
    p.bridgeThickness = v.bridgeThickness;
    p.nominalPasteFactor = v.nominalPasteFactor;
    p.upperArea = v.upperArea;
    p.lowerArea = v.lowerArea;
    p.upperHeight = v.upperHeight;
    p.lowerHeight = v.lowerHeight;
    p.upperVolume = v.upperVolume;
    p.lowerVolume = v.lowerVolume;
    // The type library gives the offset limits in microns. X limits become pixels and Y limits
    // scan lines, each with its own conversion, while the other limits are copied unconverted.
    p.upperXOffset = services_.scales.MicronsToPixelsX(v.upperXOffsetUm);
    p.lowerXOffset = services_.scales.MicronsToPixelsX(v.lowerXOffsetUm);
    p.upperYOffset = services_.scales.MicronsToScanLines(v.upperYOffsetUm);
    p.lowerYOffset = services_.scales.MicronsToScanLines(v.lowerYOffsetUm);
    p.outlierThreshold = v.outlierThreshold;
    // The loop runs over the location's array, so the library's array must hold at least as many
    // entries.
    for (std::size_t i = 0; i < p.boxAdjustments.size(); ++i)
        p.boxAdjustments[i] = static_cast<int>(v.boxAdjustments[i]);
    p.reportPeakHeight = v.reportPeakHeight == 1;
    p.copperThickness = v.copperThickness;
}

int PasteMeasureSet::MeasureLocation(CImage* image, CImage* secondImage,
                                     InspectionLocation& location, ResultRecord& output,
                                     bool noDisplay, int displayX, int displayY)
{
    // Calibration targets skip the library and are measured with the parameters already in the
    // location.
    if (!PasteAlgorithmFor(location.type).calibrationTarget)
        FillPasteParameters(location);
    return RunPasteMeasure(image, secondImage, location, output, noDisplay, displayX, displayY);
}

int PasteMeasureSet::RunPasteMeasure(CImage* image, CImage* secondImage,
                                     InspectionLocation& location, ResultRecord& output,
                                     bool noDisplay, int displayX, int displayY)
{
    const bool training = services_.inspectionUnit.IsBareBoardTraining();
    const PasteMeasureChoice choice = ChoosePasteMeasure(location.type, training);
    PasteMeasure* measure = nullptr;
    switch (choice.kind)
    {
    case PasteMeasureKind::Deposit:
        measure = deposit_.get();
        break;
    case PasteMeasureKind::HeightCalibration:
        measure = heightCalibration_.get();
        break;
    case PasteMeasureKind::BareBoard:
        measure = bareBoard_.get();
        break;
    case PasteMeasureKind::Default:
        measure = default_.get();
        break;
    }
    // Set before the null test, so CurrentMeasure returns null after a location without a measure
    // rather than the previous one.
    current_ = measure;
    calibration_ = choice.calibrationTarget;
    if (measure == nullptr)
    {
        LogMessage("run_paste_measure", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "no measure for %s (%s): not measured", location.name.c_str(),
                   location.type.c_str());
        return 0;
    }
    measure->SetDisplay(noDisplay ? 0 : 1);
    measure->SetImage(image);
    measure->SetSecondImage(secondImage);
    measure->SetLocation(&location);
    measure->SetDisplayOffset(displayX, displayY);
    measure->Measure();
    const ResultRecord* result = measure->GetResult();
    // A calibration target has been measured by now, but output stays untouched; its result
    // remains with the measure, reachable through CurrentMeasure.
    if (result == nullptr || choice.calibrationTarget)
        return 0;
    output = *result;
    // The assignment above replaces the whole record, so the fields that identify this location
    // must be written after it.
    output.location = location.cadLocation;
    output.String(PasteColumn::ResultName) = location.resultName;
    output.Int(PasteColumn::Cleared) = 0;
    // During training the record is still copied out with its error bits; only the return value is
    // forced to 0.
    return training ? 0 : output.Int(PasteColumn::ErrorBits);
}

int measure_location(PasteMeasureSet& measures, CImage* image, CImage* secondImage,
                     InspectionLocation& location, ResultRecord& output, bool noDisplay,
                     int displayX, int displayY)
{
    return measures.MeasureLocation(image, secondImage, location, output, noDisplay, displayX,
                                    displayY);
}
