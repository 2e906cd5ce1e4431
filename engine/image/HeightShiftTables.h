#pragma once
// The look-up tables of the conversions of 3-D height scans into a camera
// view: a pixel of grey g moves along the scan by maxShift - g x shiftPerGrey
// rows (rounded up and down), a pixel and the one on the next scan line are
// re-mixed where their landing rows lie a whole row apart, and a grey landing
// on an occupied pixel is merged with it (averaged, or kept when near the
// grey already there). Greys at or below the empty level are no data.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyv::image
{

struct HeightShiftTables
{
    struct Figures
    {
        double shiftPerGrey = 1.0; // rows per grey level
        double maxShift = 32.0;    // rows of a pixel of grey 0
        double nearLimit = 100.0;  // greys within which a new grey replaces the old
        double jumpLimit = 100.0;  // largest row gap a pair is re-mixed over
        int empty = 9;             // greys at or below are no data
        double ceilBias = 0.9999;  // rounding up
    };

    HeightShiftTables();
    void Build(const Figures& figures);

    static std::size_t Index(int a, int b)
    {
        return static_cast<std::size_t>((a & 0xFF) * 256 + (b & 0xFF));
    }

    std::array<int, 256> rowShiftCeil{};
    std::array<int, 256> rowShiftFloor{};
    // [grey of this line][grey of the next line]: the greys written for each.
    std::vector<std::uint8_t> pairMixA;
    std::vector<std::uint8_t> pairMixB;
    // [grey already there][new grey].
    std::vector<std::uint8_t> mergeAverage;
    std::vector<std::uint8_t> mergeNear;
};

} // namespace kyv::image
