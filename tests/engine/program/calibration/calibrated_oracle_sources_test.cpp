// What the engine program tells the calibrated coordinate oracle: the view
// offsets the view placement stored, the board line's offset, and no laser
// correction while no frame store exists.

#include "engine/inspection/CalibratedCoordinateSystemOracle.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"
#include "engine/inspection/links/CalibratedOracleLink.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

TEST(EngineCalibratedOracleSources, AreTheViewOffsetsTheBoardLineAndTheFrameStore)
{
    kyv::testing::InstalledEngineLinks links;
    CalibratedCoordinateSystemOracle oracle(0, 0, 1);
    double baseX = 0;
    double baseY = 0;
    oracle.InverseTransform(baseX, baseY);

    set_board_view_ofs(120, -40);
    board_line_offset().x = 300;
    board_line_offset().y = -200;
    CalibratedOracleLink& sources = calibrated_oracle_link();
    EXPECT_EQ(sources.ViewOffsets(), std::make_pair(120, -40));
    EXPECT_EQ(sources.BoardOffset(), std::make_pair(300, -200));
    // No frame store, no laser line to correct for.
    EXPECT_EQ(sources.FrameStoreImageHeight(), std::nullopt);

    // The oracle pairs them crosswise: X moves by the view's y offset and the
    // board's X, Y by the view's x offset and the board's Y.
    double x = 0;
    double y = 0;
    oracle.InverseTransform(x, y);
    EXPECT_DOUBLE_EQ(x - baseX, -40 + 300);
    EXPECT_DOUBLE_EQ(y - baseY, 120 - 200);

    set_board_view_ofs(0, 0);
    board_line_offset().x = 0;
    board_line_offset().y = 0;
}

} // namespace
