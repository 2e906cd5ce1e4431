// The engineering window's tool dispatch: every tool id of the toolbar
// fired on the fake engine, against the engine calls and windows each
// command makes; the ids of windows still to come disabled and traced.

#include "EngineerFixture.h"

#include "gui/engineer/commands/EngineerMenus.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceSwitch.h"

#include <map>
#include <set>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;
using guitest::OutBool;

namespace
{

using Calls = std::vector<std::string>;

// Each test gets a window with a known pressed point and with a clicked and a selected location
// that differ, so a wrong argument shows in the recorded engine calls. Tools are fired through the
// toolbar itself, so the route from the click to the engine call is under test.
class ToolDispatch : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // TraceLines reads the engine's general log, where the lines about tools that are not
        // available are expected, so tracing has to be on before a tool is fired.
        traceEnabled = true;
        window->mouseDownX = 12;
        window->mouseDownY = 34;
        // The clicked location is r1 and the selected one c1, which tells the commands apart:
        // ID_Skip sends r1 and ID_DepositHistory sends c1.
        window->clickedLocation = QStringLiteral("r1");
        window->selectedLocation = QStringLiteral("c1");
        selectedComponentName = QStringLiteral("c1");
    }

    // A click as the toolbar raises it, whatever the tool's state.
    void Fire(const QString& id)
    {
        ToolRef tool = window->SSActiveToolBars1->Tools(id);
        // A fatal assertion in a helper returns from the helper only, so after an unknown id the
        // calling test goes on with the failure recorded.
        ASSERT_TRUE(tool.Exists()) << id.toStdString();
        // Writing back the state just read raises the click without itself checking or unchecking
        // the tool, so this relies on SetState raising a click even when the value stays the same.
        tool.SetState(tool.State());
    }
    void Fire(const char* id) { Fire(QString::fromLatin1(id)); }

    QStringList TraceLines() const
    {
        // Takes the text of the general log calls still recorded, in call order; after a
        // ClearCalls these are the lines of the tools fired since then.
        QStringList lines;
        for (const auto& call : engine.CallsOf("IOptions::GeneralLog"))
            lines << QString::fromStdString(call.Input("UserString")->GetBstr().str());
        return lines;
    }

    void AddListRow(const QString& text)
    {
        // The key comes from the row count before the addition, so successive calls give Row0,
        // Row1 and so on, unique as long as no row is removed in between. The new row becomes the
        // selection, which the file commands work on.
        ListModel& rows = window->theListView->ListItems();
        ListItem& row = rows.Add(QStringLiteral("Row%1").arg(rows.Count()), text);
        window->theListView->SetSelectedItem(&row);
    }
};

// What each command asks of the engine, with nothing selected in the file
// list and the engine answering every call with its defaults.
const std::map<std::string, Calls>& ExpectedCalls()
{
    // Built once at the first call and shared afterwards. A row lists the calls in the order they
    // must arrive, since the vectors are compared element by element, and a tool without a row is
    // expected to ask nothing.
    static const std::map<std::string, Calls> expected = {
        // Side panel.
        {"ID_SelectImgDir", {}}, // the folder dialog is cancelled
        {"ID_SavedGoodImages", {"IStage::EnableXYTable", "IInspect::SetImageDirectory"}},
        {"ID_SavedImages", {"IStage::EnableXYTable"}},
        {"ID_Boards",
         {"IStage::EnableXYTable", "IBoard::GetBoardTemplate", "IDisplay::Snap",
          "IDisplay::CADVerification2D"}},
        {"ID_BoardTree",
         {"IStage::EnableXYTable", "IDisplay::Snap", "IDisplay::CADVerification2D"}},
        {"ID_PlacementErrors",
         {"IStage::EnableXYTable", "IDisplay::Snap", "IDisplay::CADVerification2D"}},
        {"ID_KT-4Guide",
         {"IStage::EnableXYTable", "IDisplay::Snap", "IDisplay::CADVerification2D"}},
        // Main display.
        {"ID_CameraView", {"IDisplay::Snap", "IDisplay::CADVerification2D"}},
        {"ID_ResultsView", {"IDisplay::DrawInspectionResults"}},
        {"ID_Charts", {"IDisplay::DrawInspectionResults"}},
        {"ID_BoardGraphic", {"IDisplay::DrawBoardLayout"}},
        {"ID_ErrorImages1", {"IDisplay::DrawErrorImages"}},
        {"ID_EntireFrame",
         {"IDisplay::DisplayAllOfFrame", "IDisplay::Snap", "IDisplay::CADVerification2D"}},
        {"ID_SkewHistory", {"IDisplay::DrawStencilSkew"}},
        {"ID_WindChart", {"IDisplay::DrawWindChart"}},
        {"ID_InspectLocation2D", {"IView::GotoViewOfDeposits", "IDisplay::CADVerification2D"}},
        {"ID_InspectLocation",
         {"IDisplay::Zoom", "IDatabase::JogToComponent", "IDatabase::GetCurrentData",
          "IDatabase::GetComponentResults"}},
        {"ID_PickAreaToVerify", {"IDisplay::DrawBoardLayout"}},
        {"ID_2DCadVerification", {"IDisplay::CADVerification2D"}},
        {"ID_LocationOnBoard", {"IDisplay::DrawInspectionResults"}},
        {"ID_x1", {"IDisplay::Zoom"}},
        {"ID_x2", {"IDisplay::Zoom"}},
        {"ID_x4", {"IDisplay::Zoom"}},
        {"ID_Zoomx1", {"IDisplay::ZoomAtPoint"}},
        {"ID_Zoomx2", {"IDisplay::ZoomAtPoint"}},
        {"ID_Zoomx4", {"IDisplay::ZoomAtPoint"}},
        {"ID_SaveViewImage", {"IImages::SaveView"}},
        // Board programs and saved images.
        {"ID_InspectBoard1AsGood", {"IInspect::StartInspectAllBoard1AsGood"}},
        {"ID_InspectBoard2AsBad", {"IInspect::StartInspectAllBoard2AsBad"}},
        {"ID_InspectErrorImages", {"IInspect::GetImageDirectory", "IInspect::InspectImages"}},
        {"ID_InspectGoodImages", {"IInspect::GetImageDirectory", "IInspect::InspectImages"}},
        // A location on the display.
        {"ID_Skip", {"IActionOnFailure::DeleteCurrentPermanently"}},
        {"ID_Delete", {"ICad::IsOLineCad"}}, // then the question, not answered
        {"ID_DepositHistory", {"IDisplay::DrawCompHistory"}},
        {"ID_PartHistory",
         {"IDatabase::GetPartNumberAssociatedWithLocation", "IDisplay::DrawPartNumHistory"}},
        {"ID_InspectAllRowsForLargeSOIC", {"IDatabase::InpectAllRowsForLargeSoic"}},
        {"ID_InsertRefdes",
         {"IDatabase::GetPartNumbers", "ICad::MarkInsertLocation", "IDatabase::GetLocations",
          "IDatabase::GetShapes"}},
        {"ID_Rendering",
         {"IDisplay::Zoom", "IDatabase::JogToComponent", "IDatabase::GetCurrentData",
          "IDatabase::GetComponentResults"}},
        {"ID_DeviceTypeOptions", {"IBoard::GetBoardTemplate", "IDatabase::GetCurrentDatabaseName"}},
        // Training and device types.
        {"ID_TrainCompManual", {"IDatabase::GetTypeAssociatedWithLocation"}},
        {"ID_ProgramByTypeRef",
         {"IDatabase::GetTypeAssociatedWithLocation", "IDatabase::GetCurrentData",
          "IDatabase::GetComponentResults"}},
        // Fiducials.
        {"ID_AutoCheck", {"IFiducial::GetFiducialAtPoint"}},
        {"ID_GotoFiducial1", {"IFiducial::GotoFiducial"}},
        {"ID_GotoFiducial2", {"IFiducial::GotoFiducial"}},
        {"ID_GotoFiducial3", {"IFiducial::GotoFiducial"}},
        {"ID_SetFiducial1Board1",
         {"IFiducial::SetFiducialAtPoint", "ICalibration::SetLinePosition"}},
        {"ID_SetFiducial1Board2", {"ICalibration::SetLinePosition"}},
        {"ID_GotoFiducial1Board1", {"ICalibration::TestLinePositions"}},
        {"ID_GotoFiducial1Board2", {"ICalibration::TestLinePositions"}},
    };
    return expected;
}

// The entries the display's own commands answer (tested with the display).
const std::set<QString> kDisplayCommands = {
    QStringLiteral("ID_SetFiducial1"),     QStringLiteral("ID_SetFiducial2"),
    QStringLiteral("ID_SetFiducial3"),     QStringLiteral("ID_EnterSoicMode"),
    QStringLiteral("ID_SetTopLeftCorner"), QStringLiteral("ID_CancelSOICMode")};

// Walks the toolbar's own id list rather than the table, so a tool added without a row fails as
// soon as its command makes an engine call.
TEST_F(ToolDispatch, EveryToolAsksTheEngineWhatItsCommandNeeds)
{
    const QStringList pending = PendingToolIds();
    for (const QString& id : EngineerToolIds())
    {
        SCOPED_TRACE(id.toStdString());
        if (kDisplayCommands.count(id) != 0)
            continue;
        engine.ClearCalls();
        services.dialogs.Clear();
        displayViewMode = 0; // leaving the entire frame would reset the zoom first
        Fire(id);
        const auto found = ExpectedCalls().find(id.toStdString());
        const Calls expected = found == ExpectedCalls().end() ? Calls{} : found->second;
        // The general log calls that TraceLines reads are in no row, yet the tools still to come
        // do log, so EngineCalls has to leave them out.
        EXPECT_EQ(EngineCalls(), expected);
        // A disabled tool can still be fired here because Fire goes through SetState; its command
        // must then leave a trace line that names the id.
        if (pending.contains(id))
        {
            EXPECT_FALSE(window->SSActiveToolBars1->Tools(id).Enabled());
            EXPECT_TRUE(TraceLines().join(u'\n').contains(id + QStringLiteral(" is not available")))
                << TraceLines().join(u'\n').toStdString();
        }
    }
    // Every row of the tables names a tool the toolbar holds.
    const QStringList ids = EngineerToolIds();
    // The loop above starts from the toolbar's ids, so a row with a misspelt id would go unnoticed
    // there; this second pass catches it.
    for (const auto& [id, calls] : ExpectedCalls())
        EXPECT_TRUE(ids.contains(QString::fromStdString(id))) << id;
}

// The calls are not cleared between the clicks, so a later command's call is found by its index
// among the calls of the same name.
TEST_F(ToolDispatch, TheCommandsPassThePressedPointAndTheChosenLocations)
{
    Fire("ID_SetFiducial1Board1");
    const auto fiducial = engine.CallsOf("IFiducial::SetFiducialAtPoint").at(0);
    EXPECT_EQ(fiducial.Input("fiducialNumber")->GetI4(), 1);
    EXPECT_EQ(fiducial.Input("x")->GetI4(), 12);
    EXPECT_EQ(fiducial.Input("y")->GetI4(), 34);
    Fire("ID_Zoomx4");
    const auto zoom = engine.CallsOf("IDisplay::ZoomAtPoint").at(0);
    EXPECT_EQ(zoom.Input("x")->GetI4(), 12);
    EXPECT_EQ(zoom.Input("factor")->GetI4(), kyvTimesFour);
    // This first line position belongs to ID_SetFiducial1Board1, which sets the fiducial and then
    // the line; the ID_Zoomx4 click in between adds none.
    EXPECT_EQ(engine.CallsOf("ICalibration::SetLinePosition").at(0).Input("line")->GetI4(), 1);
    Fire("ID_SetFiducial1Board2");
    const auto line = engine.CallsOf("ICalibration::SetLinePosition").at(1);
    EXPECT_EQ(line.Input("line")->GetI4(), 2);
    EXPECT_EQ(line.Input("nY")->GetI4(), 34);
    Fire("ID_Skip");
    EXPECT_EQ(engine.CallsOf("IActionOnFailure::DeleteCurrentPermanently")
                  .at(0)
                  .Input("RefDesName")
                  ->GetBstr()
                  .str(),
              "r1");
    Fire("ID_DepositHistory");
    const auto history = engine.CallsOf("IDisplay::DrawCompHistory").at(0);
    EXPECT_EQ(history.Input("RefDes")->GetBstr().str(), "c1");
    EXPECT_EQ(history.Input("GraphType")->GetBstr().str(), "Volume");
}

TEST_F(ToolDispatch, AClickWhileIgnoredOrOfAnUnknownIdChangesNothing)
{
    // Both tools have engine calls in the table, so their silence comes from the flag and not from
    // having nothing to do.
    window->ignoreToolClick = true;
    Fire("ID_SkewHistory");
    Fire("ID_SetFiducial1Board2");
    EXPECT_TRUE(EngineCalls().empty());
    window->ignoreToolClick = false;
    // The menus, the separator and the tools of no command.
    for (const char* id : {"ID_Window", "ID_MenuBreak", "ID_FalseFail", "ID_Rename",
                           "ID_TrainCompAuto", "ID_UsesMVC"})
        Fire(id);
    EXPECT_TRUE(EngineCalls().empty());
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    // Ids are compared with case.
    EXPECT_EQ(FindToolCommand(QStringLiteral("id_skewhistory")), nullptr);
}

// No row is added or selected first, so each command has to stop before the engine and without a
// message box. Nothing is cleared between the ids, so a call made by one would fail the later ones
// too.
TEST_F(ToolDispatch, TheProgramAndImageCommandsDoNothingWithoutASelectedRow)
{
    for (const char* id : {"ID_Inspect", "ID_RotateCAD90", "ID_RotateCAD180", "ID_31/2Floppy(A)",
                           "ID_InspectOriginal", "ID_InspectModified", "ID_EditImageAlgorithm"})
    {
        SCOPED_TRACE(id);
        Fire(id);
        EXPECT_TRUE(EngineCalls().empty());
        EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    }
}

TEST_F(ToolDispatch, ARowThatIsNoPlainFileNameNeverReachesTheEngine)
{
    // The folder and a successful inspection are answered from the start, so a refused name is
    // stopped by the name check and not by a missing reply. The replies must outlast ClearCalls,
    // because the accepted name at the end depends on them.
    engine.Returns("IInspect::GetImageDirectory", {Out("sImageDir", "c:\\img\\Good")});
    engine.Returns("IInspect::InspectImage", {OutBool("bSuccess", true)});
    for (const char* name : {"..\\A1", "../A1", "a/b", "..", ""})
    {
        SCOPED_TRACE(name);
        AddListRow(QString::fromLatin1(name));
        engine.ClearCalls();
        for (const char* id :
             {"ID_Inspect", "ID_RotateCAD90", "ID_31/2Floppy(A)", "ID_InspectOriginal"})
            Fire(id);
        EXPECT_TRUE(EngineCalls().empty());
        // An accepted inspection raises this flag, as the last check shows, so the refusal has to
        // come before that step.
        EXPECT_FALSE(window->ignoreListClick);
    }
    // A name with blanks is a plain name: its image is inspected.
    AddListRow(QStringLiteral("B 2.pgm"));
    engine.ClearCalls();
    Fire("ID_InspectOriginal");
    const auto inspected = engine.CallsOf("IInspect::InspectImage");
    ASSERT_EQ(inspected.size(), 1u);
    // The engine gets the full path, the returned folder joined to the row's text with one
    // backslash: c:\img\Good and B 2.pgm give c:\img\Good\B 2.pgm.
    EXPECT_EQ(inspected[0].Input("sFilename")->GetBstr().str(), "c:\\img\\Good\\B 2.pgm");
    EXPECT_FALSE(inspected[0].Input("fModified")->GetBool());
    EXPECT_TRUE(window->ignoreListClick);
}

TEST_F(ToolDispatch, AutomaticBridgingReloadsAndCommitsOnlyOnYes)
{
    AnswerBox("No");
    Fire("ID_AutoBridge");
    EXPECT_TRUE(EngineCalls().empty());
    AnswerBox("Yes");
    Fire("ID_AutoBridge");
    // The list equals these two calls exactly, so the reload comes before the commit and the
    // refused first round added nothing.
    EXPECT_EQ(EngineCalls(), (Calls{"IBoard::ReloadBoard", "IDatabase::CommitChangesToDatabase"}));
    EXPECT_TRUE(engine.CallsOf("IBoard::ReloadBoard").at(0).Input("AutoBridging")->GetBool());
}

TEST_F(ToolDispatch, SavedImagesListTheMachinesFolderOrOfflineTheErrorFolder)
{
    window->scansFolder = QStringLiteral("c:\\scans");
    Fire("ID_SavedImages");
    EXPECT_EQ(engine.CountOf("IInspect::SetImageDirectory"), 0);
    EXPECT_EQ(engineerPanelContent, 1);
    engineOffline = true;
    Fire("ID_SavedImages");
    // The online click set no folder, so index 0 is the offline click, which sends the scans
    // folder with \Error appended.
    EXPECT_EQ(
        engine.CallsOf("IInspect::SetImageDirectory").at(0).Input("sImageDir")->GetBstr().str(),
        "c:\\scans\\Error");
    EXPECT_EQ(window->sidePanelView, 2);
}

TEST_F(ToolDispatch, ChoosingAnImageFolderListsItsGoodImagesAndCancellingChangesNothing)
{
    window->scansFolder = QStringLiteral("c:\\scans");
    // The reply of the folder dialog is queued before the click: first a cancel, then a chosen
    // folder followed by OK.
    services.folders.PressCancel();
    Fire("ID_SelectImgDir");
    EXPECT_EQ(window->scansFolder, QStringLiteral("c:\\scans"));
    services.folders.Select(QStringLiteral("c:\\other"), QStringLiteral("other"));
    services.folders.PressOk();
    Fire("ID_SelectImgDir");
    EXPECT_EQ(window->scansFolder, QStringLiteral("c:\\other"));
    // Finding the new folder at index 0 also shows that the cancelled dialog set none. Good is
    // appended to c:\other.
    EXPECT_EQ(
        engine.CallsOf("IInspect::SetImageDirectory").at(0).Input("sImageDir")->GetBstr().str(),
        "c:\\other\\Good");
    EXPECT_EQ(services.folders.ShownDialogs().at(0).request.startFolder,
              QStringLiteral("c:\\scans"));
}

TEST_F(ToolDispatch, TheDepositMoverLocksTheWindowAndShowsItsInstructions)
{
    Fire("ID_PartMover");
    EXPECT_TRUE(partMoverActive);
    EXPECT_FALSE(window->cmdInspect->isEnabled());
    EXPECT_FALSE(window->theTreeView->isEnabled());
    EXPECT_NE(FormRegistry::Find(QStringLiteral("frmMessage")), nullptr);
}

TEST_F(ToolDispatch, PlaceholdersSayTheFeatureIsNotAvailable)
{
    for (const char* id : {"ID_EditBarcodeRegion", "ID_InsertBarcodeRegion", "ID_InsertFiducial"})
    {
        SCOPED_TRACE(id);
        // Boxes add up across the ids, so without this the second id would find two boxes instead
        // of one.
        services.dialogs.Clear();
        Fire(id);
        ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
                  QStringLiteral("Feature not available yet"));
        EXPECT_EQ(services.dialogs.ShownBoxes()[0].buttons, 64);
    }
}

TEST_F(ToolDispatch, TheMenusHoldTheirEntriesInOrderWithTheToolsOfNoMenuPlaced)
{
    // Joins a menu's entries with blanks and writes a separator as a bar, so an entry A, a
    // separator and an entry B read "A | B" and one string compares both content and order.
    const auto ids = [this](const char* menu)
    {
        QStringList entries;
        for (const MenuEntry& entry :
             window->SSActiveToolBars1->MenuEntries(QString::fromLatin1(menu)))
            entries << (entry.separator ? QStringLiteral("|") : entry.id);
        return entries.join(u' ');
    };
    EXPECT_EQ(ids("ID_Window"), QStringLiteral("ID_CameraView ID_ResultsView ID_Charts "
                                               "ID_BoardGraphic ID_ErrorImages1 ID_EntireFrame "
                                               "ID_TextEditor ID_WindChart ID_WindChartAnim "
                                               "ID_SkewHistory | ID_DeveloperTools "
                                               "ID_ColourTools ID_InsertRefDesBox"));
    EXPECT_EQ(ids("ID_Testthispointas.."),
              QStringLiteral("ID_SetFiducial1 ID_SetFiducial2 ID_SetFiducial3 | ID_AutoCheck"));
    EXPECT_EQ(ids("ID_Zoom"), QStringLiteral("ID_Zoomx1 ID_Zoomx2 ID_Zoomx4"));
    // The blank after the id keeps ID_Zoomx1 and its like from matching; it also means that
    // another entry has to follow ID_Zoom in this menu.
    EXPECT_TRUE(ids("ID_ViewConfig").contains(QStringLiteral("ID_Zoom ")));
    EXPECT_TRUE(ids("ID_OnBareBoard").contains(QStringLiteral("ID_Zoom ")));
    EXPECT_TRUE(ids("ID_View").endsWith(QStringLiteral("ID_KT-4Guide")));
    EXPECT_TRUE(ids("ID_Board").contains(QStringLiteral("ID_CrawlTest")));
    EXPECT_TRUE(ids("ID_DeviceType").endsWith(QStringLiteral("ID_DeviceTypeOptions")));
    // The options marked at start; one per group.
    for (const char* id : {"ID_Boards", "ID_Name", "ID_ReportView"})
        EXPECT_EQ(window->SSActiveToolBars1->Tools(QString::fromLatin1(id)).State(), 1) << id;
    // The caption is found by the path of names down to the entry, and it differs from the id:
    // ID_Testthispointas.. reads "Set this point as..".
    EXPECT_EQ(
        window->SSActiveToolBars1->Text({QStringLiteral("Board"), QStringLiteral("ID_OnBareBoard"),
                                         QStringLiteral("ID_Testthispointas..")}),
        QStringLiteral("Set this point as.."));
}

} // namespace
