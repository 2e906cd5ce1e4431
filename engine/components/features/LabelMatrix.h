#pragma once
// The feature finder's label matrices: columns of 32-bit cells addressed as
// M(i, j), i the column (x - region x0) and j the row (y - region y0).
// Cells: 0 background, a positive blob label, a negative eroded pixel or
// edge mark. The operations work on the current region's W and H, as the
// finder hands them; every cell they touch lies inside the matrix, which is
// sized for the larger of the two regions with a spare column and row.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyv::components
{

class LabelMatrix
{
public:
    LabelMatrix() = default;
    LabelMatrix(int columns, int rows);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    std::int32_t& operator()(int i, int j) { return cells_[Index(i, j)]; }
    std::int32_t operator()(int i, int j) const { return cells_[Index(i, j)]; }
    // The cell, or 0 outside the matrix.
    std::int32_t At(int i, int j) const { return Inside(i, j) ? cells_[Index(i, j)] : 0; }
    bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < columns_ && j < rows_; }

    // The smallest positive label among the eight neighbours of a cell
    // that has all of them inside the matrix (the finder's cells 1..W-1,
    // 1..H-1); 0 when none is positive.
    std::int32_t SmallestNeighbour(int i, int j) const
    {
        const std::int32_t* c = cells_.data() + Index(i, j);
        const std::ptrdiff_t r = rows_;
        std::int32_t smallest = 0;
        for (const std::int32_t v :
             {c[-r - 1], c[-r], c[-r + 1], c[-1], c[1], c[r - 1], c[r], c[r + 1]})
            if (v > 0 && (smallest == 0 || v < smallest))
                smallest = v;
        return smallest;
    }

    // Every cell of columns 0..w and rows 0..h set to value.
    void FillLabels(std::int32_t value, int w, int h);
    // Columns 0..w, rows 0..h of from into this matrix.
    void CopyLabels(const LabelMatrix& from, int w, int h);
    // Cells of columns 0..w and rows 0..h equal to label.
    int CountLabel(std::int32_t label, int w, int h) const;
    // Cells of columns c0..c1 and rows r0..r1 (inclusive, held to the
    // matrix) set to 0; nothing when c0 > c1 or r0 > r1.
    void ClearRect(int c0, int c1, int r0, int r1);

    enum class Extreme
    {
        FirstColumn,
        LastColumn,
        FirstRow,
        LastRow
    };
    // The first or last column among 1..w-1, or row among 1..h-1, that
    // holds the label; 0 when none. The last row is looked for over the
    // columns from w down to 1, the last column over the rows from h down
    // to 1.
    int FindExtremeLine(Extreme which, std::int32_t label, int w, int h) const;
    // The first or last position of the label along row `line` (columns
    // 1..w-1) or along column `line` (rows 1..h-1); 0 when none.
    int FindInLine(bool alongRow, bool last, int line, std::int32_t label, int w, int h) const;
    // Over the rows (alongRow) or columns lo..hi: the smallest first
    // position of the label (starting from w along rows, h along columns),
    // or the largest last position (starting from 0). A line without the
    // label contributes position 0.
    int FindExtremeInRange(bool alongRow, bool last, int lo, int hi, std::int32_t label, int w,
                           int h) const;

private:
    std::size_t Index(int i, int j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(rows_) +
               static_cast<std::size_t>(j);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::int32_t> cells_;
};

} // namespace kyv::components
