/*
 * Turns one location image into a deposit's result record: grey levels first, then the blob, then
 * height, area, volume, offsets and the bridging check. Run drives the steps, which pass data
 * through members instead of arguments, so a step relies on fields that earlier ones have set.
 * Intermediate values are also stored in the DepositMeasure's values_, and the reported integers
 * in its result_. Heights are in microns, image distances in pixels or scan lines, and the
 * segmentation thresholds in hundredths of a grey level.
 */
#include "engine/paste/measure/DepositMeasurement.h"

#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/frame/log/Log.h"
#include "engine/image/CHistogram.h"
#include "engine/paste/InspectionReportSettings.h"
#include "engine/paste/PasteDisplay.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/area/CalPasteAreaText.h"
#include "engine/paste/measure/DepositArithmetic.h"
#include "engine/paste/measure/DepositMeasure.h"
#include "engine/paste/measure/InspectionLocation.h"

#include <algorithm>
#include <cmath>

using namespace deposit_arithmetic;
using namespace PasteColumn;

namespace
{
// Thresholds are integers scaled by this factor, so a grey level of 65.5 is held as 6550 and
// fractions survive. A pixel must be multiplied by it before it is compared with a threshold, and
// a threshold divided by it before it goes to a histogram.
constexpr int kGreyScale = DepositMeasure::kGreyScale;
constexpr int kCeiling = DepositMeasure::kCeiling;
// Where the histogram of the deposit is drawn on the engine display.
constexpr int kHistogramX = 500;
constexpr int kHistogramY = 20;
// The blob's box is sampled as it is, without shrinking it first.
constexpr int kSlopeRegionAsGiven = 0;
} // namespace

// location_ must be set before this runs, because it is dereferenced here, and the measure and its
// location must outlive this object. paste_ is bound through loc_, which works because the class
// declares loc_ first.
DepositMeasurement::DepositMeasurement(DepositMeasure& measure, GreyImageView view)
    : m_(measure), view_(view), loc_(*measure.location_), paste_(loc_.paste),
      greyToHeight_(measure.services_.heightCalibration.GetGreyToHeight()),
      laserAngle_(measure.services_.heightCalibration.GetLaserAngle()), hs_(loc_.heightScale)
{
    m_.values_.cameraView = m_.services_.inspectionUnit.GetUseCameraViewRepresentation();
}

// The order carries dependencies: segmentation needs the nominal area and the thresholds, the
// heights need the blob's box, and the per-mille values, calibration row and offsets need the
// shadow-corrected height.
void DepositMeasurement::Run()
{
    NominalAreaAndVolume();
    GreyLevels();
    Segment();
    MeasureBlob();
    CheckBridging();
    CorrectLaserShadow();
    AreaAndVolumePerMille();
    RecordAreaCalibration();
    Offsets();
    WriteResult();
    // The PAS correction edits offsets already in the result record, so it must follow
    // WriteResult, and it comes before Judge so that judging follows the edit. Without a
    // correction object, or with it switched off, the record stays as written.
    if (m_.services_.pasCorrection != nullptr && m_.services_.pasCorrection->IsOn())
        ApplyPasCorrection();
    m_.Judge();
    Draw();
}

bool DepositMeasurement::Shown() const
{
    return m_.Shown();
}

void DepositMeasurement::NominalAreaAndVolume()
{
    DepositValues& values = m_.values_;
    // The code 79 stands for a round pad and is replaced by 25 * pi percent, the exact share of a
    // circle in its bounding square. A 20 x 20 pad then has a nominal area of about 314.16 pixels
    // instead of 316.
    values.areaFill = paste_.areaFill == 79 ? 25 * values.pi : paste_.areaFill;
    nominalArea_ = loc_.nominalWidth * loc_.nominalHeight * values.areaFill / 100;
    nominalVolume_ = paste_.nominalHeight * paste_.volumeFill * nominalArea_ / 100;
    values.nominalArea = nominalArea_;
    values.nominalVolume = nominalVolume_;
}

// The board level and the grey thresholds (hundredths of a grey level).
void DepositMeasurement::GreyLevels()
{
    // The offset in microns becomes grey levels through hs_ / greyToHeight_: 10 microns at a scale
    // of 1 and 2 microns per grey level raise the board level by 5.
    boardLevel_ = loc_.boardLevel + loc_.referenceOffset * hs_ / greyToHeight_;
    m_.values_.boardLevel = boardLevel_;
    // With a board level of 40, a paste threshold of 50 microns, a scale of 1 and 2 microns per
    // grey level, this gives 4000 + 2500 = 6500, which is grey level 65.
    threshold_ = RoundToInt(kGreyScale * boardLevel_ +
                            kGreyScale * paste_.pasteThreshold * hs_ / greyToHeight_);
    // The division is an integer one, so 25599 still counts as level 255 and is kept, while 25600
    // is replaced by the ceiling.
    if (threshold_ / kGreyScale > 255)
        threshold_ = kCeiling;
    if (threshold_ < 0)
        threshold_ = 0;
    // Lies hs_ grey levels above the threshold. Between the two levels MeasureSubPixelArea counts
    // a pixel as partly covered.
    fullLevel_ = TruncToInt(threshold_ + kGreyScale * hs_);
    m_.values_.threshold = threshold_;
    m_.values_.fullLevel = fullLevel_;
}

void DepositMeasurement::Segment()
{
    PasteBlob& blob = m_.blob_;
    m_.segmentationType_ = paste_.segmentationMode;
    // Has to be set before the blob is traced. DrawDepositInfo, which marks the points, runs only
    // under the same drawInfoOnImage setting.
    blob.collectPoints = m_.settings_.drawInfoOnImage ? 1 : 0;
    if (m_.segmentationType_ == 1)
        blob.MeasureAllBlobs(view_, threshold_, fullLevel_, kGreyScale);
    else if (m_.segmentationType_ == 2)
        blob.MeasureLabelled(view_, threshold_, kGreyScale, m_.labeler_);
    else
        FindOneBlob();
    // BlobBox chooses its extents by segmentationType_, so it can be called only after the mode is
    // stored and the blob is found.
    box_ = BlobBox();
}

// Tries the rows at 8, 9, 7, 10, 6, 11 and 5 sixteenths of the region and
// stops at the first blob larger than a quarter of the nominal area.
void DepositMeasurement::FindOneBlob()
{
    const PasteRect roi = view_.Roi();
    int right = std::min(roi.x + roi.width - 1, view_.width - 1);
    // Keeps the left end at column 1 or beyond, even when the region starts at column 0.
    int left = std::max(std::min(roi.x, right - 1), 1);
    static constexpr int kSixteenths[] = {8, 9, 7, 10, 6, 11, 5};
    for (int k : kSixteenths)
    {
        // For a region starting at row 0 with 160 rows, the tries fall on rows 80, 90, 70, 100,
        // 60, 110 and 50, moving outwards from the middle.
        const int row = roi.y + roi.height * k / 16;
        m_.blob_.TraceOneBlob(view_, left, right, row, threshold_, kCeiling, kGreyScale);
        // With a nominal area of 400 pixels, a blob of 101 ends the search and one of 100 does
        // not. If no row passes, m_.blob_ goes on as the last try left it.
        if (m_.blob_.area > nominalArea_ / 4)
            return;
    }
}

DepositMeasurement::BoxCorners DepositMeasurement::BlobBox() const
{
    // The labeller records only the extent of its points; the tracers the
    // extent of every position they visited.
    const PasteBlob& blob = m_.blob_;
    if (m_.segmentationType_ == 2)
        return {TruncToInt(blob.pointMinX), TruncToInt(blob.pointMinY), TruncToInt(blob.pointMaxX),
                TruncToInt(blob.pointMaxY)};
    return {TruncToInt(blob.extentMinX), TruncToInt(blob.extentMinY), TruncToInt(blob.extentMaxX),
            TruncToInt(blob.extentMaxY)};
}

void DepositMeasurement::MeasureBlob()
{
    // An empty blob has no box worth sampling. Its measured area of 0 later makes WriteResult
    // clear the height, area, volume and offsets together.
    if (m_.blob_.area > 0)
    {
        MeasureHeights();
        if (m_.settings_.subPixelArea)
            MeasureSubPixelArea();
        SampleSlope();
    }
    else
    {
        m_.result_.Int(Height) = 0;
        m_.result_.Int(Volume) = 0;
    }
}

// Mean height of the blob's box, and the mean of the band of its counts that
// gives the peak height.
void DepositMeasurement::MeasureHeights()
{
    const BoxCorners& box = box_;
    // The box corners are inclusive, hence the + 1: columns 10 to 19 make a width of 10.
    CHistogram histogram(m_.image_, box.x1, box.y1, box.x2 - box.x1 + 1, box.y2 - box.y1 + 1);
    if (Shown() && m_.services_.inspectionUnit.IsDeviceTypeInspection())
        m_.services_.display->DrawHistogram(histogram, kHistogramX, kHistogramY);
    histogram.SetRange(threshold_ / kGreyScale, kCeiling / kGreyScale);
    C3D whole;
    // Must run before SetRobustRangeByCounts narrows the same histogram, otherwise the mean height
    // would come from the peak band alone.
    whole.ComputeMeasures(histogram, boardLevel_, 0, greyToHeight_);
    const PasteSettings& settings = m_.settings_;
    // Without peak-height settings the band runs from 60 to 95 percent. SetRobustRangeByCounts is
    // given fractions, so these become 0.6 and 0.95.
    const double start =
        settings.computePeakHeight ? settings.computePeakHeight->histogramStartRangePercent : 60;
    const double end =
        settings.computePeakHeight ? settings.computePeakHeight->histogramEndRangePercent : 95;
    histogram.SetRobustRangeByCounts(start / 100, end / 100);
    C3D band;
    band.ComputeMeasures(histogram, boardLevel_, 0, greyToHeight_);
    if (whole.mean >= 0 && nominalArea_ > 0)
    {
        // The means are divided by the location's height scale, since the grey levels in the image
        // carry that scale.
        m_.values_.height = whole.mean / hs_;
        m_.values_.peakHeight = band.mean / hs_;
    }
}

// The area with the pixels of the fuzzy edge weighed by their grey level,
// and the centroid of their edge-corrected positions.
void DepositMeasurement::MeasureSubPixelArea()
{
    BoxCorners box = box_;
    // The loop reads the pixel to the left and the one above, so the box is held off the image's
    // outermost rows and columns.
    box.x2 = std::min(box.x2, view_.width - 2);
    box.y2 = std::min(box.y2, view_.height - 2);
    box.y1 = std::max(box.y1, 1);
    box.x1 = std::max(box.x1, 1);
    const double span = fullLevel_ - threshold_;
    double weights = 0.0, sumX = 0.0, sumY = 0.0;
    long long counted = 0;
    for (int y = box.y1; y <= box.y2; ++y)
    {
        const std::uint8_t* line = view_.Row(y);
        const std::uint8_t* above = view_.Row(y - 1);
        for (int x = box.x1; x <= box.x2; ++x)
        {
            const int g = kGreyScale * line[x];
            if (g <= threshold_ || g >= kCeiling)
                continue;
            // With a threshold of 6500 and a full level of 6700, a pixel of grey 66 gets weight
            // 0.5. If both levels are equal, pixels above the threshold take the 1.0 branch, so
            // span is never a zero divisor.
            const double w = g > fullLevel_ ? 1.0 : (g - threshold_) / span;
            // The position moves towards the covered side by the uncovered share. At weight 0.5, a
            // pixel at x = 30 counts as 29.5 when its left neighbour is above the threshold and as
            // 30.5 when it is not. The next line does the same with the row above.
            sumX += kGreyScale * line[x - 1] > threshold_ ? x - (1 - w) : x + (1 - w);
            sumY += kGreyScale * above[x] > threshold_ ? y - (1 - w) : y + (1 - w);
            weights += w;
            ++counted;
        }
    }
    DepositValues& values = m_.values_;
    values.subPixelArea = weights;
    // The sums hold shifted positions without weights, so they are divided by the number of
    // pixels, not by the area. With no pixel counted the centroid is left untouched.
    if (counted > 0)
    {
        values.subPixelCentroidX = sumX / counted;
        values.subPixelCentroidY = sumY / counted;
    }
}

// One lighting-slope sample of the board; nothing here uses it.
void DepositMeasurement::SampleSlope()
{
    estimate_slope(view_.pixels, view_.stride, view_.height, box_.x1, box_.y1, box_.x2, box_.y2,
                   threshold_ / kGreyScale, loc_.name.c_str(), loc_.type.c_str(),
                   kSlopeRegionAsGiven);
}

void DepositMeasurement::CheckBridging()
{
    DepositValues& values = m_.values_;
    // Unlike threshold_, this is a whole grey level, rounded by the added 0.5: a bridge threshold
    // of 30 microns at 2 microns per grey level over a board level of 40 gives 55.
    values.bridgeLevel =
        TruncToInt(paste_.bridgeThreshold * hs_ / greyToHeight_ + boardLevel_ + 0.5);
    m_.result_.Int(Bridge) =
        paste_.bridgingMode != 0
            ? m_.CheckBridging(values.bridgeLevel, 255, TruncToInt(m_.blob_.centroidX),
                               TruncToInt(m_.blob_.centroidY))
            : 0;
    if (Shown())
        m_.blob_.DrawPoints(*m_.services_.display, m_.displayX_, m_.displayY_);
}

// The measured area, with the laser shadow taken off when the image needs it;
// the height is corrected for the shadow on the way.
void DepositMeasurement::CorrectLaserShadow()
{
    DepositValues& values = m_.values_;
    const PasteSettings& settings = m_.settings_;
    measuredArea_ = settings.subPixelArea ? values.subPixelArea : m_.blob_.area;
    shadow_ = 0.0;
    height_ = values.height;
    // No shadow is removed in camera view, with the correction off, or when the height is below
    // the paste threshold. The comparison is negated so that a height that is not a number also
    // returns here.
    if (values.cameraView || !settings.applyAreaCorrection ||
        !(height_ - paste_.pasteThreshold >= 0))
        return;
    // The first estimate uses the nominal pad width and the uncorrected height; it serves only to
    // correct the height, after which the shadow is computed again from the blob's box.
    shadow_ = Shadow(std::fabs(loc_.nominalWidth), height_);
    // A shadow larger than the measured area is dropped, so that the effective area does not
    // become negative.
    if (measuredArea_ < shadow_)
        shadow_ = 0.0;
    // This also keeps an area of 0 with no shadow from dividing zero by zero. If the shadow equals
    // the area, it stays and the effective area is 0.
    if (measuredArea_ - shadow_ != 0)
    {
        // Raises the height for the share of the area that was shadow: area 400, height 120, paste
        // threshold 40 and shadow 100 give (96000 - 4000) / 700, about 131.4 microns.
        height_ = (2 * measuredArea_ * height_ - paste_.pasteThreshold * shadow_) /
                  (2 * measuredArea_ - shadow_);
        shadow_ = Shadow(box_.x2 - box_.x1, height_);
        if (measuredArea_ < shadow_)
            shadow_ = 0.0;
    }
    values.height = height_;
}

double DepositMeasurement::Shadow(double width, double height) const
{
    const double yExtent = box_.y2 - box_.y1;
    // Only the angle within a quarter turn counts: 135 degrees gives 45, and 180 gives 0, where
    // the sine drops the Y extent and the width alone remains.
    const double a =
        DegreesToRadians(std::fmod(static_cast<double>(loc_.orientation), 90.0), m_.values_.pi);
    const double along = std::sin(a) * m_.services_.scales.ScanLinesToMicrons(yExtent) +
                         std::cos(a) * m_.services_.scales.PixelsToMicronsX(100 * width) / 100;
    // The area of one pixel in square microns times the tangent of the laser angle. Dividing by it
    // turns height above the threshold times length into pixels: 100 microns along 200 microns,
    // with 10 x 10 micron pixels and a tangent of 1, gives 200.
    const double pixelSize = m_.services_.scales.PixelsToMicronsX(100) / 100 *
                             m_.services_.scales.ScanLinesToMicrons(1) * std::tan(laserAngle_);
    return (height - paste_.pasteThreshold) * along / pixelSize;
}

void DepositMeasurement::AreaAndVolumePerMille()
{
    DepositValues& values = m_.values_;
    const double netHeight = std::max(0.0, height_ - paste_.copperThickness);
    const double effectiveArea = measuredArea_ - shadow_;
    // An effective area of 300 and a net height of 120 against a nominal volume of 60000 give 600.
    // This uses height_, even where Offsets chooses the peak height for the report.
    values.volumePerMille =
        nominalVolume_ != 0 ? effectiveArea * netHeight / nominalVolume_ * 1000 : 0.0;
    values.areaPerMille = nominalArea_ != 0 ? effectiveArea * 1000 / nominalArea_ : 0.0;
}

void DepositMeasurement::RecordAreaCalibration()
{
    // rfind from position 0 can match only at the start, so this is a prefix test, and types that
    // do not begin with "c2" add no row.
    if (loc_.type.rfind("c2", 0) != 0)
        return;
    const double netHeight = std::max(0.0, height_ - paste_.copperThickness);
    const double effectiveArea = measuredArea_ - shadow_;
    // A target's type names its pad and the share of it the paste covers,
    // not a height (the height calibration's own targets carry that): its
    // reference volume is the reference area at the measured height, so
    // the area's correction carries into the volume.
    CalPasteAreaRow row;
    row.referenceDesignator = loc_.name;
    row.typeName = loc_.type;
    row.areaReference = nominalArea_;
    row.areaMeasured = effectiveArea;
    row.volumeReference = nominalArea_ * netHeight;
    row.volumeMeasured = effectiveArea * netHeight;
    row.heightReference = netHeight;
    row.heightMeasured = netHeight;
    // The height the deposit's area is cut at.
    row.t = paste_.pasteThreshold;
    m_.services_.areaCalibration.AddMeasurement(row);
}

// The centroid against the pad centre, with the laser's parallax taken off.
// Image rows run against board Y.
void DepositMeasurement::Offsets()
{
    const DepositValues& values = m_.values_;
    const PasteSettings& settings = m_.settings_;
    const double cx = settings.subPixelArea ? values.subPixelCentroidX : m_.blob_.centroidX;
    const double cy = settings.subPixelArea ? values.subPixelCentroidY : m_.blob_.centroidY;
    const bool reportPeak = (settings.computePeakHeight && settings.computePeakHeight->active) ||
                            paste_.reportPeakHeight;
    reportedHeight_ = reportPeak ? values.peakHeight : height_;
    double parallax = 0.0;
    // Half the horizontal displacement caused by the height, in scan lines. A reported height of
    // 120 and a threshold of 40, with a tangent of 1 and 10 microns per line, give -8; a centroid
    // 5 lines below the pad centre then yields an offset of 3 before the correction.
    if (!values.cameraView)
        parallax = -(reportedHeight_ + paste_.pasteThreshold) /
                   (2 * std::tan(laserAngle_) * m_.services_.scales.ScanLinesToMicrons(1));
    offsetX_ = cx - loc_.centreX - loc_.offsetCorrectionX;
    offsetY_ = -((cy - loc_.centreY) + parallax) - loc_.offsetCorrectionY;
    // At angles that are not multiples of 90, both offsets are computed afresh from the pad centre
    // rounded to whole pixels, then turned by the negative offset rotation. A rotation of 90 takes
    // (3, 1) to (1, -3).
    if (std::abs(loc_.orientation) % 90 != 0)
    {
        offsetX_ = cx - std::trunc(loc_.centreX + 0.5) - loc_.offsetCorrectionX;
        offsetY_ = -((cy - std::trunc(loc_.centreY + 0.5)) + parallax) - loc_.offsetCorrectionY;
        const double b = DegreesToRadians(-loc_.offsetRotation, values.pi);
        const double rotatedX = std::cos(b) * offsetX_ - std::sin(b) * offsetY_;
        const double rotatedY = std::sin(b) * offsetX_ + std::cos(b) * offsetY_;
        offsetX_ = rotatedX;
        offsetY_ = rotatedY;
    }
    m_.values_.offsetX = offsetX_;
    m_.values_.offsetY = offsetY_;
}

// Calibrated area and volume, then height and offsets unless nothing was
// found.
void DepositMeasurement::WriteResult()
{
    ResultRecord& result = m_.result_;
    DepositValues& values = m_.values_;
    const AreaCalibration& area = m_.services_.areaCalibration;
    result.Int(Volume) = TruncToInt(area.GetVolumeCalibration() * values.volumePerMille);
    result.Int(Area) = TruncToInt(area.GetAreaCalibration() * values.areaPerMille);
    if (get_absolute_measurements())
    {
        // The absolute values are built from the truncated per-mille integers, so they agree with
        // the reported ones: 100 square microns per pixel, 750 per mille and a nominal area of 400
        // give 30000.
        const double pixelArea =
            m_.services_.scales.PixelsToMicronsX(1) * m_.services_.scales.ScanLinesToMicrons(1);
        result.Real(AbsoluteVolume) = pixelArea * result.Int(Volume) * nominalVolume_ * 0.001;
        result.Real(AbsoluteArea) = pixelArea * result.Int(Area) * nominalArea_ * 0.001;
    }

    if (result.Int(Area) < 1)
    {
        for (int column : {Area, OffsetX, OffsetXBeforePas, OffsetY, Height, Volume})
            result.Int(column) = 0;
        return;
    }
    result.Int(Height) = TruncToInt(std::max(0.0, reportedHeight_ - paste_.copperThickness) + 0.5);
    // Offsets are stored in hundredths with the rest cut off, so 3.257 pixels becomes 325.
    result.Int(OffsetX) = TruncToInt(offsetX_ * 100);
    result.Int(OffsetY) = TruncToInt(offsetY_ * 100);
    // Keeps the X offset as it was before ApplyPasCorrection overwrites OffsetX.
    result.Int(OffsetXBeforePas) = result.Int(OffsetX);
    values.rawOffsetY = TruncToInt((m_.blob_.centroidY - loc_.centreY) * 100);
    values.rawOffsetX = TruncToInt((m_.blob_.centroidX - loc_.centreX) * 100);
}

void DepositMeasurement::ApplyPasCorrection()
{
    ResultRecord& result = m_.result_;
    PasValues values;
    values.height = result.Int(Height);
    values.area = result.Int(Area);
    values.volume = result.Int(Volume);
    // The offsets stay in hundredths while the unit changes to microns, which is why the log lines
    // divide x and y by 100.
    values.x = TruncToInt(m_.services_.scales.PixelsToMicronsX(result.Int(OffsetX)));
    values.y = TruncToInt(m_.services_.scales.ScanLinesToMicrons(result.Int(OffsetY)));
    LogMessage("DepositMeasure::Measure", "inspection", LOG_LEVEL_RESULTS, LOG_NEITHER,
               "B4 %s  %3d %3d %3d %3d %3d at %4d %5d %s", loc_.name.c_str(), values.height,
               values.area, values.volume, values.x / 100, values.y / 100, loc_.scanColumn,
               loc_.scanRow, loc_.type.c_str());
    m_.services_.pasCorrection->Apply(loc_.type, loc_.orientation, loc_.scanColumn, values);
    LogMessage("DepositMeasure::Measure", "inspection", LOG_LEVEL_RESULTS, LOG_NEITHER,
               "aP %s  %3d %3d %3d %3d %3d", loc_.name.c_str(), values.height, values.area,
               values.volume, values.x / 100, values.y / 100);
    // Only the offsets are written back; the corrected height, area and
    // volume stay in the log.
    result.Int(OffsetX) = TruncToInt(m_.services_.scales.MicronsToPixelsX(values.x));
    result.Int(OffsetY) = TruncToInt(m_.services_.scales.MicronsToScanLines(values.y));
}

void DepositMeasurement::Draw()
{
    if (Shown())
    {
        PasteDisplay& display = *m_.services_.display;
        const PasteRect roi = view_.Roi();
        const int dx = m_.displayX_;
        const int dy = m_.displayY_;
        display.SetColour(PasteDisplay::Green);
        display.DrawBox(roi.x + dx, roi.y + dy, roi.x + roi.width + dx, roi.y + roi.height + dy);
    }
    // Comes at the end because it writes into the pixels that the measuring steps read.
    if (m_.settings_.saveDepositImage && m_.settings_.drawInfoOnImage)
        DrawDepositInfo();
}

// Into the location image (255): the blob's boundary, the region's sides and
// a cross at the blob's centroid.
void DepositMeasurement::DrawDepositInfo()
{
    GreyImageView& view = view_;
    m_.blob_.MarkPoints(view, 0, 0);
    const auto mark = [&](int x, int y)
    {
        // The region's sides and the cross can reach past the image, so points outside it are
        // skipped.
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
    const int cx = TruncToInt(m_.blob_.centroidX);
    const int cy = TruncToInt(m_.blob_.centroidY);
    for (int d = -12; d <= 12; ++d)
    {
        mark(cx + d, cy);
        mark(cx, cy + d);
    }
}
