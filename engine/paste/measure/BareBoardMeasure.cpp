/*
 * Measures how far a pad's mean grey stands above its background and reports that step and the
 * background's spread as heights. Measure clears its columns, lets MeasurePadStep fill the grey
 * ones, then converts the unrounded step through the height calibration. backgroundSpread_ carries
 * the width of the background band from one to the other. GetResult draws the boxes when a display
 * is on and hands out the record, which the next Measure overwrites.
 */
#include "engine/paste/measure/BareBoardMeasure.h"

#include "engine/image/CImage.h"
#include "engine/paste/CImageView.h"
#include "engine/paste/PasteDisplay.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/measure/DepositArithmetic.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PadStep.h"
#include "engine/paste/measure/PasteErrors.h"

#include <cmath>

using deposit_arithmetic::TruncToInt;

namespace
{

// The nominal pad rectangle centred on the location centre.
struct PadCorners
{
    int x1, y1, x2, y2;
};

PadCorners NominalPad(const InspectionLocation& loc)
{
    // The far corner is built from the truncated near one, so the centre's fraction cannot change
    // the rectangle's size: centre 50.3 and width 20 give 40.8, hence x1 = 40 and x2 = 60.
    const int x1 = TruncToInt(loc.centreX - loc.nominalWidth / 2 + 0.5);
    const int y1 = TruncToInt(loc.centreY - loc.nominalHeight / 2 + 0.5);
    return {x1, y1, TruncToInt(x1 + loc.nominalWidth), TruncToInt(y1 + loc.nominalHeight)};
}

// Both end coordinates are drawn. Pixels outside the image are skipped singly, so a rectangle over
// the edge still shows its inner part.
void DrawOutline(GreyImageView& image, int x1, int y1, int x2, int y2)
{
    const auto set = [&](int x, int y)
    {
        if (image.Contains(x, y))
            image.Row(y)[x] = 255;
    };
    for (int x = x1; x <= x2; ++x)
    {
        set(x, y1);
        set(x, y2);
    }
    for (int y = y1; y <= y2; ++y)
    {
        set(x1, y);
        set(x2, y);
    }
}

} // namespace

BareBoardMeasure::BareBoardMeasure(const PasteServices& services) : services_(services)
{
    errorTexts_ = PasteMeasureErrorTexts();
}

void BareBoardMeasure::Initialise(const PasteSettings& settings)
{
    saveDepositImage_ = settings.saveDepositImage;
    drawInfoOnImage_ = settings.drawInfoOnImage;
}

void BareBoardMeasure::Measure()
{
    using namespace BareBoardColumn;
    // The record outlives a call: without this, a pad that cannot be measured would report the
    // previous pad's values.
    for (int column : {PadGrey, BackgroundGrey, GreyStep, BandLow, BandHigh, PadStep, Spread})
        result_.Int(column) = 0;
    backgroundSpread_ = 0.0;
    if (location_ == nullptr)
        return;
    const InspectionLocation& loc = *location_;
    const PadCorners pad = NominalPad(loc);
    const double padArea = loc.nominalWidth * loc.nominalHeight;
    const double hs = loc.heightScale;
    double step = 0.0;
    // A degenerate pad or height scale measures nothing.
    if (padArea > 0 && hs > 0 &&
        loc.searchWidth * loc.searchHeight / padArea >= kMinimumSearchToPad)
        step = MeasurePadStep(pad.x1, pad.y1, pad.x2, pad.y2) / hs;
    const CCalPaste& calibration = services_.heightCalibration;
    // Works from the unrounded, scaled step; the GreyStep column is rounded and not divided by the
    // height scale.
    result_.Int(PadStep) = TruncToInt(calibration.GreyToHeight(step) + 0.5);
    result_.Int(Spread) =
        hs > 0 ? TruncToInt(calibration.GreyToHeight(backgroundSpread_ / hs) + 0.5) : 0;
    // Drawing must follow the measurement, since it writes 255 into the pixels the measurement
    // reads.
    if (saveDepositImage_ && drawInfoOnImage_)
        DrawPadInfo();
}

double BareBoardMeasure::MeasurePadStep(int x1, int y1, int x2, int y2)
{
    using namespace BareBoardColumn;
    const std::optional<PadStepValues> v = MeasurePadStepOf(ViewOfImage(image_), x1, y1, x2, y2);
    if (!v)
        return 0.0;
    result_.Int(PadGrey) = TruncToInt(v->padMean + 0.5);
    result_.Int(BackgroundGrey) = TruncToInt(v->backgroundMean + 0.5);
    // Rounded from the exact means, so it may differ from the two columns above: 120.4 and 99.6
    // are stored as 120 and 100, but their step as 21.
    result_.Int(GreyStep) = TruncToInt(v->padMean - v->backgroundMean + 0.5);
    result_.Int(BandLow) = v->bandLow;
    result_.Int(BandHigh) = v->bandHigh;
    // Both band ends count: 90 to 99 is a spread of 10.
    backgroundSpread_ = v->bandHigh - v->bandLow + 1;
    return v->padMean - v->backgroundMean;
}

void BareBoardMeasure::DrawPadInfo()
{
    GreyImageView view = ViewOfImage(image_);
    if (view.pixels == nullptr || location_ == nullptr)
        return;
    const PasteRect roi = view.Roi();
    // The outline includes its end coordinates, hence the - 1: a region 100 wide starting at 0
    // ends at column 99.
    DrawOutline(view, roi.x, roi.y, roi.x + roi.width - 1, roi.y + roi.height - 1);
    const PadCorners pad = NominalPad(*location_);
    DrawOutline(view, pad.x1, pad.y1, pad.x2, pad.y2);
}

const ResultRecord* BareBoardMeasure::GetResult()
{
    if (display_ != 0 && services_.display != nullptr && location_ != nullptr)
    {
        const InspectionLocation& loc = *location_;
        const GreyImageView view = ViewOfImage(image_);
        const double cx = loc.centreX + displayX_;
        const double cy = loc.centreY + displayY_;
        PasteDisplay& display = *services_.display;
        const auto box = [&](double width, double height)
        {
            display.DrawBox(TruncToInt(cx - width / 2), TruncToInt(cy - height / 2),
                            TruncToInt(cx + width / 2), TruncToInt(cy + height / 2));
        };
        display.SetColour(PasteDisplay::Green);
        // Only the region's size is used; the box is centred on the location, not on the region's
        // own position.
        box(view.Roi().width, view.Roi().height);
        display.SetColour(PasteDisplay::Cyan);
        box(loc.nominalWidth, loc.nominalHeight);
    }
    return &result_;
}
