#pragma once
// Surface references of a 3-D scan, taken once per block before its
// locations are cut: a few rows of the block are sampled, each sample gives
// a point of the acquisition point's height profile, and for scans without
// camera view and with dynamic alignment the samples at three columns are
// spread into per-row tables of row shift and surface grey level. The
// cutting shifts each location's rows by the shift at its place
// (ApplyAlignShift) and takes its reference level from the level table.

#include "engine/image/CImage.h"

#include <array>
#include <cstdint>

class AcquisitionPoint;
class Channel;
struct Location;
struct RunMarks;
struct ScanImage;

// The figures the references are computed from, taken by the caller at each
// call from the 3-D calibration, the scales, the frame store, the inspection
// unit and the acquisition control.
struct SurfaceReferenceSettings
{
    double greyToHeight = 1.0;  // g: microns per grey level
    int laserBottomOffset = 0;  // Zb: whole microns
    double laserAngle = 0.5;    // a: radians
    double micronsPerLine = 20; // m: scan_lines_to_microns(1)
    int frameStoreWidth = 0;    // Wf
    bool dynamicAlign = false;  // DynamicAlign of the ready control
    bool usePlanDirection = false;
    bool leftToRight = true;      // the acquisition control's IsLeftToRight
    int zProfileRange = 0;        // the frame store's Z profile range, microns
    int cameraType = 0;           // the frame store's camera type
    int scanEndMarginMicrons = 0; // the inspection unit's scan-end margin
};

// One block event as the references see it.
struct ReferenceBlock
{
    Channel* channel = nullptr; // the scan's channel: image slots and sink-image flag
    int width = 0;              // W: pixels per scan row (the source's GetWidth)
    int linesDone = 0;          // L
    int blockLines = 1000;      // b
    int totalLines = 0;         // T
    // The run's marks: the restart of the sample offset is read there and the
    // references taken recorded; none outside a run (no restart).
    RunMarks* marks = nullptr;
};

// The surface grey level in the ROI of `image`: a histogram over the ROI
// restricted to low .. high, narrowed to its lower three quarters when it
// spreads over more than 150 microns; its mean.
double MeasureLevel(const CImage& image, int low, int high, double greyToHeight);

class SurfaceReferences
{
public:
    static constexpr int kTableRows = 2000;
    static constexpr int kColumns = 3;

    SurfaceReferences();

    // For scans without camera view. False, and nothing done (the offset
    // still grows), when the block is refused: a block longer than the
    // tables, no raw image, or a width that does not fit it.
    bool ComputeZAndDAlignReferences(const ReferenceBlock& block, AcquisitionPoint& point,
                                     const SurfaceReferenceSettings& settings);
    // For scans in scan camera view and in ROI camera view; fills no table.
    // Reads the converted scan when ApplyCamViewToROI is off and the channel
    // has one, else the scan as acquired.
    bool ComputeZReferencesRectified(const ReferenceBlock& block, AcquisitionPoint& point,
                                     bool applyCamViewToRoi,
                                     const SurfaceReferenceSettings& settings);

    // One location's rows as the cutting takes them. Applies the row shift
    // at the location's place (camera view off, dynamic alignment on),
    // clamps the rows to the scan (camera view off) and sets stop, and the
    // point's NextLocationIndex, when the location's rows have not all
    // arrived yet.
    void ApplyAlignShift(const ReferenceBlock& block, AcquisitionPoint& point, Location& location,
                         int locationIndex, int x1, int x2, int& y1, int& y2, bool& stop,
                         bool cameraView, bool applyCamViewToRoi,
                         const SurfaceReferenceSettings& settings) const;
    // The surface grey level of a location cut at x1..x2, y1..y2 (with
    // dynamic alignment, without camera view).
    double ReferenceLevel(const ReferenceBlock& block, int x1, int x2, int y1, int y2) const;

    double ShiftAt(int column, int row) const { return m_shift[Clamp(column)][Row(row)]; }
    double LevelAt(int column, int row) const { return m_level[Clamp(column)][Row(row)]; }
    double GetCarriedRow() const { return m_carriedRow; }
    int GetRawOffset() const { return m_rawOffset; }
    int GetRectifiedOffset() const { return m_rectifiedOffset; }

private:
    static int Clamp(int column) { return column < 0 ? 0 : (column > 2 ? 2 : column); }
    static int Row(int row) { return row < 0 ? 0 : (row >= kTableRows ? kTableRows - 1 : row); }
    // The value at column centre cx of a scan W wide from the three column
    // values.
    static double AcrossColumns(const std::array<double, kColumns>& v, int cx, int width);
    std::array<double, kColumns>
    TableValues(const std::array<std::array<double, kTableRows>, kColumns>& table,
                const std::array<double, kColumns>& carried, int y2, int row,
                const ReferenceBlock& block) const;
    void FillTables(int t, int n, int u, int previousU, int b,
                    const std::array<double, kColumns>& shift,
                    const std::array<double, kColumns>& level,
                    const std::array<double, kColumns>& previousShift,
                    const std::array<double, kColumns>& previousLevel);
    // Restarts the sample offset at a point's first block (the run's restart
    // mark); the offset of this block (the offset then grows by the block).
    static int StartBlock(int& offset, bool& started, const ReferenceBlock& block);
    // MeasureLevel over a window of the scan's rows (clipped to the scan).
    double LevelInWindow(const ScanImage& scan, int row, int rows, int x, int width,
                         double greyToHeight);
    double RectifiedLevel(const ScanImage& scan, int width, int u, bool mirrored, int margin,
                          int totalLines, const SurfaceReferenceSettings& settings);

    std::array<std::array<double, kTableRows>, kColumns> m_shift{};
    std::array<std::array<double, kTableRows>, kColumns> m_level{};
    double m_carriedRow = 0;
    std::array<double, kColumns> m_carriedLevel{};
    std::array<double, kColumns> m_carriedShift{};
    int m_rawOffset = 0;
    int m_rectifiedOffset = 0;
    bool m_rawStarted = false;
    bool m_rectifiedStarted = false;
    CImage m_alignment;
};
