// The commands of a location on the main display: saving its image,
// skipping, moving, inserting and deleting a deposit, its history graphs,
// its 3-D view, the device-options program and the large SOIC; and the
// placeholders of features this machine does not offer (the SOIC mode's
// entries are the display's own commands).

#include "gui/dialogs/forms/frmMessage.h"
#include "gui/engineer/addlocation/frmAddLocation.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/OutsidePrograms.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/links/SearchLinks.h"
#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/startup/training/RW38General.h"

namespace gui
{

namespace
{

using namespace CommandSteps;

// Starts the move and returns while it is still under way. The flag and the disabled controls
// outlast this call, so the code that ends the move has to reset both.
void PartMover(frmEngineer& window)
{
    // Set before the other steps, so that any handler they trigger already sees the move as
    // active.
    partMoverActive = true;
    // The casts give the list one element type, which the loop needs because the controls are of
    // different classes. Each pointer is used unchecked, so all these controls must exist by now.
    for (QWidget* control :
         {static_cast<QWidget*>(window.cmdInspect), static_cast<QWidget*>(window.cmdRelease),
          static_cast<QWidget*>(window.cmdPreferences), static_cast<QWidget*>(window.cmdFind),
          static_cast<QWidget*>(window.cmdView), static_cast<QWidget*>(window.cmdViewby),
          static_cast<QWidget*>(window.cmdWindow), static_cast<QWidget*>(window.theListView),
          static_cast<QWidget*>(window.theTreeView),
          static_cast<QWidget*>(window.theInspectionTreeView_)})
        control->setEnabled(false);
    FormInstance<frmMessage>().ShowModeless(&window);
    // Comes after the message is shown, since a newly shown window can take the keyboard focus;
    // this asks for it back.
    window.setFocus();
}

// Looks up the part number of the globally selected component, then draws the history of that
// number. The window's own locations play no part, unlike in "ID_DepositHistory", which uses its
// selectedLocation.
void PartHistory(frmEngineer&)
{
    const EngineerClient engine;
    engine.DrawPartNumHistory(
        engine.PartNumberAssociatedWithLocation(selectedComponentName, selectedComponentName));
}

void ListSimilarComponents(frmEngineer& window)
{
    // The link is looked up at each click. Without one, the click leaves only a trace entry and
    // shows no message.
    if (SimilarComponentsLink* search = SeamOf<SimilarComponentsLink>().Find())
        search->ListSimilarComponents(window.selectedLocation);
    else
        General::TraceLog("ID_ListSimilarComponents", 0,
                          QStringLiteral("The component search is not available"));
}

// One handler for three ids. The two barcode ids each stand in a component sub-menu and a bare
// board sub-menu, so a single row below covers both places.
void NotAvailableYet(frmEngineer&)
{
    constexpr int kFeatureNotAvailable = 1183;
    ShowInformation(TextOrEmpty(kFeatureNotAvailable));
}

} // namespace

// The ids must match those in EngineerMenus letter for letter, as plain text is all that connects
// the two tables.
const std::vector<ToolCommand>& LocationCommands()
{
    // Handlers differ in the location they use: "ID_SaveImage" and "ID_Skip" take clickedLocation,
    // "ID_DepositHistory" and "ID_ListSimilarComponents" take selectedLocation. These are separate
    // fields, so swapping them can hit another deposit. "ID_Skip" is captioned "Delete" and
    // deletes permanently.
    static const std::vector<ToolCommand> commands = {
        {"ID_SaveImage",
         [](frmEngineer& window) { General::SaveImageInDir(window.clickedLocation); }},
        {"ID_Skip", [](frmEngineer& window)
         { EngineerClient().DeleteCurrentPermanently(window.clickedLocation); }},
        {"ID_PartMover", &PartMover},
        {"ID_InsertRefdes",
         [](frmEngineer& window) {
             FormInstance<frmAddLocation>().InsertLocation(&window, window.lastMouseX,
                                                           window.lastMouseY);
         }},
        {"ID_Delete", [](frmEngineer&) { General::DeleteComponent(); }},
        {"ID_DepositHistory", [](frmEngineer& window)
         { EngineerClient().DrawCompHistory(window.selectedLocation, QStringLiteral("Volume")); }},
        {"ID_PartHistory", &PartHistory},
        {"ID_Rendering", &ShowDepositIn3D},
        {"ID_ListSimilarComponents", &ListSimilarComponents},
        {"ID_InspectAllRowsForLargeSOIC",
         [](frmEngineer&) { RW38General::InpectAllRowsForLargeSoic(); }},
        // Modeless and without owner.
        {"ID_SavedImageCrawlTest",
         [](frmEngineer&)
         {
             if (SavedImageCrawlTestLink* crawlTest = SeamOf<SavedImageCrawlTestLink>().Find())
                 crawlTest->ShowModeless(nullptr);
             else
                 TracePending(QStringLiteral("ID_SavedImageCrawlTest"), "frmCrawlTest");
         }},
        {"ID_DeviceTypeOptions", [](frmEngineer& window) { window.CallParvaneEXE(); }},
        {"ID_EditBarcodeRegion", &NotAvailableYet},
        {"ID_InsertBarcodeRegion", &NotAvailableYet},
        {"ID_InsertFiducial", &NotAvailableYet},
    };
    return commands;
}

} // namespace gui
