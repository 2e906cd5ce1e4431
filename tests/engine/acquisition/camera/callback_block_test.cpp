#include "engine/acquisition/camera/CallbackBlock.h"

#include <gtest/gtest.h>

#include <future>

namespace
{

using Kind = SurfaceHandOver::Kind;

// A scan given up hands nothing more over: neither what is queued nor a late
// callback of it, until the next scan starts.
TEST(CallbackBlock, AGivenUpScanDropsItsQueuedAndLateEntriesUntilTheNextStart)
{
    CallbackBlock block;
    EXPECT_FALSE(block.GiveUpScan()); // nothing handed over yet
    block.Push({SurfaceHandOver::ScanStarted, 0});
    block.Push({SurfaceHandOver::SurfaceFilled, 0});
    block.Push({SurfaceHandOver::SurfaceFilled, 1});
    ASSERT_EQ(block.Pop()->kind, Kind::ScanStarted);
    ASSERT_EQ(block.Pop()->surface, 0);

    EXPECT_TRUE(block.GiveUpScan()); // surface 0 is being handed over
    block.Push({SurfaceHandOver::SurfaceFilled, 2});
    block.Push({SurfaceHandOver::ScanCompleted, 2});
    // The processing thread's next look ends the hand-over the giver-up
    // waits for; it finds nothing of the given-up scan.
    auto next = std::async(std::launch::async, [&] { return block.Pop(); });
    block.WaitUntilHandedOver();
    block.Push({SurfaceHandOver::ScanStarted, 0});
    block.Push({SurfaceHandOver::SurfaceFilled, 0});
    const auto entry = next.get();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, Kind::ScanStarted);
    const auto after = block.Pop();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->kind, Kind::SurfaceFilled);
    EXPECT_EQ(after->surface, 0);
}

} // namespace
