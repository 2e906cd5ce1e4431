// The engine program's board results: the links it installs subscribe to the
// engine's publisher, and the result overlay's seam reads the last board
// published there, until the links go.

#include "engine/board/BoardElements.h"
#include "engine/inspection/links/ResultOverlayLinks.h"
#include "engine/program/EngineLinks.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/ResultsSummary.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/legacy/StoreEntries.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

TEST(BoardResultLinks, TheOverlayDrawsTheLastPublishedBoard)
{
    ResultsStore store;
    ASSERT_TRUE(init_results_store(store, 10));
    CResultsSummary summary;
    Location r1, r2;
    r1.name = "R1";
    r2.name = "R2";
    ResultRecord record;
    record.location = &r1;
    record.Int(PasteColumn::ErrorBits) = 4;
    store.AddRecord(record);
    record.location = &r2;
    record.Int(PasteColumn::ErrorBits) = 0;
    store.AddRecord(record);
    store.Commit();

    kyv::results::BoardResultPublisher& publisher = engine_board_results();
    {
        kyv::testing::InstalledEngineLinks links;
        ASSERT_EQ(overlay_results_link().LocationResults()->size(), 0u) << "no board yet";
        publisher.PublishFrom(store, summary, nullptr);
        store.Clear(); // the next board starts: the last one is still drawn
        const std::optional<std::vector<OverlayLocationResult>> drawn =
            overlay_results_link().LocationResults();
        ASSERT_TRUE(drawn.has_value());
        ASSERT_EQ(drawn->size(), 2u);
        EXPECT_EQ((*drawn)[0].location, &r1);
        EXPECT_EQ((*drawn)[0].errorFlags, 4u);
        EXPECT_EQ((*drawn)[1].location, &r2);
        EXPECT_EQ((*drawn)[1].errorFlags, 0u);
    }
    // The links' subscription ended with them: publishing reaches nobody.
    const std::uint64_t before = publisher.Published();
    publisher.PublishFrom(store, summary, nullptr);
    EXPECT_EQ(publisher.Published(), before + 1);
    EXPECT_FALSE(overlay_results_link().LocationResults().has_value()) << "the seam's default";
}
