#pragma once
// Internal: the 3 x 3 median of one output row from three padded source
// rows. Each column of three is sorted once (low, middle, high); the median
// of the nine is then the median of the largest low, the middle middle and
// the smallest high of the window's three columns.

#include <cstdint>
#include <vector>

namespace kyv::ipl::detail
{

class Median3x3Rows
{
public:
    // length: elements of a padded row (output elements + 2 channels' worth).
    explicit Median3x3Rows(int length);

    // out[i] for i < n: the median of rows[0..2][i + k * cn], k = 0..2.
    void Filter(const std::uint8_t* const rows[3], std::uint8_t* out, int n, int cn);

private:
    int m_length;
    std::vector<std::uint8_t> m_low;
    std::vector<std::uint8_t> m_middle;
    std::vector<std::uint8_t> m_high;
};

} // namespace kyv::ipl::detail
