// The board object's panels, views and verdicts through the engine object:
// the known-bad marks a client sets (only a true skip marks one), the
// panels' results text both ways, the views per inspection (a value below
// 1 keeps the old one), the forced verdicts, the barcode cut at 255
// characters and the last report's path.

#include "support/engine/InProcessEngine.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/ViewsTable.h"
#include "engine/results/events/EventActionServices.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

namespace
{

using kyv::com::Bstr;

constexpr VARIANT_BOOL kTrue = -1;

class BoardPanelsAndVerdicts : public ::testing::Test
{
protected:
    BoardPanelsAndVerdicts()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        scan_context().panels.knownBad.fill(0);
        set_min_and_max_panels(1, 2);
    }
    ~BoardPanelsAndVerdicts() override
    {
        scan_context().panels.knownBad.fill(0);
        set_min_and_max_panels(0, 0);
    }

    bool Skipped(int panel)
    {
        VARIANT_BOOL skipped = 0;
        EXPECT_EQ(object_.IsPanelSkipped(panel, &skipped), S_OK);
        return skipped != 0;
    }
    std::string PanelResults()
    {
        Bstr text;
        EXPECT_EQ(object_.GetPanelResults(&text), S_OK);
        return text.str();
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

TEST_F(BoardPanelsAndVerdicts, OnlyATrueSkipMarksAPanelAndTheResultsTextFollows)
{
    ASSERT_EQ(object_.SkipPanel(2, kTrue), S_OK);
    EXPECT_TRUE(Skipped(2));
    EXPECT_EQ(PanelResults(), "-X");
    ASSERT_EQ(object_.SkipPanel(2, 1), S_OK);
    EXPECT_FALSE(Skipped(2)) << "1 is not true on the bus: it clears the mark";
    EXPECT_EQ(PanelResults(), "--");

    // Every panel a client may name is kept, up to 999.
    for (int panel : {0, 128, 129, 999})
    {
        ASSERT_EQ(object_.SkipPanel(panel, kTrue), S_OK);
        EXPECT_TRUE(Skipped(panel)) << panel;
        ASSERT_EQ(object_.SkipPanel(panel, 0), S_OK);
        EXPECT_FALSE(Skipped(panel)) << panel;
    }

    // Out of range: ignored and never skipped.
    for (int panel : {-1, 1000, 5000})
    {
        ASSERT_EQ(object_.SkipPanel(panel, kTrue), S_OK);
        EXPECT_FALSE(Skipped(panel)) << panel;
    }

    // The setter: "X" bad, any other character good, the rest past the
    // range ignored.
    ASSERT_EQ(object_.SetPanelResults(Bstr("X?XXXX")), S_OK);
    EXPECT_EQ(PanelResults(), "X-");
    EXPECT_TRUE(Skipped(1));
    EXPECT_FALSE(Skipped(3));
    ASSERT_EQ(object_.SetPanelResults(Bstr("-X")), S_OK);
    EXPECT_EQ(PanelResults(), "-X");

    // Panels are read in any state, set only while the machine is ready.
    TheControl()->SystemState().SetState(kStateMachineInUse, 0);
    EXPECT_EQ(PanelResults(), "-X");
    object_.SkipPanel(1, kTrue);
    EXPECT_FALSE(Skipped(1));
}

TEST_F(BoardPanelsAndVerdicts, ViewsPerInspectionBelowOneKeepsTheCurrentValue)
{
    std::int32_t views = 0;
    ASSERT_EQ(object_.GetSetViewsPerInspection(&views, 0), S_OK);
    const int current = get_maximum_views();
    EXPECT_EQ(views, current);
    views = 0;
    ASSERT_EQ(object_.GetSetViewsPerInspection(&views, kTrue), S_OK);
    EXPECT_EQ(views, current);
    EXPECT_EQ(get_maximum_views(), current);
    views = 40;
    ASSERT_EQ(object_.GetSetViewsPerInspection(&views, kTrue), S_OK);
    EXPECT_EQ(get_maximum_views(), 40);
    EXPECT_EQ(views, 40);
    views = current;
    object_.GetSetViewsPerInspection(&views, kTrue);
}

TEST_F(BoardPanelsAndVerdicts, ForcedVerdictsBarcodeAndReportPath)
{
    auto marker = []
    {
        return older_results_module().With(
            [](ResultsModuleState& s) {
                return std::make_tuple(s.counters.boardLogMarker, s.verdict.badItems,
                                       s.verdict.forcePass);
            });
    };
    ASSERT_EQ(object_.ForceBoardFailure(), S_OK);
    EXPECT_EQ(marker(), std::make_tuple(0, 1, false));
    ASSERT_EQ(object_.ForceBoardPass(), S_OK);
    EXPECT_EQ(marker(), std::make_tuple(1, 0, true));

    ASSERT_EQ(object_.OverWriteBarcode(Bstr(std::string(300, 'b'))), S_OK);
    EXPECT_EQ(get_current_barcode(), std::string(255, 'b'));
    ASSERT_EQ(object_.OverWriteBarcode(Bstr("PCB-7")), S_OK);
    EXPECT_EQ(get_current_barcode(), "PCB-7");

    Bstr path;
    ASSERT_EQ(object_.GetLastRepFilePath(&path), S_OK);
    EXPECT_EQ(path.str(), get_zqx_rep_file_path());
    EXPECT_NE(path.str().find(".rep"), std::string::npos);
}

TEST_F(BoardPanelsAndVerdicts, EventActionsReadTheBoardNameAndPanelResultsFromTheObject)
{
    char saved[sizeof view_file_name] = {};
    std::memcpy(saved, view_file_name, sizeof saved);
    set_view_file_name("demo.vew");
    ASSERT_EQ(object_.SkipPanel(2, kTrue), S_OK);
    EngineEventActionServices services;
    EXPECT_EQ(services.Special("BoardName"), "demo");
    EXPECT_EQ(services.Special("PanelResults"), "-X");
    std::memcpy(view_file_name, saved, sizeof saved);
}

} // namespace
