#include "engine/paste/measure/DepositMeasure.h"

#include "engine/frame/log/Log.h"
#include "engine/image/CHistogram.h"
#include "engine/image/CImage.h"
#include "engine/paste/CImageView.h"
#include "engine/paste/InspectionReportSettings.h"
#include "engine/paste/PasteDisplay.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PasteErrors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace
{
// Truncation toward zero into an int; a value that is not a number gives 0
// and values beyond the int range are held at its ends, so that a degenerate
// type (zero nominal size) cannot make an undefined conversion.
int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int RoundToInt(double value)
{
    return TruncToInt(std::floor(value + 0.5));
}

double DegreesToRadians(double degrees, double pi)
{
    return degrees * pi / 180.0;
}
} // namespace

void C3D::ComputeMeasures(CHistogram& histogram, double boardLevel, double padCompensation,
                          double greyToHeight)
{
    if (boardLevel < 0 || boardLevel > 255 || padCompensation > 255 ||
        boardLevel + padCompensation > 255 || boardLevel + padCompensation < 0)
    {
        std::fputs("Error - C3D::ComputeMeasures(): BoardLevel and PadCompensation and their sum "
                   "must be in range "
                   "0-255\n",
                   stderr);
        return;
    }
    if (histogram.GetCount() <= 0)
        return;
    const double base = boardLevel + padCompensation;
    robustHigh = (histogram.GetRobustHigh() - base) * greyToHeight;
    mean = (histogram.GetMean() - base) * greyToHeight;
    median = (histogram.GetMedian() - base) * greyToHeight;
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
    if (settings_.defectPriority)
    {
        const DefectPrioritySettings& p = *settings_.defectPriority;
        PasteInspectionUnit& unit = services_.inspectionUnit;
        unit.SetApplyDefectPriority(p.applyDefectPriority);
        unit.SetDefectPriority(p.area, kDefectArea);
        unit.SetDefectPriority(p.offsetX, kDefectOffsetX);
        unit.SetDefectPriority(p.offsetY, kDefectOffsetY);
        unit.SetDefectPriority(p.height, kDefectHeight);
        unit.SetDefectPriority(p.volume, kDefectVolume);
        unit.SetDefectPriority(p.bridging, kDefectBridging);
    }
}

DepositMeasure::BoxCorners DepositMeasure::BlobBox() const
{
    // The labeller records only the extent of its points; the tracers the
    // extent of every position they visited.
    if (segmentationType_ == 2)
        return {TruncToInt(blob_.pointMinX), TruncToInt(blob_.pointMinY),
                TruncToInt(blob_.pointMaxX), TruncToInt(blob_.pointMaxY)};
    return {TruncToInt(blob_.extentMinX), TruncToInt(blob_.extentMinY),
            TruncToInt(blob_.extentMaxX), TruncToInt(blob_.extentMaxY)};
}

void DepositMeasure::Measure()
{
    using namespace PasteColumn;
    values_ = DepositValues{};
    values_.pi = std::numbers::pi;
    blob_ = PasteBlob{};
    GreyImageView view = ViewOfImage(image_);
    if (location_ == nullptr || view.pixels == nullptr)
    {
        LogMessage("DepositMeasure::Measure", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "no %s to measure", location_ == nullptr ? "location" : "image");
        for (int column : {Area, OffsetX, OffsetXBeforePas, OffsetY, Bridge, Height, Volume})
            result_.Int(column) = 0;
        if (location_ != nullptr)
            Judge();
        return;
    }
    const InspectionLocation& loc = *location_;
    const PasteParameters& paste = loc.paste;
    greyToHeight_ = services_.heightCalibration.GetGreyToHeight();
    laserAngle_ = services_.heightCalibration.GetLaserAngle();
    const double hs = loc.heightScale;
    const double pi = values_.pi;
    values_.cameraView = services_.inspectionUnit.GetUseCameraViewRepresentation();

    // Nominal area and volume.
    values_.areaFill = paste.areaFill == 79 ? 25 * pi : paste.areaFill;
    const double nominalArea = loc.nominalWidth * loc.nominalHeight * values_.areaFill / 100;
    const double nominalVolume = paste.nominalHeight * paste.volumeFill * nominalArea / 100;
    values_.nominalArea = nominalArea;
    values_.nominalVolume = nominalVolume;

    // Board level and the grey thresholds (hundredths of a grey level).
    const double boardLevel = loc.boardLevel + loc.referenceOffset * hs / greyToHeight_;
    values_.boardLevel = boardLevel;
    int threshold = RoundToInt(kGreyScale * boardLevel +
                               kGreyScale * paste.pasteThreshold * hs / greyToHeight_);
    if (threshold / kGreyScale > 255)
        threshold = kCeiling;
    if (threshold < 0)
        threshold = 0;
    const int fullLevel = TruncToInt(threshold + kGreyScale * hs);
    const int ceiling = kCeiling;
    values_.threshold = threshold;
    values_.fullLevel = fullLevel;

    // Segmentation.
    segmentationType_ = paste.segmentationMode;
    blob_.collectPoints = settings_.drawInfoOnImage ? 1 : 0;
    if (segmentationType_ == 1)
        blob_.MeasureAllBlobs(view, threshold, fullLevel, kGreyScale);
    else if (segmentationType_ == 2)
        blob_.MeasureLabelled(view, threshold, kGreyScale);
    else
        FindOneBlob(view, nominalArea, threshold, ceiling);

    const BoxCorners box = BlobBox();
    if (blob_.area > 0)
    {
        MeasureHeights(box, nominalArea, threshold, ceiling);
        if (settings_.subPixelArea)
            MeasureSubPixelArea(view, box, threshold, fullLevel, ceiling);
    }
    else
    {
        result_.Int(Height) = 0;
        result_.Int(Volume) = 0;
    }

    // Bridging.
    values_.bridgeLevel = TruncToInt(paste.bridgeThreshold * hs / greyToHeight_ + boardLevel + 0.5);
    result_.Int(Bridge) = paste.bridgingMode != 0
                              ? CheckBridging(values_.bridgeLevel, 255, TruncToInt(blob_.centroidX),
                                              TruncToInt(blob_.centroidY))
                              : 0;
    if (Shown())
        blob_.DrawPoints(*services_.display, displayX_, displayY_);

    // Area, with the laser shadow taken off when the image needs it.
    const double measuredArea = settings_.subPixelArea ? values_.subPixelArea : blob_.area;
    double shadow = 0.0;
    double height = values_.height;
    const double yExtent = box.y2 - box.y1;
    if (!values_.cameraView && settings_.applyAreaCorrection && height - paste.pasteThreshold >= 0)
    {
        shadow = Shadow(std::fabs(loc.nominalWidth), height, yExtent);
        if (measuredArea < shadow)
            shadow = 0.0;
        if (measuredArea - shadow != 0)
        {
            height = (2 * measuredArea * height - paste.pasteThreshold * shadow) /
                     (2 * measuredArea - shadow);
            shadow = Shadow(box.x2 - box.x1, height, yExtent);
            if (measuredArea < shadow)
                shadow = 0.0;
        }
        values_.height = height;
    }

    // Volume and area in per mille of nominal.
    const double netHeight = std::max(0.0, height - paste.copperThickness);
    const double effectiveArea = measuredArea - shadow;
    values_.volumePerMille =
        nominalVolume != 0 ? effectiveArea * netHeight / nominalVolume * 1000 : 0.0;
    values_.areaPerMille = nominalArea != 0 ? effectiveArea * 1000 / nominalArea : 0.0;

    // Offsets. Image rows run against board Y.
    const double cx = settings_.subPixelArea ? values_.subPixelCentroidX : blob_.centroidX;
    const double cy = settings_.subPixelArea ? values_.subPixelCentroidY : blob_.centroidY;
    const bool reportPeak = (settings_.computePeakHeight && settings_.computePeakHeight->active) ||
                            paste.reportPeakHeight;
    const double reportedHeight = reportPeak ? values_.peakHeight : height;
    double parallax = 0.0;
    if (!values_.cameraView)
        parallax = -(reportedHeight + paste.pasteThreshold) /
                   (2 * std::tan(laserAngle_) * services_.scales.ScanLinesToMicrons(1));
    double offsetX = cx - loc.centreX - loc.offsetCorrectionX;
    double offsetY = -((cy - loc.centreY) + parallax) - loc.offsetCorrectionY;
    if (std::abs(loc.orientation) % 90 != 0)
    {
        offsetX = cx - std::trunc(loc.centreX + 0.5) - loc.offsetCorrectionX;
        offsetY = -((cy - std::trunc(loc.centreY + 0.5)) + parallax) - loc.offsetCorrectionY;
        const double b = DegreesToRadians(-loc.offsetRotation, pi);
        const double rotatedX = std::cos(b) * offsetX - std::sin(b) * offsetY;
        const double rotatedY = std::sin(b) * offsetX + std::cos(b) * offsetY;
        offsetX = rotatedX;
        offsetY = rotatedY;
    }
    values_.offsetX = offsetX;
    values_.offsetY = offsetY;

    result_.Int(Volume) =
        TruncToInt(services_.areaCalibration.GetVolumeCalibration() * values_.volumePerMille);
    result_.Int(Area) =
        TruncToInt(services_.areaCalibration.GetAreaCalibration() * values_.areaPerMille);
    if (get_absolute_measurements())
    {
        const double pixelArea =
            services_.scales.PixelsToMicronsX(1) * services_.scales.ScanLinesToMicrons(1);
        result_.Real(AbsoluteVolume) = pixelArea * result_.Int(Volume) * nominalVolume * 0.001;
        result_.Real(AbsoluteArea) = pixelArea * result_.Int(Area) * nominalArea * 0.001;
    }

    if (result_.Int(Area) < 1)
    {
        for (int column : {Area, OffsetX, OffsetXBeforePas, OffsetY, Height, Volume})
            result_.Int(column) = 0;
    }
    else
    {
        result_.Int(Height) =
            TruncToInt(std::max(0.0, reportedHeight - paste.copperThickness) + 0.5);
        result_.Int(OffsetX) = TruncToInt(offsetX * 100);
        result_.Int(OffsetY) = TruncToInt(offsetY * 100);
        result_.Int(OffsetXBeforePas) = result_.Int(OffsetX);
        values_.rawOffsetY = TruncToInt((blob_.centroidY - loc.centreY) * 100);
        values_.rawOffsetX = TruncToInt((blob_.centroidX - loc.centreX) * 100);
    }

    if (services_.pasCorrection != nullptr && services_.pasCorrection->IsOn())
        ApplyPasCorrection();

    Judge();

    if (Shown())
    {
        const PasteRect roi = view.Roi();
        services_.display->SetColour(PasteDisplay::Green);
        services_.display->DrawBox(roi.x + displayX_, roi.y + displayY_,
                                   roi.x + roi.width + displayX_, roi.y + roi.height + displayY_);
    }
    if (settings_.saveDepositImage && settings_.drawInfoOnImage)
        DrawDepositInfo(view);
}

void DepositMeasure::ApplyPasCorrection()
{
    using namespace PasteColumn;
    const InspectionLocation& loc = *location_;
    PasValues values;
    values.height = result_.Int(Height);
    values.area = result_.Int(Area);
    values.volume = result_.Int(Volume);
    values.x = TruncToInt(services_.scales.PixelsToMicronsX(result_.Int(OffsetX)));
    values.y = TruncToInt(services_.scales.ScanLinesToMicrons(result_.Int(OffsetY)));
    LogMessage("DepositMeasure::Measure", "inspection", LOG_LEVEL_RESULTS, LOG_NEITHER,
               "B4 %s  %3d %3d %3d %3d %3d at %4d %5d %s", loc.name.c_str(), values.height,
               values.area, values.volume, values.x / 100, values.y / 100, loc.scanColumn,
               loc.scanRow, loc.type.c_str());
    services_.pasCorrection->Apply(loc.type, loc.orientation, loc.scanColumn, values);
    LogMessage("DepositMeasure::Measure", "inspection", LOG_LEVEL_RESULTS, LOG_NEITHER,
               "aP %s  %3d %3d %3d %3d %3d", loc.name.c_str(), values.height, values.area,
               values.volume, values.x / 100, values.y / 100);
    // Only the offsets are written back; the corrected height, area and
    // volume stay in the log.
    result_.Int(OffsetX) = TruncToInt(services_.scales.MicronsToPixelsX(values.x));
    result_.Int(OffsetY) = TruncToInt(services_.scales.MicronsToScanLines(values.y));
}

double DepositMeasure::Shadow(double width, double height, double yExtent) const
{
    const InspectionLocation& loc = *location_;
    const double a =
        DegreesToRadians(std::fmod(static_cast<double>(loc.orientation), 90.0), values_.pi);
    const double along = std::sin(a) * services_.scales.ScanLinesToMicrons(yExtent) +
                         std::cos(a) * services_.scales.PixelsToMicronsX(100 * width) / 100;
    const double pixelSize = services_.scales.PixelsToMicronsX(100) / 100 *
                             services_.scales.ScanLinesToMicrons(1) * std::tan(laserAngle_);
    return (height - loc.paste.pasteThreshold) * along / pixelSize;
}

void DepositMeasure::FindOneBlob(const GreyImageView& view, double nominalArea, int threshold,
                                 int ceiling)
{
    const PasteRect roi = view.Roi();
    int right = std::min(roi.x + roi.width - 1, view.width - 1);
    int left = std::max(std::min(roi.x, right - 1), 1);
    static constexpr int kSixteenths[] = {8, 9, 7, 10, 6, 11, 5};
    for (int k : kSixteenths)
    {
        const int row = roi.y + roi.height * k / 16;
        blob_.TraceOneBlob(view, left, right, row, threshold, ceiling, kGreyScale);
        if (blob_.area > nominalArea / 4)
            return;
    }
}

void DepositMeasure::MeasureHeights(const BoxCorners& box, double nominalArea, int threshold,
                                    int ceiling)
{
    CHistogram histogram(image_, box.x1, box.y1, box.x2 - box.x1 + 1, box.y2 - box.y1 + 1);
    histogram.SetRange(threshold / kGreyScale, ceiling / kGreyScale);
    C3D whole;
    whole.ComputeMeasures(histogram, values_.boardLevel, 0, greyToHeight_);
    const double start =
        settings_.computePeakHeight ? settings_.computePeakHeight->histogramStartRangePercent : 60;
    const double end =
        settings_.computePeakHeight ? settings_.computePeakHeight->histogramEndRangePercent : 95;
    histogram.SetRobustRangeByCounts(start / 100, end / 100);
    C3D band;
    band.ComputeMeasures(histogram, values_.boardLevel, 0, greyToHeight_);
    if (whole.mean >= 0 && nominalArea > 0)
    {
        values_.height = whole.mean / location_->heightScale;
        values_.peakHeight = band.mean / location_->heightScale;
    }
}

void DepositMeasure::MeasureSubPixelArea(const GreyImageView& view, BoxCorners box, int threshold,
                                         int fullLevel, int ceiling)
{
    box.x2 = std::min(box.x2, view.width - 2);
    box.y2 = std::min(box.y2, view.height - 2);
    box.y1 = std::max(box.y1, 1);
    box.x1 = std::max(box.x1, 1);
    const double span = fullLevel - threshold;
    double weights = 0.0, sumX = 0.0, sumY = 0.0;
    long long counted = 0;
    for (int y = box.y1; y <= box.y2; ++y)
    {
        const std::uint8_t* line = view.Row(y);
        const std::uint8_t* above = view.Row(y - 1);
        for (int x = box.x1; x <= box.x2; ++x)
        {
            const int g = kGreyScale * line[x];
            if (g <= threshold || g >= ceiling)
                continue;
            const double w = g > fullLevel ? 1.0 : (g - threshold) / span;
            sumX += kGreyScale * line[x - 1] > threshold ? x - (1 - w) : x + (1 - w);
            sumY += kGreyScale * above[x] > threshold ? y - (1 - w) : y + (1 - w);
            weights += w;
            ++counted;
        }
    }
    values_.subPixelArea = weights;
    if (counted > 0)
    {
        values_.subPixelCentroidX = sumX / counted;
        values_.subPixelCentroidY = sumY / counted;
    }
}

void DepositMeasure::DrawDepositInfo(GreyImageView& view) const
{
    blob_.MarkPoints(view, 0, 0);
    const auto mark = [&](int x, int y)
    {
        if (view.Contains(x, y))
            view.Row(y)[x] = 255;
    };
    const PasteRect roi = view.Roi();
    const int right = roi.x + roi.width - 1;
    const int bottom = roi.y + roi.height - 1;
    for (int x = roi.x; x <= right; ++x)
    {
        mark(x, roi.y);
        mark(x, bottom);
    }
    for (int y = roi.y; y <= bottom; ++y)
    {
        mark(roi.x, y);
        mark(right, y);
    }
    const int cx = TruncToInt(blob_.centroidX);
    const int cy = TruncToInt(blob_.centroidY);
    for (int d = -12; d <= 12; ++d)
    {
        mark(cx + d, cy);
        mark(cx, cy + d);
    }
}

const ResultRecord* DepositMeasure::GetResult()
{
    if (Shown() && location_ != nullptr)
    {
        const InspectionLocation& loc = *location_;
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
