// The board result at the end of each board: two boards through the board
// entry to the engine's inspection unit, with the engine program's results
// for the board scan, reach a subscriber as exactly one value each, holding
// the board's committed records, its identity and its summary; the result
// overlay's seam reads the last one.

#include "BoardRunWorld.h"

#include "engine/inspection/BoardResultsForOverlay.h"
#include "engine/program/results/ResultsForBoardScan.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/legacy/module/ResultsModule.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using namespace boardrun;
using kyv::results::BoardResultPtr;

struct RecordingSubscriber : kyv::results::BoardResultSubscriber
{
    void OnBoardResult(const BoardResultPtr& result) override { seen.push_back(result); }
    std::vector<BoardResultPtr> seen;
};

std::vector<std::string> LocationNames(const kyv::results::BoardResult& result)
{
    std::vector<std::string> names;
    for (const ResultRecord& record : result.Records())
        names.push_back(record.location != nullptr ? record.location->name : "-");
    return names;
}

// The board world with the engine program's results for the board scan,
// publishing to a publisher of the test that keeps the last board.
class BoardResultRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        made_ = MakePasteBoardWorld();
        ASSERT_TRUE(made_);
        results_.emplace(BoardScanResultsServices{publisher, World().inspector.paste.summary,
                                                  older_results_module(),
                                                  &World().inspector.store});
        links_.emplace(&*results_);
    }
    BoardWorld& World() { return *made_; }

    kyv::results::BoardResultPublisher publisher;
    kyv::results::LatestBoardResult lastBoard;
    kyv::results::BoardResultSubscription lastSubscribed = publisher.Subscribe(lastBoard);

private:
    std::unique_ptr<BoardWorld> made_;
    std::optional<ResultsForBoardScan> results_;
    std::optional<BoardEntryLinks> links_;
};

TEST_F(BoardResultRun, EachBoardReachesTheSubscriberOnceWithItsRecords)
{
    BoardWorld& world = World();
    world.inspector.store.SetBoardName("board");
    RecordingSubscriber subscriber;
    const auto subscribed = publisher.Subscribe(subscriber);

    BoardResultsForOverlay overlay(lastBoard);
    EXPECT_EQ(overlay.LocationResults()->size(), 0u) << "no board has ended";

    ASSERT_EQ(insp_pcb_immediate(), 0);
    ASSERT_EQ(subscriber.seen.size(), 1u);
    const kyv::results::BoardResult& first = *subscriber.seen[0];
    EXPECT_EQ(first.Identity().sequence, 1u);
    EXPECT_EQ(first.Identity().boardName, world.inspector.store.BoardName());
    EXPECT_EQ(first.Identity().reportNumber, world.inspector.store.ReportNumber());
    EXPECT_EQ(static_cast<int>(first.Records().size()), world.inspector.store.Committed());
    EXPECT_EQ(LocationNames(first), world.CommittedNames());
    for (int c = 0; c < CResultsSummary::kCounters; ++c)
        EXPECT_EQ(first.Summary().Get(CResultsSummary::Counter(c)),
                  world.inspector.paste.summary.Get(CResultsSummary::Counter(c)))
            << c;
    EXPECT_EQ(first.Board(), world.unit->GetBoardInfo());

    // The overlay's seam answers the last board's records.
    const std::optional<std::vector<OverlayLocationResult>> drawn = overlay.LocationResults();
    ASSERT_TRUE(drawn.has_value());
    ASSERT_EQ(drawn->size(), first.Records().size());
    EXPECT_EQ((*drawn)[0].location, first.Records()[0].location);

    const std::vector<std::string> firstNames = LocationNames(first);
    ASSERT_EQ(insp_pcb_immediate(), 0);
    ASSERT_EQ(subscriber.seen.size(), 2u);
    EXPECT_EQ(subscriber.seen[1]->Identity().sequence, 2u);
    EXPECT_EQ(LocationNames(*subscriber.seen[1]), world.CommittedNames());
    EXPECT_EQ(lastBoard.Get(), subscriber.seen[1]);
    EXPECT_EQ(publisher.Published(), 2u);
    // The first board's value is as it was published (this world's store
    // keeps the first board's records: the second adds to them).
    EXPECT_EQ(first.Identity().sequence, 1u);
    EXPECT_EQ(LocationNames(first), firstNames);
    EXPECT_GT(subscriber.seen[1]->Records().size(), first.Records().size());
}

// A board result keeps the board description its records point into: a new
// board load does not leave a kept result with dangling locations.
TEST_F(BoardResultRun, AKeptResultOutlivesTheNextBoardLoad)
{
    BoardWorld& world = World();
    ASSERT_EQ(insp_pcb_immediate(), 0);
    const BoardResultPtr kept = lastBoard.Get();
    ASSERT_NE(kept, nullptr);
    const BoardInfo* inspected = world.unit->GetBoardInfo();
    ASSERT_NO_FATAL_FAILURE(world.LoadTwoPanelBoard());
    EXPECT_NE(world.unit->GetBoardInfo(), inspected);
    EXPECT_EQ(kept->Board(), inspected);
    ASSERT_FALSE(kept->Records().empty());
    EXPECT_EQ(kept->Records()[0].location->name.substr(1), ":r1"); // still readable
}

} // namespace
