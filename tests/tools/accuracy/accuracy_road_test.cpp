// The synthesised board on the machine's road in one process: without noise
// every clean deposit is measured within what a one-pixel ring of partial
// edge pixels round its footprint allows; at every noise level of the
// report's table every planted defect is found and the clean board has no
// false call.

#include "tools/accuracy/run/AccuracyRun.h"
#include "tools/accuracy/synth/SynthRoad.h"

#include "RingBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{

using namespace accuracy;
using kyv::boardsynth::PlantedKind;

const Measurement* Only(const std::vector<Measurement>& results, const std::string& location)
{
    const Measurement* found = nullptr;
    for (const Measurement& m : results)
        if (m.location == location)
        {
            if (found != nullptr)
                return nullptr;
            found = &m;
        }
    return found;
}

// On a board of several swaths.
TEST(AccuracyRoad, WithoutNoiseEveryCleanDepositLiesWithinItsEdgeRing)
{
    AccuracyOptions options;
    options.locations = 420;
    const kyv::boardsynth::SynthBoard board = BoardOf(options, false, 0);
    const auto [left, right] = SearchExtentX(RoadBoardOf(board));
    ASSERT_GT(right - left, 1280 * RoadMapping().micronsPerColumn) << "one swath's width";
    const RoadMapping road;
    std::string failure;
    const auto results = InspectBoard(MachineRoad(), board, options.seed, failure);
    ASSERT_TRUE(results) << failure;

    int checked = 0;
    for (std::size_t i = 0; i < board.locations.size(); ++i)
    {
        const kyv::boardsynth::SynthLocation& location = board.locations[i];
        if (location.kind != PlantedKind::Clean || !location.deposit)
            continue;
        SCOPED_TRACE(location.name);
        const Measurement* m = Only(*results, location.name);
        ASSERT_NE(m, nullptr) << "not exactly one result";
        const kyv::boardsynth::TruthRecord& truth = board.truth[i];
        const Bounds b = RingBounds(board.types[location.type], *location.deposit, road);
        ExpectWithinRing(*m, truth, b, road);
        ++checked;
    }
    EXPECT_EQ(checked, options.locations);
}

TEST(AccuracyRoad, AtEveryNoiseLevelEveryDefectIsFoundAndTheCleanBoardPasses)
{
    const AccuracyOptions options;
    const MachineRoad road;
    for (const double noise : options.noiseLevels)
    {
        SCOPED_TRACE("noise " + std::to_string(noise));
        const kyv::boardsynth::SynthBoard defects = BoardOf(options, true, noise);
        std::string failure;
        const auto found = InspectBoard(road, defects, options.seed, failure);
        ASSERT_TRUE(found) << failure;
        const Calls calls = CallsAgainstTruth(defects.truth, *found, BridgePairsOf(defects));
        // Every kind is planted.
        EXPECT_EQ(calls.planted.size(), kyv::boardsynth::AllKinds().size() - 1);
        EXPECT_EQ(calls.missed, std::vector<std::string>{});
        EXPECT_EQ(calls.falseCalls, std::vector<std::string>{});

        const kyv::boardsynth::SynthBoard clean = BoardOf(options, false, noise);
        const auto passed = InspectBoard(road, clean, options.seed, failure);
        ASSERT_TRUE(passed) << failure;
        EXPECT_EQ(CallsAgainstTruth(clean.truth, *passed).falseCalls, std::vector<std::string>{});
    }
}

} // namespace
