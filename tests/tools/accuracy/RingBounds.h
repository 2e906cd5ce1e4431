#pragma once
// The accuracy road's bounds for one clean deposit measured without noise.

#include "tools/accuracy/road/MachineRoad.h"
#include "tools/boardsynth/lib/BoardSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace accuracy
{

// What a one-pixel ring round a deposit's footprint allows: the area from
// the footprint less the ring to the footprint with it, the height from the
// share of the top the ring's pixels can pull the mean down to the top
// itself, the volume from the footprint less the ring to the footprint with
// it, each at the top's height. Units of the results: per mille of nominal,
// microns.
struct Bounds
{
    double lowArea, highArea, lowHeight, highHeight, lowVolume, highVolume;
};

inline Bounds RingBounds(const kyv::boardsynth::PadType& type,
                         const kyv::sim::SceneDeposit& deposit, const RoadMapping& road)
{
    const double pixel = road.micronsPerColumn;
    const double line = road.micronsPerLine;
    const double w = (deposit.x2 - deposit.x1) / pixel;
    const double l = (deposit.y2 - deposit.y1) / line;
    const double nominal = (type.padWidth / pixel) * (type.padLength / line);
    const double inner = std::max(0.0, w - 2) * std::max(0.0, l - 2);
    const double outer = (w + 2) * (l + 2);
    const double h = deposit.height;
    const double heightShare = h / type.nominalHeight;
    // One unit either side for the results' whole numbers.
    return {1000 * inner / nominal - 1,
            1000 * outer / nominal + 1,
            h * inner / outer - 1,
            h + 1,
            1000 * inner / nominal * heightShare - 1,
            1000 * outer / nominal * heightShare + 1};
}

// A clean deposit's record: no error, within its ring's bounds, its offsets
// within a pixel and a scan line of the truth's.
inline void ExpectWithinRing(const Measurement& m, const kyv::boardsynth::TruthRecord& truth,
                             const Bounds& b, const RoadMapping& road)
{
    EXPECT_EQ(m.errorBits, 0);
    EXPECT_GE(m.areaPct10, b.lowArea);
    EXPECT_LE(m.areaPct10, b.highArea);
    EXPECT_GE(m.heightUm, b.lowHeight);
    EXPECT_LE(m.heightUm, b.highHeight);
    EXPECT_GE(m.volumePct10, b.lowVolume);
    EXPECT_LE(m.volumePct10, b.highVolume);
    EXPECT_LE(std::abs(m.offsetXUm - truth.offsetXUm), road.micronsPerColumn);
    EXPECT_LE(std::abs(m.offsetYUm - truth.offsetYUm), road.micronsPerLine);
}

} // namespace accuracy
