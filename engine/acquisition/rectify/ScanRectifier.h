#pragma once
// Rectification of a raw 3-D height scan. In a raw scan every pixel's grey
// level is a height, and a pixel seen higher lies further along the scan
// than where it stands on the board: the rectifier moves each pixel back
// along the scan (rows) by an amount that falls linearly with its height,
// optionally across the scan (columns) through the X transform, and merges
// pixels that land on one place. All per-pixel work is table look-ups.

#include "engine/acquisition/ImageSource.h"
#include "engine/image/HeightShiftTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The figures the tables are built from; the acquisition control takes them
// from the 3-D calibration, the scales, the frame store and the inspection
// configuration.
struct RectifierSettings
{
    double greysPerPixel = 8.0;  // grey levels per sensor row of laser displacement
    double greyToHeight = 0.05;  // microns per grey level
    double lineRatio = 1.0;      // Y pixel size over scan-line length (microns each)
    double micronsPerPixelX = 0; // X pixel size, for the computed X transform
    int windowStart = 500;       // first row of the camera's window of interest
    int columnCount = 2352;      // the frame store's width
    bool transformX = false;     // "TransformX" of the inspection configuration
    std::string xTransformFile;  // native path of data\XTransformArray.txt
};

// A position in a scan: fractional row and column.
struct ScanPosition
{
    double row = 0;
    double column = 0;
};

class ScanRectifier
{
public:
    static constexpr int kMaxRows = 60000;
    static constexpr int kMaxColumns = 2352;
    static constexpr std::uint8_t kNoData = 9;

    ScanRectifier();

    // Rebuilds the tables when they are not built, or when the grey levels
    // per sensor row or the line ratio changed. Unusable figures (a width
    // outside 3 .. 2352, a factor not above 0) leave the tables unbuilt and
    // log why; false then.
    bool Update(const RectifierSettings& settings);
    // Builds every table from the figures Update stored.
    void BuildTables();

    // Converts rows linesDone - 1 .. linesDone - 1 + blockLines of `raw`
    // (rows of ColumnCount bytes) into `output` (the sink image, or the raw
    // image itself when there is no sink). The first block (linesDone 0)
    // clears the output to grey 9 first. A reverse swath mirrors its rows
    // (input row x lands near output row totalLines - 1 - x), visiting only
    // rows that have arrived. False, and nothing written, when the tables are
    // not built or the images do not fit the scan (a width other than
    // ColumnCount, fewer rows than totalLines, more than 60000 rows).
    bool ConvertBlock(const ScanImage& raw, ScanImage& output, int linesDone, int blockLines,
                      int totalLines, bool reverse);

    // Where a raw pixel of this grey level lands in the converted scan of a
    // forward swath (the single-pixel path, before rounding).
    ScanPosition RectifiedPosition(ScanPosition raw, int grey) const;
    // The raw position whose pixel of this grey level lands at `rectified`:
    // the inverse of RectifiedPosition. Empty when no raw column of that grey
    // maps there (the X transform leaves gaps) or the tables are not built.
    std::optional<ScanPosition> RawPosition(ScanPosition rectified, int grey) const;

    bool IsBuilt() const { return Built; }
    int GetColumnCount() const { return ColumnCount; }
    bool UsesTransformX() const { return TransformX; }
    double GetMaxShift() const { return MaxShift; }
    double GetShiftPerGrey() const { return ShiftPerGrey; }
    double GetNearLimit() const { return NearLimit; }
    // The X transform's output column of a pixel of this column and grey.
    double XTransformAt(int column, int grey) const;

    // The shift, mix and merge tables.
    const kyv::image::HeightShiftTables& Tables() const { return Shifts; }
    std::uint8_t MergeAverageAt(int existing, int added) const
    {
        return Shifts.mergeAverage[kyv::image::HeightShiftTables::Index(existing, added)];
    }
    std::uint8_t MergeNearAt(int existing, int added) const
    {
        return Shifts.mergeNear[kyv::image::HeightShiftTables::Index(existing, added)];
    }

private:
    // Reads the X transform file; false when it is missing, short or holds
    // a value out of range.
    bool ReadXTransform();
    void ComputeXTransform();
    // The X transform between whole columns.
    double InterpolatedX(double column, int grey) const;
    struct Target;
    Target LookUp(const std::uint8_t* row, int column) const;
    int SlidingMean(const std::uint8_t* row, int column);
    void ConvertRow(const std::uint8_t* rowA, const std::uint8_t* rowB, int baseA,
                    std::uint8_t* out, int outRows);
    void WritePixel(const Target& a, const Target& b, int which, int mean, int baseA,
                    std::uint8_t* out, int outRows);

    int ColumnCount = kMaxColumns;
    // RowShiftCeil, RowShiftFloor, PairMixA, PairMixB, MergeAverage, MergeNear.
    kyv::image::HeightShiftTables Shifts;
    std::vector<int> RowOffsets;
    std::vector<double> XTransform; // [column * 256 + grey]
    bool TransformX = false;
    double GreysPerPixel = 8.0;
    double GreyToHeight = 0.05;
    double MicronsPerPixelX = 0;
    std::string XTransformFile;
    double NearLimit = 100;
    double PairGap = 2.0;
    double JumpLimit = 100;
    double LineRatio = 1.0;
    double MaxShift = 32;
    double CeilBias = 0.9999;
    std::uint8_t NoData = kNoData;
    int WindowStart = 500;
    int MaxLevel = 32;
    std::uint8_t MeanLimit = 255;
    bool Built = false;
    int RunningSum = 0;
    int RunningCount = 0;
    int PreviousMean = kNoData;
    double ShiftPerGrey = 1.0;
};
