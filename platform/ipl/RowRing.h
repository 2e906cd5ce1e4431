#pragma once
// Internal: source rows for neighbourhood filters, each copied once with the
// kernel's reach on both sides; columns and rows beyond the image repeat the
// edge pixels. One ring per row stripe, so stripes share nothing.

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ipl/Layout.h"

namespace kyv::ipl::detail
{

class RowRing
{
public:
    // Output columns x0 .. x0 + outWidth - 1 of plane; left and right are the
    // kernel's reach; slots is how many rows stay available at once.
    RowRing(const Plane8& plane, int x0, int outWidth, int left, int right, int slots)
        : m_plane(plane), m_x0(x0), m_outWidth(outWidth), m_left(left), m_right(right),
          m_length((outWidth + left + right) * plane.cn),
          m_rows(static_cast<std::size_t>(slots),
                 std::vector<std::uint8_t>(static_cast<std::size_t>(m_length) + 32)),
          m_rowOf(static_cast<std::size_t>(slots), INT_MIN)
    {
    }

    // Elements per padded row ((outWidth + left + right) * cn).
    int Length() const { return m_length; }

    // Padded copy of source row y (clamped into the image); element 0 is the
    // pixel left reach columns before x0.
    const std::uint8_t* Row(int y)
    {
        const int slots = static_cast<int>(m_rows.size());
        const auto slot = static_cast<std::size_t>(((y % slots) + slots) % slots);
        if (m_rowOf[slot] != y)
        {
            Fill(m_rows[slot].data(), y < 0 ? 0 : (y >= m_plane.height ? m_plane.height - 1 : y));
            m_rowOf[slot] = y;
        }
        return m_rows[slot].data();
    }

private:
    void Fill(std::uint8_t* out, int y) const
    {
        const int cn = m_plane.cn;
        const std::uint8_t* row = m_plane.data + static_cast<std::ptrdiff_t>(y) * m_plane.step;
        const int first = m_x0 - m_left;
        const int last = m_x0 + m_outWidth + m_right - 1;
        const int inFirst = first < 0 ? 0 : first;
        const int inLast = last >= m_plane.width ? m_plane.width - 1 : last;
        int pos = 0;
        for (int x = first; x < inFirst; ++x, pos += cn)
        {
            std::memcpy(out + pos, row, static_cast<std::size_t>(cn));
        }
        if (inLast >= inFirst)
        {
            const int count = (inLast - inFirst + 1) * cn;
            std::memcpy(out + pos, row + static_cast<std::ptrdiff_t>(inFirst) * cn,
                        static_cast<std::size_t>(count));
            pos += count;
        }
        const std::uint8_t* edge = row + static_cast<std::ptrdiff_t>(m_plane.width - 1) * cn;
        for (int x = inLast + 1; x <= last; ++x, pos += cn)
        {
            std::memcpy(out + pos, edge, static_cast<std::size_t>(cn));
        }
    }

    Plane8 m_plane;
    int m_x0;
    int m_outWidth;
    int m_left;
    int m_right;
    int m_length;
    std::vector<std::vector<std::uint8_t>> m_rows;
    std::vector<int> m_rowOf;
};

} // namespace kyv::ipl::detail
