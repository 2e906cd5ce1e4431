// The scan-position calibration's plans on the machine's road: a synthesised
// board with a PAS layout file of three copies runs one panel in PAS plan
// mode. Each copy of the layout's block is one scan, the pitch further left;
// every record names its location, copy and the sensor column the planted
// deposit lay under, and is measured as on the product plan.

#include "tools/accuracy/run/AccuracyRun.h"
#include "tools/accuracy/synth/SynthRoad.h"

#include "RingBounds.h"

#include "engine/frame/log/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

namespace
{

using namespace accuracy;

constexpr int kCopies = 3;
constexpr int kPitch = 2000;

// The X of each scan the PAS generator set up, in plan order.
std::vector<int> PasScanXs()
{
    std::ostringstream log;
    WriteLogHistory(log);
    const std::string text = log.str();
    const std::regex line(R"(PASPlanGenerator\s+Scan Position 0 \((-?\d+), )");
    std::vector<int> xs;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it)
        xs.push_back(std::stoi((*it)[1]));
    return xs;
}

TEST(PasRoad, EachCopyOfTheLayoutIsOneScanAndNamesTheColumnItsDepositLayUnder)
{
    AccuracyOptions options;
    options.locations = 24;
    kyv::boardsynth::SynthBoard board = BoardOf(options, false, 0);
    board.spec.pasLayoutCopies = kCopies;
    board.spec.pasLayoutPitch = kPitch;
    const std::string layout = kyv::boardsynth::PasLayoutText(board);
    std::map<std::string, std::size_t> inLayout;
    for (std::size_t i = 0; i < board.locations.size(); ++i)
        if (layout.find("l " + board.locations[i].name + "\n") != std::string::npos)
            inLayout[board.locations[i].name] = i;
    ASSERT_GE(inLayout.size(), 2u);

    MachineRoad road;
    road.SetPasLayout(layout);
    std::string failure;
    const auto results = InspectBoard(road, board, options.seed, failure);
    ASSERT_TRUE(results) << failure;

    const std::vector<int> xs = PasScanXs();
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(kCopies));
    for (int i = 1; i < kCopies; ++i)
    {
        // Further left by the pitch, unless the swath's right edge stops it.
        EXPECT_LE(xs[i - 1] - xs[i], kPitch);
        EXPECT_GE(xs[i - 1] - xs[i], 0);
    }
    EXPECT_EQ(xs[0] - xs[1], kPitch);

    const RoadMapping mapping;
    const std::regex name(R"((.+)~(\d+)~(-?\d+))");
    std::map<std::string, int> seen;
    for (const Measurement& m : *results)
    {
        SCOPED_TRACE(m.location);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(m.location, parts, name));
        const auto found = inLayout.find(parts[1]);
        ASSERT_NE(found, inLayout.end());
        const int copy = std::stoi(parts[2]);
        ASSERT_LT(copy, kCopies);
        ++seen[parts[1].str() + "~" + parts[2].str()];
        const kyv::boardsynth::SynthLocation& location = board.locations[found->second];
        const kyv::sim::SceneDeposit& deposit = *location.deposit;
        const double depositX = (deposit.x1 + deposit.x2) / 2.0;
        const double column =
            mapping.centreColumn +
            (depositX - xs[static_cast<std::size_t>(copy)]) / mapping.micronsPerColumn;
        // A column is 20 microns; the name truncates the location's place.
        EXPECT_LE(std::abs(std::stoi(parts[3]) - column), 1.5);

        const kyv::boardsynth::TruthRecord& truth = board.truth[found->second];
        const Bounds b = RingBounds(board.types[location.type], deposit, mapping);
        ExpectWithinRing(m, truth, b, mapping);
    }
    // Each location of the block once per copy.
    EXPECT_EQ(seen.size(), inLayout.size() * kCopies);
    for (const auto& [copy, count] : seen)
        EXPECT_EQ(count, 1) << copy;
}

TEST(PasRoad, WithPasPlanModeOffTheSameBoardRunsTheProductPlan)
{
    AccuracyOptions options;
    options.locations = 24;
    const kyv::boardsynth::SynthBoard board = BoardOf(options, false, 0);
    MachineRoad road;
    road.SetPasLayout(std::nullopt);
    std::string failure;
    const auto results = InspectBoard(road, board, options.seed, failure);
    ASSERT_TRUE(results) << failure;
    EXPECT_EQ(results->size(), static_cast<std::size_t>(options.locations));
    for (const Measurement& m : *results)
        EXPECT_EQ(m.location.find('~'), std::string::npos) << m.location;
    EXPECT_TRUE(PasScanXs().empty());
}

} // namespace
