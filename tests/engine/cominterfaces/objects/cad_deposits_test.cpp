// The CAD object's deposits: where copies go on multi-board and O-line
// panels, the fields a placement line takes, and nothing written without an
// initialised inspection unit.

#include "CadFiles.h"
#include "support/engine/InProcessEngine.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/cad/DepositCopies.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using kyv::com::Bstr;
using kyv::cominterfaces::Deposit;
using kyv::cominterfaces::PlanDeposits;

// Panel "1" of two boards, 10000 microns apart; each board holds a and b.
class TwoBoardPanel
{
public:
    TwoBoardPanel()
    {
        Panel& panel = board.Panels.emplace_back("1", 0, 0);
        for (int k : {0, 1})
            for (const char* name : {"a", "b"})
            {
                Location& location = board.Locations.emplace_back();
                location.name = std::to_string(k) + ":" + name;
                location.XPosition = 1000 + k * 10000 + (name[0] == 'b' ? 3000 : 0);
                location.YPosition = 500;
                location.SetContainingPanel(&panel);
            }
        // The panel's first location is the second board's.
        panel.Elements = {&board.Locations[2], &board.Locations[0]};
    }
    BoardInfo board;
};

} // namespace

TEST(DepositCopies, MultiBoardPanelsOLinesAndPlainBoards)
{
    TwoBoardPanel panel;
    // One copy, under the lowest board that holds the first location's name.
    auto plan = PlanDeposits(panel.board, "c1", 2000, 500, false);
    EXPECT_EQ(plan.deposits, (std::vector<Deposit>{{"0:c1", 2000, 500}}));
    // Every board: shifted as the board is.
    plan = PlanDeposits(panel.board, "c1", 2000, 500, true);
    EXPECT_EQ(plan.deposits, (std::vector<Deposit>{{"0:c1", 2000, 500}, {"1:c1", 12000, 500}}));
    EXPECT_FALSE(plan.outsideFirstPanel);
    // A point on the second board would put its copy outside the panel.
    plan = PlanDeposits(panel.board, "c1", 12000, 500, true);
    EXPECT_TRUE(plan.outsideFirstPanel);
    EXPECT_TRUE(plan.deposits.empty());

    // O-line panels: relative to the current panel.
    BoardInfo oLine;
    oLine.PanelsFromOffsetLines = true;
    oLine.Panels.emplace_back("1", 0, 0);
    oLine.Panels.emplace_back("2", 50000, 100);
    oLine.CurrentPanelName = "2";
    plan = PlanDeposits(oLine, "c1", 52000, 600, true);
    EXPECT_EQ(plan.deposits, (std::vector<Deposit>{{"c1", 2000, 500}}));

    BoardInfo plain;
    plain.Panels.emplace_back("1", 0, 0);
    plan = PlanDeposits(plain, "c1", 7, 8, true);
    EXPECT_EQ(plan.deposits, (std::vector<Deposit>{{"c1", 7, 8}}));

    for (const char* bad : {"a b", "a\tb", "a\nb", " "})
        EXPECT_FALSE(kyv::cominterfaces::IsPlacementField(bad)) << bad;
    EXPECT_TRUE(kyv::cominterfaces::IsPlacementField("1:c9_x"));
}

class CadDeposits : public ::testing::Test
{
protected:
    CadDeposits()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        std::memcpy(savedView_, view_file_name, sizeof savedView_);
    }
    ~CadDeposits() override { std::memcpy(view_file_name, savedView_, sizeof savedView_); }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();

private:
    char savedView_[sizeof view_file_name] = {};
};

// The whole insert and delete run on the virtual machine, whose engine has
// an initialised unit; without one they write nothing.
TEST_F(CadDeposits, WithoutAnInitialisedUnitNothingIsWritten)
{
    ASSERT_EQ(theInitialisedInspectionUnit(), nullptr);
    ASSERT_EQ(alloc_plx_buffers(), 0);
    cad_files::Write("ins.plx", cad_files::kTwoDeposits);
    ASSERT_EQ(make_vew_from_plx("ins", 0, 0), 0);
    ASSERT_EQ(object_.SetBoardTemplateSynch(Bstr("ins")), S_OK);
    const std::string before = cad_files::Read("ins.plx");
    ASSERT_EQ(object_.InsertRefDes(XS / 2, YS / 2, 90, Bstr("c9"), Bstr("pa_300x200f1"),
                                   Bstr("PN9"), Bstr("F1"), Bstr("SH9"), 0, 0),
              S_OK);
    ASSERT_EQ(object_.DeleteComponent(Bstr("r1"), -1), S_OK);
    EXPECT_EQ(cad_files::Read("ins.plx"), before);
}
