// The start-up installs what the block-skip check needs of the table and the
// camera: the table through the older table layer, the grab through the
// engine's frame store (single-file, so it is there once the engine runs).

#include "support/engine/EngineStartupFixture.h"

#include "engine/board/links/DisplayGrabLink.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/legacy/TableMoveForBoard.h"

using kyv::testing::EngineStartupTest;

namespace
{

class BlockSkipLinks : public EngineStartupTest
{
protected:
    BlockSkipLinks() { WriteInstallation(); }
};

TEST_F(BlockSkipLinks, TheTableAndTheGrabAnswerOnceTheEngineRuns)
{
    EXPECT_NE(dynamic_cast<TableMoveForBoard*>(&table_move_link()), nullptr);
    // Before the start-up there is no frame store to grab with.
    EXPECT_EQ(display_grab_link().GrabIntoDisplay(), std::nullopt);
    ASSERT_EQ(Start(), 0);
    ASSERT_NE(TheGlobalInfo(), nullptr);
    ASSERT_NE(TheGlobalInfo()->GetFrameStore(), nullptr);
    EXPECT_TRUE(display_grab_link().GrabIntoDisplay().has_value());
}

TEST(BlockSkipLinksWithoutTheEngine, NothingMovesAndNothingIsGrabbed)
{
    EXPECT_EQ(table_move_link().MoveTo(0, 0), std::nullopt);
    EXPECT_EQ(table_move_link().Wait(), std::nullopt);
    EXPECT_EQ(display_grab_link().GrabIntoDisplay(), std::nullopt);
}

} // namespace
