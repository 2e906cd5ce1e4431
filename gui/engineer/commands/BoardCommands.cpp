// The board program's commands (the file list's selected program) and the
// saved images' commands (the file list's selected image).

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/training/RW38General.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

using namespace CommandSteps;

// Does nothing when no row is selected or the name is not a plain one; the command id passed along
// labels the trace entry.
void InspectProgram(frmEngineer& window)
{
    if (const auto board = SelectedPlainName(window, "ID_Inspect"))
        General::LoadAndInspectBoard(*board);
}

// The angle is a template argument so that each rotation becomes a function of its own that takes
// just the window, the form the command table holds. Both rotations trace under ID_RotateCAD.
template <int Orientation> void RotateProgram(frmEngineer& window)
{
    if (const auto board = SelectedPlainName(window, "ID_RotateCAD"))
        General::RotateBoardTemplate(*board, Orientation);
}

void SendProgram(frmEngineer& window)
{
    if (const auto board = SelectedPlainName(window, "ID_31/2Floppy(A)"))
        General::SaveBoardFiles(*board);
}

void AutoBridge(frmEngineer&)
{
    // The sum of the Windows message box flags for yes/no buttons, question icon and foreground: 4
    // + 32 + 65536 = 65572.
    constexpr int kYesNoQuestionForeground = 65572;
    const QString crlf = QStringLiteral("\r\n");
    // Three lines of text in display order, which is not the order of their numbers: 1735 comes
    // last.
    const QString prompt = TextOrEmpty(1736) + crlf + TextOrEmpty(1737) + crlf + TextOrEmpty(1735);
    QString key;
    const int answer =
        sharedMessageBox().MsgBoxEx(prompt, kYesNoQuestionForeground, TextOrEmpty(419), QString(),
                                    0, key, 0, nullptr, QString());
    // Closing the box or any other answer than Yes leaves the board and the database untouched.
    if (answer != box::kYes)
        return;
    // The reload with bridging switched on comes before the commit, so that the commit can take in
    // what the reload changed.
    const EngineerClient engine;
    engine.ReloadBoard(true);
    engine.CommitChangesToDatabase();
}

// The image of the selected row inspected as saved or as modified; when
// the engine reports success its results are shown (those of the saved
// image, or the current ones) and the list's next click is ignored.
bool InspectSelectedImage(frmEngineer& window, bool modified, bool savedData, const char* command)
{
    // The name is checked before it is joined to the engine's folder, and without a valid one the
    // engine is not asked to inspect. The modified flag and savedData are independent: original
    // uses false and true, modified uses true and false, and editing the algorithm uses true for
    // both.
    const auto image = SelectedPlainName(window, command);
    if (!image || !EngineerClient().InspectImage(ImagePath(*image), QString(), modified))
        return false;
    QString none;
    if (savedData)
        window.DisplaySavedData(false, none);
    else
        window.DisplayCurrentData(false, none);
    window.ignoreListClick = true;
    return true;
}

void InspectImageFolder(frmEngineer& window)
{
    // Needs no selected row: the folder is the one the engine currently holds, as set by
    // ListImages. That is why the commands for error images and for good images can share this
    // function.
    const EngineerClient engine;
    if (!engine.InspectImages(engine.ImageDirectory()))
        return;
    window.DisplayCurrentData(false, QString());
    window.ignoreListClick = true;
}

void EditImageAlgorithm(frmEngineer& window)
{
    // The inspection must succeed first, since the type edited below is the current one after it.
    // The image is inspected as modified while the saved data is displayed.
    if (!InspectSelectedImage(window, true, true, "ID_EditImageAlgorithm"))
        return;
    displayViewMode = 8;
    const QString type = General::GetCurrentType();
    editingGlobalType = false;
    // The global flag serves an editor opened later; an editor that is already there has to be
    // told directly. Find gives null when there is none.
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->SetEditingGlobalType(false);
    skipCurrentDataRefresh = true;
    RW38General::SetDeviceType(type, true);
    skipCurrentDataRefresh = false;
}

} // namespace

// Maps toolbar ids to their handlers. The table is built on the first call and lives until the
// program ends, so the returned reference stays valid.
const std::vector<ToolCommand>& BoardCommands()
{
    static const std::vector<ToolCommand> commands = {
        {"ID_Inspect", &InspectProgram},
        // The selected linked file, as a double click on it.
        {"ID_Open", [](frmEngineer& window) { window.ManageListView(false, 0); }},
        {"ID_RotateCAD90", &RotateProgram<kyvDegrees90>},
        {"ID_RotateCAD180", &RotateProgram<kyvDegrees180>},
        {"ID_31/2Floppy(A)", &SendProgram},
        {"ID_ManageDatabase",
         [](frmEngineer& window)
         {
             // The link is looked up at each click, not when the table is built, so a window
             // registered after the first call is still found. If there is none, ShowLaterWindow
             // traces the id and the window name instead.
             CommandSteps::ShowLaterWindow(SeamOf<DatabaseWindowLink>().Find(), window,
                                           QStringLiteral("ID_ManageDatabase"), "frmDatabase");
         }},
        {"ID_ModifyProXML",
         [](frmEngineer& window)
         {
             CommandSteps::ShowLaterWindow(SeamOf<ProfileDialogLink>().Find(), window,
                                           QStringLiteral("ID_ModifyProXML"), "frmPrefProXML");
         }},
        {"ID_AutoBridge", &AutoBridge},
        {"ID_TileBoard",
         [](frmEngineer& window)
         {
             CommandSteps::ShowLaterWindow(SeamOf<TileBoardPageLink>().Find(), window,
                                           QStringLiteral("ID_TileBoard"), "frmPrefTileBoard");
         }},
        {"ID_CrawlTest",
         [](frmEngineer& window)
         {
             CommandSteps::ShowLaterWindow(SeamOf<SingleComponentCrawlTestLink>().Find(), window,
                                           QStringLiteral("ID_CrawlTest"), "frmDoCrawlTest");
         }},
        {"ID_TrainBoardAuto",
         [](frmEngineer& window)
         {
             CommandSteps::ShowLaterWindow(SeamOf<AutoTrainWizardLink>().Find(), window,
                                           QStringLiteral("ID_TrainBoardAuto"), "frmAutoTrainWiz");
         }},
        {"ID_InspectBoard1AsGood",
         [](frmEngineer&) { EngineerClient().StartInspectAllBoard1AsGood(QString()); }},
        {"ID_InspectBoard2AsBad",
         [](frmEngineer&) { EngineerClient().StartInspectAllBoard2AsBad(QString()); }},
        {"ID_InspectOriginal", [](frmEngineer& window)
         { InspectSelectedImage(window, false, true, "ID_InspectOriginal"); }},
        {"ID_InspectModified", [](frmEngineer& window)
         { InspectSelectedImage(window, true, false, "ID_InspectModified"); }},
        {"ID_InspectErrorImages", &InspectImageFolder},
        {"ID_InspectGoodImages", &InspectImageFolder},
        {"ID_EditImageAlgorithm", &EditImageAlgorithm},
        {"ID_PITest",
         [](frmEngineer& window)
         {
             CommandSteps::ShowLaterWindow(SeamOf<PiTestWizardLink>().Find(), window,
                                           QStringLiteral("ID_PITest"), "PiTest");
         }},
    };
    return commands;
}

} // namespace gui
