// The comparison with the planted truth: which defects count as found, what
// counts as a false call, and the spreads the report prints.

#include "tools/accuracy/report/AccuracyFigures.h"

#include <gtest/gtest.h>

namespace
{

using namespace accuracy;
using kyv::boardsynth::PlantedKind;

TruthRecord Truth(const std::string& location, PlantedKind kind, int bit)
{
    TruthRecord t;
    t.location = location;
    t.kind = kind;
    t.bit = bit;
    t.heightUm = 150;
    t.areaPct10 = 1000;
    t.volumePct10 = 1000;
    return t;
}

Measurement Result(const std::string& location, int bits, int height = 150, int area = 1000,
                   int volume = 1000)
{
    Measurement m;
    m.location = location;
    m.errorBits = bits;
    m.heightUm = height;
    m.areaPct10 = area;
    m.volumePct10 = volume;
    return m;
}

TEST(AccuracyFigures, DefectsCountOnlyWithTheirBitOnTheirOneResult)
{
    const std::vector<TruthRecord> truth{
        Truth("1:r1", PlantedKind::Missing, 0x1),  Truth("1:r2", PlantedKind::Excess, 0x80),
        Truth("1:r3", PlantedKind::Bridge, 0x200), Truth("1:r4", PlantedKind::OffsetX, 0x400),
        Truth("1:r5", PlantedKind::Clean, 0),      Truth("1:r6", PlantedKind::Clean, 0),
        Truth("1:r7", PlantedKind::Clean, 0),
    };
    const std::vector<Measurement> results{
        Result("1:r1", 0x141),                   // found among other bits
        Result("1:r2", 0x100),                   // the wrong bit: missed
        Result("1:r3", 0x200),                   // found, but twice: missed
        Result("1:r3", 0x200),                   //
        Result("1:r5", 0),                       // clean and passed
        Result("1:r6", 0x2),                     // clean with a bit: a false call
        Result("1:r7", 0),     Result("1:r7", 0) // clean twice: a false call
    };                                           // 1:r4 has no result: missed
    const Calls calls = CallsAgainstTruth(truth, results);
    EXPECT_EQ(calls.Planted(), 4);
    EXPECT_EQ(calls.Found(), 1);
    EXPECT_EQ(calls.found.at("missing"), 1);
    EXPECT_EQ(calls.missed,
              (std::vector<std::string>{"1:r2 (excess, error bits 0x100)",
                                        "1:r3 (bridge, 2 results)", "1:r4 (offset_x, 0 results)"}));
    EXPECT_EQ(calls.falseCalls,
              (std::vector<std::string>{"1:r6: error bits 0x2", "1:r7: 2 results"}));
}

TEST(AccuracyFigures, ABridgeCountsOnceWhenEitherEndCarriesTheBit)
{
    const std::vector<TruthRecord> truth{
        Truth("1:r1", PlantedKind::Bridge, 0x200), Truth("1:r2", PlantedKind::Bridge, 0x200),
        Truth("1:r3", PlantedKind::Bridge, 0x200), Truth("1:r4", PlantedKind::Bridge, 0x200)};
    const std::vector<BridgePair> pairs{{"1:r1", "1:r2"}, {"1:r3", "1:r4"}};
    // The first pair's left end reports it; the second pair goes unreported.
    const Calls calls = CallsAgainstTruth(
        truth, {Result("1:r1", 0x200), Result("1:r2", 0), Result("1:r3", 0), Result("1:r4", 0x1)},
        pairs);
    EXPECT_EQ(calls.planted.at("bridge"), 2);
    EXPECT_EQ(calls.found.at("bridge"), 1);
    EXPECT_EQ(calls.missed,
              std::vector<std::string>{"1:r3+1:r4 (bridge, error bits 0x0 / error bits 0x1)"});
    EXPECT_TRUE(calls.falseCalls.empty());
}

TEST(AccuracyFigures, ErrorsAreMeasuredMinusTrueInPercentOfNominal)
{
    const std::vector<TruthRecord> truth{Truth("a", PlantedKind::Clean, 0),
                                         Truth("b", PlantedKind::Clean, 0),
                                         Truth("c", PlantedKind::Clean, 0)};
    // "c" has no result and is left out.
    const MeasurementErrors errors =
        ErrorsAgainstTruth(truth, {Result("a", 0, 140, 980, 950), Result("b", 0, 160, 1000, 1010)});
    EXPECT_EQ(errors.height.count, 2);
    EXPECT_DOUBLE_EQ(errors.height.mean, 0);
    EXPECT_DOUBLE_EQ(errors.height.sigma, 10);
    EXPECT_DOUBLE_EQ(errors.area.mean, -1);
    EXPECT_DOUBLE_EQ(errors.area.sigma, 1);
    EXPECT_DOUBLE_EQ(errors.volume.mean, -2);
    EXPECT_DOUBLE_EQ(errors.volume.sigma, 3);
}

TEST(AccuracyFigures, RepeatabilityIsSixSigmaOfTheVolumeOverTheToleranceWidth)
{
    // "a" varies by +-10 per mille (sigma 10) over a width of 1000: 6 %;
    // "b" does not vary; "c" has no width and is left out.
    const std::vector<std::vector<Measurement>> runs{
        {Result("a", 0, 0, 0, 990), Result("b", 0, 0, 0, 1000), Result("c", 0, 0, 0, 1)},
        {Result("a", 0, 0, 0, 1010), Result("b", 0, 0, 0, 1000), Result("c", 0, 0, 0, 900)}};
    const Repeatability r = VolumeRepeatability(runs, {{"a", 1000}, {"b", 1000}});
    EXPECT_DOUBLE_EQ(r.worstPct, 6);
    EXPECT_EQ(r.worstLocation, "a");
    EXPECT_DOUBLE_EQ(r.meanPct, 3);
}

} // namespace
