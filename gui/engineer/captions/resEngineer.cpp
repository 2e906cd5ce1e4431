/*
 * Writes the engineering window's texts and pictures from constant tables that pair a place in the
 * window with string or picture ids. Resources_frmEngineer walks these tables in a fixed order,
 * starting with the font and ending with the data panel, and hands each row to a step that is
 * skipped by itself when it fails. ChangeFormLanguage repeats the same run on a window that is
 * already loaded, so the steps have to give the same result when run twice; the program list is
 * emptied first for this reason. GetBoardReadyForInspection stands apart from the tables and puts
 * one question to the engine.
 */
#include "gui/engineer/captions/resEngineer.h"

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/dialogs/lists/ListViewMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/links/LaterWindows.h"

#include <array>

namespace gui::resEngineer
{

namespace
{

// One text of the toolbar control at a place: the band, then one tool id
// per level. The text is string `id`, or `id` and `secondId` joined by one
// blank, or the fixed text.
struct ToolText
{
    // Slots a row leaves out are null, and ToolTexts skips them. The longest rows fill four of the
    // five, such as "Board", "ID_OnBareBoard", "ID_Testthispointas..", "ID_SetFiducial1". A sixth
    // level would need a larger array.
    std::array<const char*, 5> path;
    int id = 0;
    int secondId = 0;
    const char* fixed = nullptr;
};

// The band "Board" (the window's menus and the display's pop-ups), then
// "Tree" (the pop-ups of the side panel), in the order of the steps.
const ToolText kToolTexts[] = {
    {{"Board", "ID_Viewby..", "ID_Name"}, 55},
    {{"Board", "ID_Viewby..", "ID_Date"}, 141},
    {{"Board", "ID_Viewby..", "ID_Size"}, 140},
    {{"Board", "ID_Viewby..", "ID_IconView"}, 478},
    {{"Board", "ID_Viewby..", "ID_ReportView"}, 136},
    {{"Board", "ID_Window", "ID_CameraView"}, 481},
    {{"Board", "ID_Window", "ID_BoardGraphic"}, 484},
    {{"Board", "ID_Window", "ID_ResultsView"}, 486},
    {{"Board", "ID_Window", "ID_Charts"}, 1597},
    {{"Board", "ID_Window", "ID_TextEditor"}, 488},
    {{"Board", "ID_Window", "ID_EntireFrame"}, 621},
    {{"Board", "ID_Window", "ID_WindChart"}, 487},
    {{"Board", "ID_Window", "ID_SkewHistory"}, 4048},
    {{"Board", "ID_ViewConfig", "ID_x1"}, 0, 0, "- x1"},
    {{"Board", "ID_ViewConfig", "ID_x2"}, 0, 0, "- x2"},
    {{"Board", "ID_ViewConfig", "ID_x4"}, 0, 0, "- x4"},
    {{"Board", "ID_ViewConfig", "ID_SaveViewImage"}, 1150},
    {{"Board", "ID_UntrainedLoc"}, 491},
    {{"Board", "ID_UntrainedLoc", "ID_TrainLocation"}, 795},
    {{"Board", "ID_UntrainedLoc", "ID_SaveImage"}, 19},
    {{"Board", "ID_OnBareBoard", "ID_Testthispointas.."}, 499},
    {{"Board", "ID_OnBareBoard", "ID_Testthispointas..", "ID_SetFiducial1"}, 500},
    {{"Board", "ID_OnBareBoard", "ID_Testthispointas..", "ID_SetFiducial2"}, 501},
    {{"Board", "ID_OnBareBoard", "ID_Testthispointas..", "ID_SetFiducial3"}, 1151},
    {{"Board", "ID_OnBareBoard", "ID_Testthispointas..", "ID_AutoCheck"}, 502},
    {{"Board", "ID_OnBareBoard", "ID_DualLaneSetup"}, 1158},
    {{"Board", "ID_OnBareBoard", "ID_DualLaneSetup", "ID_SetFiducial1Board1"}, 1159},
    {{"Board", "ID_OnBareBoard", "ID_DualLaneSetup", "ID_SetFiducial1Board2"}, 1160},
    {{"Board", "ID_OnBareBoard", "ID_DualLaneSetup", "ID_GotoFiducial1Board1"}, 1161},
    {{"Board", "ID_OnBareBoard", "ID_DualLaneSetup", "ID_GotoFiducial1Board2"}, 1162},
    {{"Board", "ID_OnBareBoard", "ID_GotoFid"}, 575},
    {{"Board", "ID_OnBareBoard", "ID_GotoFid", "ID_GotoFiducial1"}, 500},
    {{"Board", "ID_OnBareBoard", "ID_GotoFid", "ID_GotoFiducial2"}, 501},
    {{"Board", "ID_OnBareBoard", "ID_GotoFid", "ID_GotoFiducial3"}, 1151},
    {{"Board", "ID_OnBareBoard", "ID_GotoFid", "ID_InspectBlockSkipMarks"}, 1349},
    {{"Board", "ID_OnBareBoard", "ID_InsertOnBareBoard"}, 1163},
    {{"Board", "ID_OnBareBoard", "ID_InsertOnBareBoard", "ID_InsertFiducial"}, 914},
    {{"Board", "ID_OnBareBoard", "ID_InsertOnBareBoard", "ID_InsertOCRRegion"}, 1164},
    {{"Board", "ID_OnBareBoard", "ID_InsertOnBareBoard", "ID_InsertOCVRegion"}, 1165},
    {{"Board", "ID_OnBareBoard", "ID_InsertOnBareBoard", "ID_InsertBarcodeRegion"}, 1166},
    {{"Board", "ID_OnBareBoard", "ID_InsertOnBareBoard", "ID_InsertRefdes"}, 1167},
    {{"Board", "ID_OnBareBoard", "ID_EditMenuBoard"}, 11},
    {{"Board", "ID_OnBareBoard", "ID_EditMenuBoard", "ID_EditOCRRegion"}, 1164},
    {{"Board", "ID_OnBareBoard", "ID_EditMenuBoard", "ID_EditOCVRegion"}, 1165},
    {{"Board", "ID_OnBareBoard", "ID_EditMenuBoard", "ID_EditBarcodeRegion"}, 1166},
    {{"Board", "ID_OnBareBoard", "ID_EditMenuBoard", "ID_EditFid"}, 1168},
    {{"Board", "ID_OnBareBoard", "ID_EditDeposit", "ID_Delete"}, 16},
    {{"Board", "ID_Board", "ID_Inspect"}, 421},
    {{"Board", "ID_Board", "ID_TrainMenuBoard"}, 530},
    {{"Board", "ID_Board", "ID_TrainMenuBoard", "ID_TrainMVC"}, 622},
    {{"Board", "ID_Board", "ID_BoardGraphic"}, 484},
    {{"Board", "ID_Board", "ID_LinkedFiles"}, 506},
    {{"Board", "ID_Board", "ID_ModifyProXML"}, 1917},
    {{"Board", "ID_Board", "ID_AutoBridge"}, 1921},
    {{"Board", "ID_Board", "ID_ManageDatabase"}, 1804},
    {{"Board", "ID_Board", "ID_RotateCAD"}, 507},
    {{"Board", "ID_Board", "ID_Sendto:"}, 494},
    {{"Board", "ID_Board", "ID_Sendto:", "ID_31/2Floppy(A)"}, 496},
    {{"Board", "ID_Board", "ID_TileBoard"}, 1157},
    {{"Board", "ID_View", "ID_Boards"}, 508},
    {{"Board", "ID_View", "ID_SavedImages"}, 511},
    {{"Board", "ID_View", "ID_BoardTree"}, 629},
    {{"Board", "ID_View", "ID_PlacementErrors"}, 471},
    {{"Board", "ID_File", "ID_Open"}, 493},
    {{"Board", "ID_File", "ID_Sendto:"}, 494},
    {{"Board", "ID_File", "ID_Sendto:", "ID_31/2Floppy(A)"}, 496},
    {{"Board", "ID_OnComponent", "ID_InspectLocation"}, 1628},
    {{"Board", "ID_OnComponent", "ID_InspectLocation2D"}, 1686},
    {{"Board", "ID_OnComponent", "ID_Rendering"}, 1691},
    {{"Board", "ID_OnComponent", "ID_LocationOnBoard"}, 1738},
    {{"Board", "ID_OnComponent", "ID_InspectAllRowsForLargeSOIC"}, 630},
    {{"Board", "ID_OnComponent", "ID_PartMover"}, 1170},
    {{"Board", "ID_OnComponent", "ID_InsertRefdes"}, 1934},
    {{"Board", "ID_OnComponent", "ID_TrainMenu"}, 795},
    {{"Board", "ID_OnComponent", "ID_EditMenu"}, 11},
    {{"Board", "ID_OnComponent", "ID_InsertMenu"}, 1163},
    {{"Board", "ID_OnComponent", "ID_TrainMenu", "ID_TrainCompManual"}, 301},
    {{"Board", "ID_OnComponent", "ID_TrainMenu", "ID_TrainJointMVC"}, 752},
    {{"Board", "ID_OnComponent", "ID_EditMenu", "ID_EditRefDes"}, 1618},
    {{"Board", "ID_OnComponent", "ID_EditMenu", "ID_EditJointMVC"}, 752},
    {{"Board", "ID_OnComponent", "ID_EditMenu", "ID_EditOCRRegion"}, 1164},
    {{"Board", "ID_OnComponent", "ID_EditMenu", "ID_EditOCVRegion"}, 1165},
    {{"Board", "ID_OnComponent", "ID_EditMenu", "ID_EditBarcodeRegion"}, 1166},
    {{"Board", "ID_OnComponent", "ID_Delete"}, 16},
    {{"Board", "ID_OnComponent", "ID_InsertMenu", "ID_InsertFiducial"}, 914},
    {{"Board", "ID_OnComponent", "ID_InsertMenu", "ID_InsertOCRRegion"}, 1164},
    {{"Board", "ID_OnComponent", "ID_InsertMenu", "ID_InsertOCVRegion"}, 1165},
    {{"Board", "ID_OnComponent", "ID_InsertMenu", "ID_InsertBarcodeRegion"}, 1166},
    {{"Board", "ID_InspectType"}, 1171},
    {{"Board", "ID_InspectType", "ID_InspectBoard1AsGood"}, 1172},
    {{"Board", "ID_InspectType", "ID_InspectBoard2AsBad"}, 1173},
    {{"Board", "ID_OnComponent", "ID_SaveImage"}, 19},
    {{"Board", "ID_OnComponent", "ID_SavedImageCrawlTest"}, 1305},
    {{"Board", "ID_OnComponent", "ID_ProgramByHeight"}, 1734},
    {{"Board", "ID_View", "ID_SelectImgDir"}, 1951},
    {{"Board", "ID_View", "ID_SavedGoodImages"}, 1952},
    {{"Board", "ID_View", "ID_InspectErrorImages"}, 1956},
    {{"Board", "ID_View", "ID_InspectGoodImages"}, 1957},
    // "Tree".
    {{"Tree", "ID_Views", "ID_GotoView"}, 683},
    {{"Tree", "ID_Views", "ID_Inspectview"}, 421},
    {{"Tree", "ID_FiducialonTree", "ID_Inspect(Goto)onTree"}, 503},
    {{"Tree", "ID_FiducialonTree", "ID_EditFid"}, 11},
    {{"Tree", "ID_ShapeOnTree", "ID_TrainShape"}, 530, 586},
    {{"Tree", "ID_PartNoOnTree", "ID_TrainPartNumber"}, 530, 1},
    {{"Tree", "ID_RefDesOnTree", "ID_TrainRefDes"}, 530, 2},
    {{"Tree", "ID_DeviceType", "ID_EditDevice"}, 11},
    {{"Tree", "ID_DeviceType", "ID_ExportDeviceType"}, 1370},
    {{"Tree", "ID_TrainedRefDesOnTree", "ID_EditDevice"}, 576},
    {{"Tree", "ID_TrainedRefDesOnTree", "ID_Retrain"}, 577},
    {{"Tree", "ID_TrainedRefDesOnTree", "ID_ProgramByType"}, 1733},
    {{"Tree", "ID_TrainedRefDesOnTree", "ID_ProgramByHeight"}, 1734},
    {{"Tree", "ID_TrainedRefDesOnTree", "ID_PartHistory"}, 1926},
    {{"Tree", "ID_ImageInspect", "ID_InspectOriginal"}, 1953},
    {{"Tree", "ID_ImageInspect", "ID_EditImageAlgorithm"}, 1955},
    {{"Tree", "ID_ImageInspect", "ID_InspectModified"}, 1954},
};

// One button with the string ids of its two texts. The tables can be constants because a row names
// a member of the form class, not a button of a live window.
struct ButtonText
{
    // Pointer to member: form.*row.button gives the button that this form holds, so the form's
    // buttons must exist before a table is walked.
    PictureButton* frmEngineer::*button;
    int caption;
    int toolTip;
};

// The title panels (caption, then tooltip).
constexpr ButtonText kTitlePanels[] = {
    {&frmEngineer::cmdView, 513, 514},
    {&frmEngineer::cmdViewby, 515, 516},
    {&frmEngineer::cmdWindow, 513, 514},
    {&frmEngineer::cmdWindowConfig, 517, 516},
};

// One button with its picture ids, resolved against the form in the same way as ButtonText.
struct ButtonPicture
{
    PictureButton* frmEngineer::*button;
    int picture;
    int disabledPicture; // 0: none
};

// Ids may repeat: the four title buttons share picture 66 and the two find buttons share 96. Only
// cmdInspect, cmdAbortInspection, cmdRelease, cmdEndTrainingMode and cmdOpen have a second picture
// for the disabled state.
constexpr ButtonPicture kPictures[] = {
    {&frmEngineer::cmdPreferences, 78, 0},
    {&frmEngineer::cmdInspect, 81, 31},
    {&frmEngineer::cmdAbortInspection, 88, 29},
    {&frmEngineer::cmdRelease, 39, 167},
    {&frmEngineer::cmdFind, 96, 0},
    {&frmEngineer::cmdEndTrainingMode, 126, 127},
    {&frmEngineer::cmdView, 66, 0},
    {&frmEngineer::cmdViewby, 66, 0},
    {&frmEngineer::cmdOpen, 89, 27},
    {&frmEngineer::cmdNew, 72, 0},
    {&frmEngineer::cmdCut, 45, 0},
    {&frmEngineer::cmdCopy, 85, 0},
    {&frmEngineer::cmdPaste, 79, 0},
    {&frmEngineer::cmdFindText, 96, 0},
    {&frmEngineer::cmdWindow, 66, 0},
    {&frmEngineer::cmdWindowConfig, 66, 0},
};

// These labels are found by object name at run time, not through members of the form, so the
// compiler does not notice a renamed control.
struct PanelCaption
{
    const char* control; // a label or frame of the component data panel
    int id;
};

// Several quantities appear under two control names and take the same string: HeightLabel and
// lblHeight both get 63, XOffsetLabel and lblXOffset both get 1056. A changed id has to be changed
// in both rows.
constexpr PanelCaption kDataPanel[] = {
    {"DepositLabel", 1631}, {"ShapeLabel", 586},     {"DeviceTypeLabel", 1618},
    {"AreaLabel", 64},      {"HeightLabel", 63},     {"VolumeLabel", 65},
    {"XOffsetLabel", 1056}, {"YOffsetLabel", 1057},  {"lblArea", 64},
    {"lblXOffset", 1056},   {"lblYOffset", 1057},    {"lblVolume", 65},
    {"lblHeight", 63},      {"frameErrSum", 4011},   {"frameResult", 4012},
    {"lblNoFailed", 4013},  {"BridgingLabel", 1338}, {"lblBridging", 1338},
    {"Label9", 4047},       {"Label10", 4042},       {"Label11", 4043},
    {"Label20", 4042},      {"Label21", 4043},
};

// Cast to ListViewControl::View in ProgramList, so it must stay equal to that enumeration's report
// value.
constexpr int kListReportView = 3;
// The list view's extended style bit for full-row selection (LVS_EX_FULLROWSELECT), which marks
// the whole row and not just its first column.
constexpr int kFullRowSelect = 0x20;
constexpr int kProgramListIcon = 5;

// The command buttons (table order of the steps).
void CommandButtons(frmEngineer& form, int offset)
{
    TextStep(197, offset, CaptionOf(form.cmdPreferences));
    TextStep(432, offset, ToolTipOf(form.cmdPreferences));
    TextStep(1886, offset, CaptionOf(form.cmdEndTrainingMode));
    TextStep(1887, offset, ToolTipOf(form.cmdEndTrainingMode));
    // Disabling and showing are two separate steps, so a failure of the first does not keep the
    // second from running.
    SkipOnError([&form] { form.cmdEndTrainingMode->setEnabled(false); });
    SkipOnError([&form] { form.cmdEndTrainingMode->setVisible(true); });
    // A plain assignment outside the guarded steps. As this code also runs on a language change,
    // the flag is cleared then too, even if it was set before.
    form.inManualBareBoardTraining = false;
    // Tables local to this function because the steps between them have to keep their place in the
    // order.
    const ButtonText strip[] = {
        {&frmEngineer::cmdInspect, 421, 422},
        {&frmEngineer::cmdAbortInspection, 424, 426},
        {&frmEngineer::cmdRelease, 427, 428},
        {&frmEngineer::cmdFind, 433, 433},
    };
    // Caption and tooltip are separate steps, so a missing tooltip string still leaves the button
    // with its new caption. cmdFind uses string 433 for both.
    for (const ButtonText& row : strip)
    {
        TextStep(row.caption, offset, CaptionOf(form.*row.button));
        TextStep(row.toolTip, offset, ToolTipOf(form.*row.button));
    }
    // The help button gets a tooltip only; no caption is set for it here.
    TextStep(434, offset, ToolTipOf(form.cmdHelpMenu));
    // Most of these buttons use one string for both texts. The exceptions are cmdSave (18 and 634)
    // and cmdFindText (433 and 633).
    const ButtonText editor[] = {
        {&frmEngineer::cmdOpen, 493, 493},     {&frmEngineer::cmdSave, 18, 634},
        {&frmEngineer::cmdNew, 625, 625},      {&frmEngineer::cmdCut, 626, 626},
        {&frmEngineer::cmdCopy, 627, 627},     {&frmEngineer::cmdPaste, 329, 329},
        {&frmEngineer::cmdFindText, 433, 633},
    };
    // Here all captions come first and all tooltips after them, unlike the strip above, where the
    // two alternate button by button.
    for (const ButtonText& row : editor)
        TextStep(row.caption, offset, CaptionOf(form.*row.button));
    for (const ButtonText& row : editor)
        TextStep(row.toolTip, offset, ToolTipOf(form.*row.button));
}

// The program list: emptied, in the report view with its three headers,
// whole rows selected, and filled with the CAD folder's placement files
// (the loaded board's row selected).
void ProgramList(frmEngineer& form, int offset)
{
    // The list is dereferenced before the first guarded step, so the form must already own its
    // list control.
    ListViewControl& list = *form.theListView;
    SkipOnError([&list] { list.ListItems().Clear(); });
    // The headers must go as well as the rows. Otherwise a second run, after a language change,
    // would add three more columns to the three already there.
    SkipOnError([&list] { list.ListItems().ClearColumns(); });
    SkipOnError([&list] { list.SetView(static_cast<ListViewControl::View>(kListReportView)); });
    // Labels are only ever edited from code: the list has no other mode.
    SkipOnError([&list] { list.SetLabelWrap(true); });
    // Columns are added from left to right in this order. 140 and 141 are also the toolbar's texts
    // for ID_Size and ID_Date. A header without a string is left out and the next one moves up:
    // without 140, the text of 141 would head the second column.
    for (const int header : {139, 140, 141})
        TextStep(header, offset,
                 [&list](const QString& text) { list.ListItems().AddColumn(text); });
    SkipOnError([&list] { ListViewMod::LVSetStyleEx(list, kFullRowSelect, true); });
    // The search comes last, once the old rows are gone and the columns are in place. cadFolder is
    // read when the step runs, so a folder changed since the last run takes effect here.
    SkipOnError(
        [&list]
        { DriveScan::SearchFileSpec(list, cadFolder, QStringLiteral("*.plx"), kProgramListIcon); });
}

// The text of one toolbar row, or nullopt when a string it needs is missing. Row 530 with 586
// gives the text of 530, a blank and the text of 586; row 530 alone gives just the first text.
std::optional<QString> ToolTextOf(const ToolText& row, int offset)
{
    // The fixed text wins over the ids, and no string is looked up. The rows "- x1", "- x2" and "-
    // x4" read the same in each language and carry id 0.
    if (row.fixed)
        return QString::fromUtf8(row.fixed);
    const std::optional<QString> first = TextAtOffset(row.id, offset);
    // Two cases leave here: a missing first string, returned as nullopt, and a row with no second
    // id, whose first string is the whole text.
    if (!first || row.secondId == 0)
        return first;
    const std::optional<QString> second = TextAtOffset(row.secondId, offset);
    // Half of a joined text is not used. With the second string missing, the whole row counts as
    // having no text.
    if (!second)
        return std::nullopt;
    return *first + u' ' + *second;
}

// Each row is guarded by itself, so a path the toolbar does not know costs that one text and the
// rows after it are still set.
void ToolTexts(frmEngineer& form, int offset)
{
    ToolBarControl& bar = *form.SSActiveToolBars1;
    for (const ToolText& row : kToolTexts)
        SkipOnError(
            [&bar, &row, offset]
            {
                QStringList path;
                // The non-null names become the path in table order. {"Board", "ID_UntrainedLoc"}
                // gives two levels and addresses the menu itself; adding "ID_TrainLocation"
                // addresses the entry inside it.
                for (const char* level : row.path)
                    if (level)
                        path << QString::fromLatin1(level);
                // Without a text SetText is not called, so the tool keeps the caption it had and
                // is not blanked.
                if (const std::optional<QString> text = ToolTextOf(row, offset))
                    bar.SetText(path, *text);
            });
}

// Gives the crawl-test window its icon through a link, so this module does not depend on the
// window's own class.
void CrawlTestIcon()
{
    SkipOnError(
        []
        {
            CrawlTestWindowLink* crawlTest = SeamOf<CrawlTestWindowLink>().Find();
            const std::optional<QPixmap> icon = ProgramPicture(kWindowIconId);
            // A missing link and a missing picture end the same way: the error is raised inside
            // the guarded step, which drops it, and the null pointer or empty optional is not
            // dereferenced.
            if (!crawlTest || !icon)
                Raise(kErrObjectNotSet);
            crawlTest->SetIcon(*icon);
        });
}

void DataPanel(frmEngineer& form, int offset)
{
    // findChild also searches nested children, so a label may sit inside a frame of the panel. It
    // returns null for an unknown name, and that row is then left undone.
    for (const PanelCaption& row : kDataPanel)
        TextStep(
            row.id, offset,
            CaptionOf(form.pnlCompInfo->findChild<QWidget*>(QString::fromLatin1(row.control))));
}

} // namespace

// Safe to repeat in the sense that it replaces texts and rebuilds the list, but not free of side
// effects: it also resets the bare-board training state through CommandButtons and searches the
// CAD folder again.
void Resources_frmEngineer(frmEngineer& form, const int& languageOffset)
{
    // The trace object lives until the function returns, so it spans all the steps below.
    TraceScope trace("resEngineer::Resources_frmEngineer", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // The parameter is a reference. The copy fixes one offset for the run, so the window cannot
    // end up in two languages if the caller's variable changes between steps.
    const int offset = languageOffset;
    // The font goes first, so that the texts set afterwards are laid out in the font of their
    // language.
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    CommandButtons(form, offset);
    TextStep(162, offset, [&form](const QString& text) { form.setWindowTitle(text); });
    ProgramList(form, offset);
    ToolTexts(form, offset);
    // cmdView and cmdWindow share both strings (513, 514), while cmdViewby and cmdWindowConfig
    // share only the tooltip 516.
    for (const ButtonText& row : kTitlePanels)
    {
        TextStep(row.caption, offset, CaptionOf(form.*row.button));
        TextStep(row.toolTip, offset, ToolTipOf(form.*row.button));
    }
    // A disabledPicture of 0 is passed on as it stands and means that the button has no picture
    // for its disabled state.
    for (const ButtonPicture& row : kPictures)
        PictureStep(*(form.*row.button), row.picture, row.disabledPicture);
    CrawlTestIcon();
    DataPanel(form, offset);
}

// The cast yields null both when no such window is registered and when the registered one has
// another type, and in both cases nothing happens. The offset is only read here, although the
// parameter is not const.
void ChangeFormLanguage(int& languageOffset)
{
    // The one engineering window, however it was made.
    if (auto* window =
            dynamic_cast<frmEngineer*>(FormRegistry::Find(QStringLiteral("frmEngineer"))))
        Resources_frmEngineer(*window, languageOffset);
}

// Unlike the caption steps, this call is not guarded, so the caller must be ready for a run-time
// error as well as for false.
bool GetBoardReadyForInspection()
{
    return EngineerClient().BoardReadyForInspection();
}

} // namespace gui::resEngineer
