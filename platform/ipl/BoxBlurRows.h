#pragma once
// Internal: the box blur of one output row from the padded source rows of a
// row ring. Column sums over the window's rows run from row to row (one row
// added, one dropped); the sums across each window's columns are then scaled
// to the output, rounded half up in single precision (double precision when
// a sum could exceed a float's exact integers). Windows of at most 257
// pixels keep 16-bit sums and take the machine's vector units.

#include <cstdint>
#include <vector>

#include "platform/ipl/RowRing.h"

namespace kyv::ipl::detail
{

class BoxBlurRows
{
public:
    // length: elements of a padded row; cols x rows window, anchor row anchorY.
    BoxBlurRows(int length, int cols, int rows, int anchorY);

    // Writes the n elements of the output row whose window's anchor row is y.
    void operator()(RowRing& ring, int y, std::uint8_t* out, int n, int cn);

private:
    void Sums16(RowRing& ring, int y, std::uint8_t* out, int n, int cn);
    void Sums32(RowRing& ring, int y, std::uint8_t* out, int n, int cn);

    int m_cols;
    int m_rows;
    int m_anchorY;
    int m_lastRow = -2;
    bool m_narrow; // 16-bit sums
    std::vector<std::uint16_t> m_columnSums16;
    std::vector<std::uint32_t> m_columnSums;
    std::vector<std::uint32_t> m_sums;
    double m_scale;
};

} // namespace kyv::ipl::detail
