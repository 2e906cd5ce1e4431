#pragma once
// A synthesised board on the accuracy road: its types and locations as the
// road loads them, and its scene as the simulated grabber sees it under the
// road's stage mapping.

#include "tools/accuracy/report/AccuracyFigures.h"
#include "tools/accuracy/road/MachineRoad.h"
#include "tools/boardsynth/lib/BoardSynth.h"

#include <cstdint>
#include <memory>

namespace accuracy
{

// The types (paste values from the pad's limits and nominal height, areas
// and volumes of rectangles) and the first panel's fiducials and locations.
RoadBoard RoadBoardOf(const kyv::boardsynth::SynthBoard& board);

// The two ends of each paste strip.
std::vector<BridgePair> BridgePairsOf(const kyv::boardsynth::SynthBoard& board);

// The board's scene (its deposits, strips, level and noise) with the road's
// own stage mapping in place of the scene's, the noise drawn from
// `noiseSeed`.
class RoadScene final : public kyv::sim::HeightProvider
{
public:
    RoadScene(const kyv::boardsynth::SynthBoard& board, RoadMapping mapping,
              std::uint64_t noiseSeed);
    // At cross position 0.
    double HeightAt(int column, double stageY) const override;
    double HeightAtStage(int column, double stageX, double stageY) const override;

private:
    kyv::sim::BoardScene scene_;
    RoadMapping mapping_;
};

} // namespace accuracy
