// View generation by scanning the placement table: every device in one row,
// paste first in each panel, panels kept apart, and the placement names
// that make no view file.

#include "CadTestWorld.h"

#include "engine/board/legacy/cad/viewgen/PlacementScan.h"
#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"
#include "support/installation/WorkingFolder.h"

#include <memory>

#include <sstream>

namespace
{

// Runs each scan with a usable view of 10000 by 8000 from inside the test's installation folder,
// and reads the resulting view file back as lists of names.
class PlacementScanTest : public CadTest
{
protected:
    void SetUp() override
    {
        CadTest::SetUp();
        kyv::cad::set_usable_view_size_to(10000, 8000);
        // The engine works in its installation folder.
        working_ = std::make_unique<kyv::testing::WorkingFolder>(Installed(""));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the working folder is left before the base fixture
        // takes down the installation it points into.
        working_.reset();
        CadTest::TearDown();
    }
    // Held by pointer because it can only be made once the base SetUp has run, and must go before
    // the base TearDown.
    std::unique_ptr<kyv::testing::WorkingFolder> working_;
    // The names of the R rows of each view, in file order.
    std::vector<std::vector<std::string>> Views()
    {
        std::vector<std::vector<std::string>> views;
        std::istringstream in(ReadInstalled("cad/board.vew"));
        for (std::string line; std::getline(in, line);)
        {
            // A V: line opens a view and the R: lines after it belong to that view. An R: line
            // before the first V: is passed over, since there is no list to add it to.
            if (line.rfind("V:", 0) == 0)
                views.emplace_back();
            else if (line.rfind("R:", 0) == 0 && !views.empty())
            {
                char name[64] = {};
                int v[9] = {};
                // Nine numbers stand before the name. The limit of 63 leaves room for the closing
                // zero in the 64 characters.
                std::sscanf(line.c_str(), "R: %d %d %d %d %d %d %d %d %d %63s", &v[0], &v[1], &v[2],
                            &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], name);
                views.back().push_back(name);
            }
        }
        return views;
    }
};

TEST_F(PlacementScanTest, DevicesNearTogetherShareAViewCentredOnTheirExtent)
{
    Add("r1", 1000, 1000);
    Add("r2", 2000, 1000);
    ASSERT_EQ(scan_devs("board.plx"), 1);
    EXPECT_EQ(Views(), (std::vector<std::vector<std::string>>{{"r1", "r2"}}));
    // The view's centre is the middle of the two devices: (1000 + 2000) / 2 = 1500 in x.
    EXPECT_NE(ReadInstalled("cad/board.vew").find("V:   1500   1000\n"), std::string::npos);
}

// The device without a panel prefix comes first, then each panel with its paste before its part.
// r1 and pa1 of a panel are only 500 apart and would fit one view, yet paste and parts are kept
// separate. The device of 30000 by 30000 exceeds the view, so it is logged and counted but put in
// no view.
TEST_F(PlacementScanTest, EveryPlaceableDeviceOnceWithPasteFirstInEachPanel)
{
    thePlacementTable.LocFidBlox = 2;
    Add("1:r1", 1000, 1000);
    Add("1:pa1", 1500, 1000, "pa_1000x500f1");
    Add("2:r1", 50000, 1000);
    Add("2:pa1", 50500, 1000, "pa_1000x500f1");
    Add("u9", 90000, 1000);
    Add("huge", 20000, 40000, "r0603", 0, 30000, 30000);
    ASSERT_EQ(scan_devs("board.plx"), 5);
    const std::vector<std::vector<std::string>> views = Views();
    const std::vector<std::vector<std::string>> expected{
        {"u9"}, {"1:pa1"}, {"1:r1"}, {"2:pa1"}, {"2:r1"}};
    EXPECT_EQ(views, expected);
    EXPECT_NE(ReadInstalled("log/lost_plx.log").find("Device huge       r0603        unplaceable"),
              std::string::npos);
    EXPECT_EQ(kyv::cad::last_scan_counts().tooLarge, 1);
}

TEST_F(PlacementScanTest, FiducialAreaPiecesAreGroupedWithTheirTwoNearest)
{
    Add("u1_f1", 1000, 1000, "r0603", 0, 1000, 500, "u1");
    Add("u1_n1", 2000, 1000, "r0603", 0, 1000, 500, "u1");
    Add("u1_n2", 3000, 1000, "r0603", 0, 1000, 500, "u1");
    Add("u1_n3", 3500, 1000, "r0603", 0, 1000, 500, "u1");
    Add("r7_f1", 30000, 1000, "r0603", 0, 1000, 500, "r7");
    // One group is added to the five devices, for u1; r7_f1 has no pieces beside it and gets none.
    EXPECT_EQ(group_fiducial_parts(5), 6);
    const dev& group = Device(5);
    EXPECT_EQ(group.name, "u1_f1");
    EXPECT_TRUE(group.type.empty());
    // The group spans u1_f1 and its two nearest, n1 and n2, from 1000 to 3000. Had n3 at 3500 been
    // taken in, the centre would be 2250.
    EXPECT_EQ(group.x, 2000);
    // The distance between the outer centres, one full device width for the two half widths at the
    // ends, and 40 more.
    EXPECT_EQ(group.dx, 2000 + 1000 + 40);
}

TEST_F(PlacementScanTest, PlacementNamesThatMakeNothing)
{
    // Names with a path in them, an empty name and one of 35 characters are refused.
    for (const char* name : {"../board", "a/b", "", "averyveryveryveryverylongboardname1"})
        EXPECT_EQ(make_vew_from_plx(name, 0, 0), -1) << name;
    WriteInstalled("cad/x.plx", "d 1000 1000 r1 r0603 0 PN mca-1 r1 SH1\n");
    // This file exists and has a device line, but no P or f lines. The call still gives -1 and
    // leaves no view file behind.
    EXPECT_EQ(make_vew_from_plx("x", 0, 0), -1);
    EXPECT_FALSE(std::filesystem::exists(Installed("cad/x.vew")));
}

} // namespace
