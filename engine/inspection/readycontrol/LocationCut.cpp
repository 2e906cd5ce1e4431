// The geometry and the cutting of one location image.

#include "engine/inspection/readycontrol/BlockContext.h"
#include "engine/inspection/readycontrol/ReadyControl.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/CameraViewConverter.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/inspection/links/ResultOverlayLinks.h"
#include "engine/inspection/readycontrol/ScanImageOracle.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{

constexpr char kStem[] = "ReadyControl";

int Round(double value)
{
    // Positive values go to the nearest integer, with halves going up. trunc cuts towards zero, so
    // -2.7 gives -2.
    return static_cast<int>(std::trunc(value + 0.5));
}

std::string Corners(int x1, int y1, int x2, int y2)
{
    return "(" + std::to_string(x1) + "," + std::to_string(y1) + "), (" + std::to_string(x2) + "," +
           std::to_string(y2) + ")";
}

// The number at the start of a location name (its panel); empty without one.
std::optional<int> LeadingNumber(const std::string& name)
{
    std::size_t digits = 0;
    // Stopping after nine digits keeps the number within the range of int for atoi. A name such as
    // 12R5 gives 12.
    while (digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9')
        ++digits;
    if (digits == 0)
        return std::nullopt;
    return std::atoi(name.substr(0, digits).c_str());
}

} // namespace

bool ReadyControl::IsValidRoi(int width, int x1, int y1, int x2, int y2)
{
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0)
        return false;
    if (x1 >= width || x2 >= width)
        return false;
    // Only a single point is refused here; one row or one column passes. The height is not known
    // here, so CutLocation checks the last row against the scan itself.
    return !(x1 == x2 && y1 == y2);
}

// Each call works in place on the result of the one before, so the order is fixed. The first two
// take the position through the calibrated system, the last two bring the result into scan pixels.
void ReadyControl::MapToScan(ScanImageOracle& scanOracle, double& x, double& y)
{
    m_oracle->Transform(x, y);
    m_calibratedOracle.InverseTransform(x, y);
    m_oracle->Transform(x, y);
    scanOracle.InverseTransform(x, y);
}

void ReadyControl::ComputeImageCentre(const Location& location, const AcquisitionPoint& point,
                                      ScanImageOracle& scanOracle, int sourceX1, int sourceY1,
                                      int sourceY2, int totalLines, bool useCameraView,
                                      bool applyCamViewToRoi, double& centreX, double& centreY)
{
    double x = location.XPosition;
    double y = location.YPosition;
    m_oracle->Transform(x, y);
    m_calibratedOracle.InverseTransform(x, y);
    // The adjustment is added between the two halves of the sequence in MapToScan, which is why
    // those calls are written out here.
    y += location.YAdjustment;
    m_oracle->Transform(x, y);
    scanOracle.InverseTransform(x, y);
    centreX = std::fabs(x - sourceX1);
    if (point.ScanSense == AcquisitionPoint::Positive)
    {
        if (useCameraView && !applyCamViewToRoi)
        {
            // Rows are mirrored in this view, so the position is mirrored before measuring: row
            // 200 of 1000 becomes 799, and with sourceY1 at 750 the centre is 49.
            y = totalLines - 1 - y;
            centreY = std::fabs(y - sourceY1);
            return;
        }
        if ((useCameraView && applyCamViewToRoi) || !applyCamViewToRoi)
        {
            // Counts rows from the end of the cut. For a cut of 80 rows from 100 up to 180, row
            // 140 gives 40 - 1 = 39, its index when the last row comes first.
            centreY = std::fabs(y - sourceY2) - 1;
            return;
        }
    }
    centreY = std::fabs(y - sourceY1);
}

// Draws the outline of the ROI clipped to the image. A side that lies outside is left out, not
// moved to the border: with x1 at -5 the horizontal lines start at column 0 and there is no left
// line.
void ReadyControl::DrawRoi(unsigned char* image, int width, int height, const ScanRoi& roi,
                           unsigned char grey)
{
    if (!image || width <= 0 || height <= 0)
        return;
    const int x1 = std::max(roi.x1, 0);
    const int x2 = std::min(roi.x2, width - 1);
    const int y1 = std::max(roi.y1, 0);
    const int y2 = std::min(roi.y2, height - 1);
    if (x1 > x2 || y1 > y2)
        return;
    auto pixel = [&](int x, int y) -> unsigned char&
    { return image[static_cast<std::size_t>(y) * width + x]; };
    for (int x = x1; x <= x2; ++x)
    {
        if (roi.y1 >= 0)
            pixel(x, y1) = grey;
        if (roi.y2 < height)
            pixel(x, y2) = grey;
    }
    for (int y = y1; y <= y2; ++y)
    {
        if (roi.x1 >= 0)
            pixel(x1, y) = grey;
        if (roi.x2 < width)
            pixel(x2, y) = grey;
    }
}

// Works out the location's rectangle in scan pixels and tells whether the lines received so far
// cover it. Only the centre is mapped through the oracles; the size is converted by scale and laid
// around it. PassOver is returned in training only, for a rectangle not wholly within the scan's
// width.
ReadyControl::Completion ReadyControl::LocationRoi(const Location& location, BlockContext& block,
                                                   ScanRoi& roi)
{
    const int X1 = location.GetRoiX1(false);
    const int Y1 = location.GetRoiY1(false);
    const int X2 = location.GetRoiX2(false);
    const int Y2 = location.GetRoiY2(false);
    if (X1 >= X2)
        UnitLogInfo(kStem, "x1 > x2");
    const double w = std::abs(X1 - X2) + 1;
    const double h = std::abs(Y1 - Y2) + 1;
    double cx = (X1 + X2) / 2.0;
    double cy = (Y1 + Y2) / 2.0;
    MapToScan(*block.scanOracle, cx, cy);
    // Columns use the pixel scale and rows the scan line scale. w * 50 * 0.01 is half the width, w
    // * 100 * 0.01 the whole.
    const double left = cx - microns_to_pixels_x(w * 50) * 0.01;
    const double top = cy - microns_to_scan_lines(h * 0.5);
    const double bottom = top + microns_to_scan_lines(h);
    roi.x1 = Round(left);
    roi.x2 = Round(left + microns_to_pixels_x(w * 100) * 0.01);
    roi.y1 = Round(top);
    roi.y2 = Round(bottom);
    if (block.Mirrored())
    {
        // Mirroring swaps the ends, so y1 comes from bottom and stays the smaller: 200 to 300 of
        // 1000 lines becomes 699 to 799.
        roi.y1 = Round(block.totalLines - 1 - bottom);
        roi.y2 = Round(block.totalLines - 1 - top);
    }
    // Keeps the rows as they are before the window or shift is applied. CutLocation takes the
    // number of extra rows from the difference.
    roi.plainY1 = roi.y1;
    roi.plainY2 = roi.y2;

    if (!block.scanCameraView)
    {
        int shift = 0;
        // Turns a height into a displacement along the scan: 100 microns at 45 degrees and 20
        // microns per line gives 5 lines. The tangent test avoids a division by zero.
        if (!m_convertToCameraView && std::tan(block.laserAngle) != 0)
            shift = Round(location.PasteParameter7 / std::tan(block.laserAngle) /
                          scan_lines_to_microns(1));
        // Rounds a part of a line up to a whole one: 50 rows at a ratio of 0.25 are 12.5 lines and
        // give 13.
        const int window = static_cast<int>(std::trunc(block.woiRows * block.lineRatio + 0.9999));
        if (!block.negative)
        {
            // The window is added at the far end in positive sense and at the near end in negative
            // sense. Without camera view the rectangle keeps its height and only moves.
            if (block.roiCameraView)
                roi.y2 += window;
            else
            {
                roi.y1 -= shift;
                roi.y2 -= shift;
            }
        }
        else if (block.roiCameraView)
            roi.y1 -= window;
        else
        {
            roi.y1 += shift;
            roi.y2 += shift;
        }
    }

    const int lastRow = block.totalLines - 1;
    // Training leaves the columns unclamped, because the tests below need to see how far they
    // stick out.
    if (!block.training)
    {
        roi.x1 = std::max(roi.x1, 0);
        roi.x2 = std::min(roi.x2, block.width - 1);
    }
    roi.y1 = std::max(roi.y1, 0);
    roi.y2 = std::min(roi.y2, lastRow);
    roi.plainY1 = std::max(roi.plainY1, 0);
    roi.plainY2 = std::min(roi.plainY2, lastRow);
    if (roi.x2 < roi.x1)
        ConsolePrintf("Really Bad\n");
    if (block.training)
    {
        const std::string columns =
            " x1=" + std::to_string(roi.x1) + ", x2=" + std::to_string(roi.x2);
        if (roi.x2 < 0)
        {
            ConsolePrintf("Error ROI to left of Scan\n");
            UnitLogInfo(kStem, "Error ROI to left of AP\n");
            return Completion::PassOver;
        }
        if (roi.x1 >= block.width)
        {
            UnitLogInfo(kStem, "Error ROI to right of AP\n");
            return Completion::PassOver;
        }
        if (roi.x1 < 0)
        {
            UnitLogInfo(kStem, "Split to left of AP" + columns);
            return Completion::PassOver;
        }
        if (roi.x2 >= block.width)
        {
            UnitLogInfo(kStem, "Split to right of AP" + columns);
            return Completion::PassOver;
        }
    }
    roi.x2 = std::min(roi.x2, block.width - 1);
    // The point's own line length can be shorter than the block's total, so the last row is
    // limited once more.
    roi.y2 = std::min(roi.y2, static_cast<int>(block.point->ScanLineLength) - 1);
    return IsComplete(block, roi) ? Completion::Complete : Completion::Incomplete;
}

bool ReadyControl::IsComplete(const BlockContext& block, const ScanRoi& roi) const
{
    // Mirrored rows arrive from the last towards the first, so the first row of the ROI decides:
    // with 400 of 1000 lines done, a ROI starting at row 650 is complete. Otherwise the far edge
    // decides, and it is a column when the scan runs in X.
    if (block.Mirrored())
        return block.totalLines - block.linesDone < roi.y1;
    return (block.scanInX ? roi.x2 : roi.y2) < block.linesDone;
}

bool ReadyControl::PanelOmitted(const Location& location) const
{
    if (m_unit && m_unit->IsPanelBoard())
        return false;
    const std::optional<int> panel = LeadingNumber(location.name);
    const std::optional<int> first = overlay_results_link().FirstPanel();
    if (!panel || !first)
        return false;
    // The table is indexed from the first panel: a name starting with 3 reads entry 2 when the
    // first panel is 1. A name without a number, an unknown first panel or an absent entry counts
    // as not omitted.
    const std::optional<std::int32_t> entry = omitted_panels_link().Entry(*panel - *first);
    return entry.value_or(0) != 0;
}

// Cuts the rectangle out of the scan into a container from the pool and fills in its source data.
// Returns null when the ROI is invalid, the pool is empty or no image could be added; otherwise
// the caller receives the container.
ImageContainer* ReadyControl::CutLocation(Location& location, BlockContext& block,
                                          const ScanRoi& cut)
{
    ScanRoi roi = cut;
    if (!IsValidRoi(block.width, roi.x1, roi.y1, roi.x2, roi.y2))
    {
        UnitLogInfo(kStem, "Invalod ROI " + Corners(roi.x1, roi.y1, roi.x2, roi.y2) +
                               " for location " + location.name);
        UnitLogInfo(kStem,
                    "um ROI is " + Corners(location.GetRoiX1(false), location.GetRoiY1(false),
                                           location.GetRoiX2(false), location.GetRoiY2(false)));
        return nullptr;
    }
    // Cuts the width down to a multiple of 8: columns 10 to 45 are 35 wide, so 32 are kept and x2
    // becomes 42. This precedes the copy so that SourceX2 agrees with the image.
    roi.x2 = roi.x1 + (roi.x2 - roi.x1) / 8 * 8;
    ImageContainer* container = m_pool.Get();
    if (!container)
    {
        ConsolePrintf("Error no ImageContainer\n");
        return nullptr;
    }
    Channel& channel = *block.channel;
    const ScanImage* sink = channel.SinkImageSlot;
    // Set again on each cut, so the flag matches the image chosen next: the sink image in scan
    // camera view if it has a buffer, otherwise the ordinary one.
    channel.SinkImageValid = block.scanCameraView && sink && sink->buffer ? 1 : 0;
    const ScanImage* scan = channel.SinkImageValid ? sink : channel.ImageSlot;
    ImageInfo* info = nullptr;
    if (scan && scan->buffer && roi.y2 < scan->lines && roi.x2 < scan->width)
    {
        if (block.roiCameraView)
        {
            // The number of rows the window added: plain rows 100 to 180 widened to 193 give 13.
            // The converter gets the start of the row and x1 separately, while AddImage gets a
            // pointer already moved to x1.
            const int firstRow = block.positive ? roi.y2 - roi.plainY2 : roi.plainY1 - roi.y1;
            info = container->AddConvertedImage(
                scan->buffer + static_cast<std::size_t>(roi.y1) * scan->width, roi.x1,
                roi.x2 - roi.x1, roi.y2 - roi.y1, roi.plainY2 - roi.plainY1, firstRow, scan->width,
                *m_converter, location.PasteParameter4, block.positive, false);
            // The converted image has the height of the plain rows, so the source rows, the drawn
            // outline and the centre below must use those.
            roi.y1 = roi.plainY1;
            roi.y2 = roi.plainY2;
        }
        else
            info = container->AddImage(scan->buffer +
                                           static_cast<std::size_t>(roi.y1) * scan->width + roi.x1,
                                       roi.x2 - roi.x1, roi.y2 - roi.y1, scan->width, false);
    }
    if (!info)
    {
        ConsolePrintf("Error - pImageInfo is NULL\n");
        // The container has to go back on this path, or the pool would lose it for good.
        m_pool.Return(container);
        return nullptr;
    }
    info->SourceX1 = roi.x1;
    info->SourceY1 = roi.y1;
    info->PositiveScanSense = block.positive;
    info->SourceX2 = roi.x2;
    info->SourceY2 = roi.y2;
    if (m_drawRoi && m_imageSave && m_saveMode != 0)
    {
        const CBaseFS* store =
            theGlobalInfo.load() ? theGlobalInfo.load()->GetFrameStore() : nullptr;
        const bool colour = store && store->GetCameraMode() != 0;
        ScanImage* target = channel.ImageSlot;
        if (target)
            DrawRoi(target->buffer, target->width, target->lines, roi, colour ? 0 : 255);
    }
    if (!block.useCameraView && m_dynamicAlign)
        info->ReferenceLevel = ReferenceLevelAt(block, roi);
    ComputeImageCentre(location, *block.point, *block.scanOracle, roi.x1, roi.y1, roi.y2,
                       block.totalLines, block.useCameraView, block.applyCamViewToRoi,
                       info->CentreX, info->CentreY);
    info->UpsideDown = !block.useCameraView && block.positive;
    container->Location = &location;
    return container;
}
