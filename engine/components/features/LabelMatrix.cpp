/*
 * Fills, copies, counts and searches a matrix of labels stored column after column in one vector.
 * The bulk operations take inclusive bounds and hold them to the matrix, because the call operator
 * does not check its indices. The searches read through At instead, which gives 0 outside, and
 * they look at positions from 1 up, so that 0 is free to mean that the label was not found.
 */
#include "engine/components/features/LabelMatrix.h"

#include <algorithm>

namespace kyv::components
{

// A zero or negative size becomes 1, so the casts cannot turn a negative number into a huge one.
// cells_ is sized from columns_ and rows_, which must stay declared before it.
LabelMatrix::LabelMatrix(int columns, int rows)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0)
{
}

void LabelMatrix::FillLabels(std::int32_t value, int w, int h)
{
    for (int i = 0; i <= w && i < columns_; ++i)
        for (int j = 0; j <= h && j < rows_; ++j)
            (*this)(i, j) = value;
}

void LabelMatrix::CopyLabels(const LabelMatrix& from, int w, int h)
{
    for (int i = 0; i <= w && i < columns_ && i < from.columns_; ++i)
        for (int j = 0; j <= h && j < rows_ && j < from.rows_; ++j)
            (*this)(i, j) = from(i, j);
}

int LabelMatrix::CountLabel(std::int32_t label, int w, int h) const
{
    int count = 0;
    for (int i = 0; i <= w && i < columns_; ++i)
        for (int j = 0; j <= h && j < rows_; ++j)
            count += (*this)(i, j) == label ? 1 : 0;
    return count;
}

void LabelMatrix::ClearRect(int c0, int c1, int r0, int r1)
{
    c0 = std::max(c0, 0);
    r0 = std::max(r0, 0);
    c1 = std::min(c1, columns_ - 1);
    r1 = std::min(r1, rows_ - 1);
    for (int i = c0; i <= c1; ++i)
        for (int j = r0; j <= r1; ++j)
            (*this)(i, j) = 0;
}

int LabelMatrix::FindExtremeLine(Extreme which, std::int32_t label, int w, int h) const
{
    // The outer loop runs from the wanted edge inwards, so the first hit is already the extreme
    // and ends the search.
    switch (which)
    {
    case Extreme::FirstColumn:
        for (int i = 1; i <= w - 1; ++i)
            for (int j = 1; j <= h - 1; ++j)
                if (At(i, j) == label)
                    return i;
        break;
    case Extreme::LastColumn:
        for (int i = w - 1; i >= 1; --i)
            for (int j = h; j >= 1; --j)
                if (At(i, j) == label)
                    return i;
        break;
    case Extreme::FirstRow:
        for (int j = 1; j <= h - 1; ++j)
            for (int i = 1; i <= w - 1; ++i)
                if (At(i, j) == label)
                    return j;
        break;
    case Extreme::LastRow:
        for (int j = h - 1; j >= 1; --j)
            for (int i = w; i >= 1; --i)
                if (At(i, j) == label)
                    return j;
        break;
    }
    return 0;
}

int LabelMatrix::FindInLine(bool alongRow, bool last, int line, std::int32_t label, int w,
                            int h) const
{
    const int length = alongRow ? w : h;
    const auto cell = [&](int p) { return alongRow ? At(p, line) : At(line, p); };
    if (last)
    {
        for (int p = length - 1; p >= 1; --p)
            if (cell(p) == label)
                return p;
    }
    else
    {
        for (int p = 1; p <= length - 1; ++p)
            if (cell(p) == label)
                return p;
    }
    return 0;
}

int LabelMatrix::FindExtremeInRange(bool alongRow, bool last, int lo, int hi, std::int32_t label,
                                    int w, int h) const
{
    // This start value comes back unchanged when lo is above hi. First positions 7, 4 and 9 give
    // 4, but one line without the label adds a 0 and pulls the minimum to 0; for last positions
    // such a line has no effect.
    int extreme = last ? 0 : (alongRow ? w : h);
    for (int line = lo; line <= hi; ++line)
    {
        const int p = FindInLine(alongRow, last, line, label, w, h);
        extreme = last ? std::max(extreme, p) : std::min(extreme, p);
    }
    return extreme;
}

} // namespace kyv::components
