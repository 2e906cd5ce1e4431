// The joint and colour training tools' "inspect it once more" as the engine
// program connects it: the named component is made current where the table
// stands, lit, snapped and inspected; an unknown name is refused.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "support/engine/InstalledEngineLinks.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(InspectComponentAgainLink, TheNamedComponentIsMadeCurrentAndInspected)
{
    kyv::testing::InstalledEngineLinks links;
    ASSERT_EQ(allocate_board_model(), 0);
    clear_board_model();
    scan_context().Reset();
    view_table[0] = ViewRecord{0, 0, -1, 0, 0};
    RowRecord& row = row_table[0];
    std::memset(&row, 0, sizeof row);
    row.box[2] = 40;
    row.box[3] = 30;
    std::strncpy(row.name, "r1", sizeof row.name - 1);
    // A type the library lacks: the inspection stops at its look-up and
    // marks the scan stopped, which shows it was reached.
    std::strncpy(row.type, "zz9", sizeof row.type - 1);
    std::strncpy(row.part_number, "pn1", sizeof row.part_number - 1);
    view_table[0].row_count = 1;
    c_view = 1;
    c_row = 1;

    EXPECT_FALSE(board_run_link().InspectComponentAgain("r9"));
    EXPECT_EQ(scan_context().scan.aborted, 0);
    EXPECT_TRUE(board_run_link().InspectComponentAgain("r1"));
    EXPECT_EQ(scan_context().road.component.name, "r1");
    EXPECT_EQ(scan_context().scan.aborted, 1);

    clear_board_model();
    scan_context().Reset();
}
