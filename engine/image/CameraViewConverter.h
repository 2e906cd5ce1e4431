#pragma once
// Turns rows of a 3-D height scan (grey levels of 10 and above are heights,
// 9 fills empty pixels) into a camera view: every pixel moves up by a number
// of rows that grows with its height, rows between neighbouring scan lines
// are filled by interpolation, and pixels landing on an occupied pixel are
// merged. Everything per pixel is a table look-up.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/image/HeightShiftTables.h"
#include "engine/image/links/ImageCalibrationLink.h"

class CCameraViewConverter
{
public:
    static constexpr int kEmpty = 9;

    CCameraViewConverter();

    // Rebuilds the tables when not built or when the grey levels per scan
    // line or the row ratio changed. The no-argument form reads the figures
    // from the installed calibration source (nothing happens without one).
    void Update();
    void Update(const kyv::image::ImageCalibration& calibration);
    void BuildTables();

    // Projects source rows 0 .. rows - 1 into dst (rowLength bytes per row,
    // dstHeight rows, filled with 9 by the caller). src is the first row of
    // the raw image (rows Columns() bytes apart) and column the first source
    // column taken; rowOffset is the destination row of source row 0 minus
    // the row index; window is in microns. Returns 1; 0 (nothing written)
    // when not built or the columns fall outside the source rows.
    int ConvertImage(const std::uint8_t* src, int column, std::uint8_t* dst, int rowLength,
                     int rows, int dstHeight, int rowOffset, double window, bool reverse);

    // The grey level of the lower surface of rows rows of rowLength bytes.
    int RowThreshold(const std::uint8_t* src, int rowLength, int rows) const;

    struct PixelPair
    {
        int column[2] = {0, 0};
        int thisGrey[2] = {0, 0};
        int nextGrey[2] = {0, 0};
    };
    // Target columns and mixed greys of pixels t and t + 1 of both rows, the
    // rows already starting at source column `column`.
    PixelPair InterpolatePixel(int column, int t, const std::uint8_t* thisRow,
                               const std::uint8_t* nextRow) const;

    bool IsBuilt() const { return m_built; }
    int Columns() const { return m_columns; }
    bool TransformX() const { return m_transformX; }
    double BaseShift() const { return m_baseShift; }
    int BaseRowCount() const { return m_baseRowCount; }
    const std::vector<double>& XTransform() const { return m_xTransform; }
    std::uint8_t FirstMix(int thisGrey, int nextGrey) const
    {
        return m_tables.pairMixA[kyv::image::HeightShiftTables::Index(thisGrey, nextGrey)];
    }
    std::uint8_t SecondMix(int thisGrey, int nextGrey) const
    {
        return m_tables.pairMixB[kyv::image::HeightShiftTables::Index(thisGrey, nextGrey)];
    }
    std::uint8_t MergeSingle(int existing, int added) const
    {
        return m_tables.mergeAverage[kyv::image::HeightShiftTables::Index(existing, added)];
    }
    std::uint8_t MergePair(int existing, int added) const
    {
        return m_tables.mergeNear[kyv::image::HeightShiftTables::Index(existing, added)];
    }
    int RowOffsetUp(int grey) const
    {
        return m_tables.rowShiftCeil[static_cast<std::size_t>(grey)];
    }
    int RowOffsetDown(int grey) const
    {
        return m_tables.rowShiftFloor[static_cast<std::size_t>(grey)];
    }

private:
    void LoadXTransform();
    void Project(std::uint8_t* dst, int rowLength, int dstHeight, std::vector<std::uint8_t>& marker,
                 int target, int v, int u, int base1, int base2, int level, int window,
                 bool windowOpen) const;

    int m_columns = 2352;
    kyv::image::HeightShiftTables m_tables;
    std::vector<double> m_xTransform;
    bool m_transformX = false;
    double m_greyPerLine = 8.0;
    double m_greyToHeight = 0.05;
    double m_mergeTolerance = 100.0;
    double m_gapLimit = 2.0;
    double m_interpolationLimit = 100.0;
    double m_rowRatio = 1.0;
    int m_baseRowCount = 31;
    double m_baseShift = 32.0;
    double m_rounding = 0.9999;
    int m_threshold = kEmpty;
    bool m_built = false;
};
