#pragma once
// Internal to the rotation: which destination pixels of a row have their
// source point inside the source, found once per row as spans, and the
// bilinear samples of a span whose four neighbours all exist. Source points
// are in 16.16 fixed point and move by a constant step along a row.

#include <cstdint>

namespace kyv::ipl::detail
{

// Destination columns [first, end); empty when end <= first.
struct Span
{
    int first = 0;
    int end = 0;

    bool Empty() const { return end <= first; }
};

Span Intersect(const Span& a, const Span& b);

// The columns x of [0, width) with low <= start + x * step <= high.
Span LinearSpan(std::int64_t start, std::int64_t step, std::int64_t low, std::int64_t high,
                int width);

// Source point of a row's column 0 and its step per column, 16.16.
struct FixedLine
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
};

// A one-channel source: top-left pixel, bytes between rows, size.
struct SourceRows
{
    const std::uint8_t* origin = nullptr;
    int step = 0;
    int width = 0;
    int height = 0;
};

// The columns of a destination row that a bilinear rotation writes (source
// point inside the source), those of them whose four neighbours all exist
// (inner; only for one-channel sources), and the part of inner the vector
// code may take (vector).
struct RowSpans
{
    Span written;
    Span inner;
    Span vector;
};
RowSpans LinearRowSpans(const SourceRows& in, const FixedLine& line, int width, bool oneChannel);

// out[x] for the columns x of span: the bilinear sample (weights in 1/256,
// rounded) of a one-channel source at the line's point x. span must lie in
// the row's inner span, and in its vector span when vector is true.
void SampleLinear(const SourceRows& in, const FixedLine& line, const Span& span, bool vector,
                  std::uint8_t* out);

} // namespace kyv::ipl::detail
