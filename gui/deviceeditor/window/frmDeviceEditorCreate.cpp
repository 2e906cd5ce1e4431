// The device editor's Create and Assign buttons: a copy of the edited type
// under the next free name, and the edited type given to the current
// location.

#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/deviceeditor/create/CopyNames.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/training/RW38General.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{
constexpr int kYesNoQuestion = 36;

} // namespace

// The source name is held in a local, so the engine call and both places in the message speak of
// the same type even though the current type is changed near the end.
void frmDeviceEditor::CreateNewAlgorithm()
{
    const QString basedOn = currentDeviceType;
    const DeviceTypesClient engine;
    // The engine is asked about each candidate name until one is free. An empty result means that
    // none was found, and the method then ends before anything is written.
    const std::optional<QString> copy =
        CopyNames::FirstFreeCopy(basedOn, [&engine](const QString& candidate)
                                 { return engine.DeviceTypeExists(candidate); });
    if (!copy)
    {
        // Every number of the copy names is taken: nothing is created.
        ShowMessage(TextOrEmpty(1016), box::kOkOnly, QString());
        return;
    }
    // The copy is committed before the message announces it and before it becomes the current
    // type. The combo box is reloaded last, so that its list can include the new name.
    engine.AddSimilarDeviceType(basedOn, *copy);
    engine.CommitChangesToDatabase();
    ShowMessage(TextOrEmpty(1615) + u' ' + *copy + QStringLiteral(".\r\n") + TextOrEmpty(1616) +
                    u' ' + basedOn + u'.',
                box::kOkOnly, QString());
    RW38General::SetDeviceType(*copy, true);
    LoadComboBoxWithAlternatives();
}

// Asks before it writes: the assignment reaches the engine after a clear yes, and any other answer
// leaves the location as it was.
void frmDeviceEditor::AssignAlgorithm()
{
    const StartupClient startup;
    const QString location = startup.CurrentLocationData().name;
    // A location that already has this type gets a notice instead of the question, so no needless
    // write or commit follows.
    if (startup.TypeAssociatedWithLocation(location) == currentDeviceType)
    {
        ShowMessage(TextOrEmpty(1614), box::kOkOnly, QString());
        return;
    }
    const int panels = startup.CountPanels();
    QString question = TextOrEmpty(1612) + u' ' + location + u' ' + TextOrEmpty(1613) + u' ' +
                       currentDeviceType + TextOrEmpty(1617);
    // With two or more panels the question gains a second line; with one panel it stays a single
    // line.
    if (panels > 1)
        question += QStringLiteral("\r\n") + TextOrEmpty(1977);
    if (ShowMessage(question, kYesNoQuestion, QString()) != box::kYes)
        return;
    const DeviceTypesClient engine;
    // The assignment and the CAD update go before one commit, so they are stored together.
    engine.Assign(currentDeviceType, location, kyvLocation);
    engine.UpdateCAD(location, currentDeviceType);
    engine.CommitChangesToDatabase();
    const QString board = startup.BoardTemplate();
    // The engineer window may be absent. The assignment is already committed by then, so only the
    // redrawing of its tree is left out.
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        engineer->InitialiseTreeView(board);
}

} // namespace gui
