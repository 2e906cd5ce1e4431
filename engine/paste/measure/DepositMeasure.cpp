/*
 * Sets up and runs the measurement of one paste deposit and shows its outcome. Initialise must
 * come first, as it stores the normalised settings and picks the segmentation type. Measure resets
 * the values and the blob, then passes itself and the image view to a DepositMeasurement; without
 * an image it judges zeros instead. GetResult draws from the offsets left in values_, so it
 * belongs after Measure.
 */
#include "engine/paste/measure/DepositMeasure.h"

#include "engine/frame/log/Log.h"
#include "engine/image/CHistogram.h"
#include "engine/paste/CImageView.h"
#include "engine/paste/InspectionReportSettings.h"
#include "engine/paste/PasteDisplay.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/measure/DepositArithmetic.h"
#include "engine/paste/measure/DepositMeasurement.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PasteErrors.h"

#include <numbers>

using namespace deposit_arithmetic;

void C3D::ComputeMeasures(CHistogram& histogram, double boardLevel, double padCompensation,
                          double greyToHeight)
{
    // The compensation may be negative as long as the sum stays within 0 to 255. On a refusal, as
    // with an empty histogram, the fields keep their former values.
    if (boardLevel < 0 || boardLevel > 255 || padCompensation > 255 ||
        boardLevel + padCompensation > 255 || boardLevel + padCompensation < 0)
    {
        // Library code has no terminal: the line goes to the log.
        LogMessage("C3D::ComputeMeasures", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "Error - C3D::ComputeMeasures(): BoardLevel and PadCompensation and their sum "
                   "must be in range 0-255");
        return;
    }
    if (histogram.GetCount() <= 0)
        return;
    const double base = boardLevel + padCompensation;
    robustHigh = (histogram.GetRobustHigh() - base) * greyToHeight;
    mean = (histogram.GetMean() - base) * greyToHeight;
    median = (histogram.GetMedian() - base) * greyToHeight;
    // One negative value discards all four: with a base of 40 and a positive factor, a median of
    // 35 zeroes the mean too, even if that was 60.
    if (first < 0 || mean < 0 || robustHigh < 0 || median < 0)
        first = mean = robustHigh = median = 0.0;
}

DepositMeasure::DepositMeasure(const PasteServices& services) : services_(services)
{
    errorTexts_ = PasteMeasureErrorTexts();
}

void DepositMeasure::Initialise(const PasteSettings& settings)
{
    settings_ = settings.Normalised();
    load_inspection_report_settings();
    segmentationType_ = settings_.pasteSegmentationType == "Labeler" ? 2 : 0;
    // Without configured priorities the inspection unit keeps those it has.
    if (settings_.defectPriority)
        services_.inspectionUnit.ApplyDefectPrioritySettings(*settings_.defectPriority);
}

void DepositMeasure::Measure()
{
    using namespace PasteColumn;
    values_ = DepositValues{};
    // The reset above sets pi to 0, so it has to be filled in again for each measurement.
    values_.pi = std::numbers::pi;
    blob_.Reset();
    const GreyImageView view = ViewOfImage(image_);
    if (location_ == nullptr || view.pixels == nullptr)
    {
        LogMessage("DepositMeasure::Measure", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "no %s to measure", location_ == nullptr ? "location" : "image");
        for (int column : {Area, OffsetX, OffsetXBeforePas, OffsetY, Bridge, Height, Volume})
            result_.Int(column) = 0;
        // The zeros are judged like measured values, so a lower limit above 0 fails and the
        // deposit is counted. Limits come from the location, so without one there is nothing to
        // judge against.
        if (location_ != nullptr)
            Judge();
        return;
    }
    DepositMeasurement(*this, view).Run();
}

const ResultRecord* DepositMeasure::GetResult()
{
    if (Shown() && location_ != nullptr)
    {
        const InspectionLocation& loc = *location_;
        // Raw offsets are hundredths: 250 moves the box 2.5 pixels from the nominal centre. After
        // a measurement without an image they are 0.
        const double cx = loc.centreX + values_.rawOffsetX / 100.0 + displayX_;
        const double cy = loc.centreY + values_.rawOffsetY / 100.0 + displayY_;
        PasteDisplay& display = *services_.display;
        display.SetColour(PasteDisplay::Blue);
        display.DrawBox(
            RoundToInt(cx - loc.nominalWidth / 2), RoundToInt(cy - loc.nominalHeight / 2),
            RoundToInt(cx + loc.nominalWidth / 2), RoundToInt(cy + loc.nominalHeight / 2));
        display.SetColour(PasteDisplay::Red);
        const int x = RoundToInt(cx), y = RoundToInt(cy);
        display.DrawLine(x - 12, y, x + 12, y);
        display.DrawLine(x, y - 12, x, y + 12);
    }
    return &result_;
}
