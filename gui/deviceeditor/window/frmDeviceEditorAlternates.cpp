// The device editor's alternates tab: the alternatives grid with its Add
// and Remove buttons, and the two anding buttons.

#include "gui/deviceeditor/alternates/AlternativeTypes.h"
#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"

#include <QPushButton>

namespace gui
{

namespace
{

// Handles the alternatives of currentDeviceType, held in the cells of fgdAlternates, and the two
// commands for anding. The grid is the working copy: a click or a removal changes it first and
// SaveAlternativeTypes then passes the whole grid on. Row 0 is the heading, so alternatives start
// at row 1. Grid procedures run inside WithErrorBox, which turns a RuntimeError into a message and
// returns normally, so a caller carries on after a failed inner procedure; the anding commands go
// without it.
constexpr int kComputerIcon = 8;
constexpr int kOnTopOkOnly = 0x210000;

// Runs a procedure of the grid; a failure is shown with the procedure's
// name and ends it, what was done before it stays done.
void WithErrorBox(const char* procedure, const std::function<void()>& body)
{
    // Only a RuntimeError is caught; other exceptions pass through to the caller.
    try
    {
        body();
    }
    catch (const RuntimeError& error)
    {
        ShowMessage(error.Description() + QStringLiteral("\r\nfrmDeviceEditor:") +
                        QString::fromLatin1(procedure),
                    kComputerIcon, QString());
    }
}

} // namespace

// Needs the object names that BuildAlternatesTab sets beforehand: cmdAddSecondary becomes
// "cmdAddSecondary_Click", the name its errors are reported under. Each connection keeps its own
// copy of that name and of the member pointer, since both locals are gone when a click arrives.
void frmDeviceEditor::WireAlternatesTab()
{
    fgdAlternates->OnClick([this]
                           { Guarded("fgdAlternates_Click", [this] { fgdAlternates_Click(); }); });
    const std::pair<QPushButton*, void (frmDeviceEditor::*)()> buttons[] = {
        {cmdAddSecondary, &frmDeviceEditor::cmdAddSecondary_Click},
        {cmdRemoveAlternate, &frmDeviceEditor::cmdRemoveAlternate_Click},
        {cmdAddAndedRefDes, &frmDeviceEditor::cmdAddAndedRefDes_Click},
        {cmdAddAndedDevType, &frmDeviceEditor::cmdAddAndedDevType_Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler, name = button->objectName().toLatin1() + "_Click"]
                { Guarded(name.constData(), [this, handler] { (this->*handler)(); }); });
}

// InitialiseForm calls this for each type it shows.
void frmDeviceEditor::GetAlternativeTypes()
{
    TraceScope trace("frmDeviceEditor::GetAlternativeTypes", Procedure::Sub);
    WithErrorBox("GetAlternativeTypes",
                 [this] { AlternativeTypes::Load(fgdAlternates->Cells(), currentDeviceType); });
}

// Called straight after each change to the grid; there is no separate save command for it on this
// tab.
void frmDeviceEditor::SaveAlternativeTypes()
{
    TraceScope trace("frmDeviceEditor::SaveAlternativeTypes", Procedure::Sub);
    WithErrorBox("SaveAlternativeTypes",
                 [this] { AlternativeTypes::Save(fgdAlternates->Cells(), currentDeviceType); });
}

// Works on the grid's current cell and changes the grid only. Saving is left to the caller.
void frmDeviceEditor::ToggleCell()
{
    TraceScope trace("frmDeviceEditor::ToggleCell", Procedure::Sub);
    WithErrorBox("ToggleCell",
                 [this]
                 {
                     AlternativeTypes::ToggleCell(fgdAlternates->Cells(), fgdAlternates->Row(),
                                                  fgdAlternates->Col());
                 });
}

void frmDeviceEditor::fgdAlternates_Click()
{
    TraceScope trace("frmDeviceEditor::fgdAlternates_Click", Procedure::Sub);
    // With the heading alone there is no cell to toggle. One alternative makes two rows and
    // passes.
    if (fgdAlternates->Cells().Rows() <= 1)
        return trace.Exit();
    ToggleCell();
    // Runs even when the toggle failed, because ToggleCell shows its own error and returns.
    SaveAlternativeTypes();
}

// The window is modeless, so this returns at once, before a type has been picked; the grid is
// unchanged at that point.
void frmDeviceEditor::cmdAddSecondary_Click()
{
    TraceScope trace("frmDeviceEditor::cmdAddSecondary_Click", Procedure::Sub);
    FormInstance<frmDeviceTypes>().ShowModeless(this);
}

void frmDeviceEditor::cmdRemoveAlternate_Click()
{
    TraceScope trace("frmDeviceEditor::cmdRemoveAlternate_Click", Procedure::Sub);
    WithErrorBox("cmdRemoveAlternate_Click",
                 [this]
                 {
                     FlexGridModel& grid = fgdAlternates->Cells();
                     // The heading row is not an alternative and must not be removed.
                     if (fgdAlternates->Row() == 0)
                         return;
                     AlternativeTypes::Remove(grid, fgdAlternates->Row(), currentDeviceType);
                     // Counted after the removal: taking the only alternative out of a grid of two
                     // rows leaves the heading, and there is nothing more to remove.
                     if (grid.Rows() < 2)
                         cmdRemoveAlternate->setEnabled(false);
                     // A failure in here is shown under SaveAlternativeTypes and does not reach
                     // the outer box, so the combo is reloaded all the same.
                     SaveAlternativeTypes();
                     LoadComboBoxWithAlternatives();
                 });
}

void frmDeviceEditor::cmdAddAndedRefDes_Click()
{
    TraceScope trace("frmDeviceEditor::cmdAddAndedRefDes_Click", Procedure::Sub);
    // Read once, so that the message names the very location that was handed over. The suffix
    // "-sh" appears in the message only; the call gets the plain name.
    const QString refDes = General::GetCurrentLocation();
    // An error here skips the message and goes to the guard set up in WireAlternatesTab.
    DeviceTypesClient().SetAndedRefDes(refDes);
    ShowMessage(TextOrEmpty(1002) + refDes + QStringLiteral("-sh\r\n") + TextOrEmpty(1003),
                kOnTopOkOnly, QString());
}

void frmDeviceEditor::cmdAddAndedDevType_Click()
{
    TraceScope trace("frmDeviceEditor::cmdAddAndedDevType_Click", Procedure::Sub);
    // currentDeviceType is a program-wide variable, so the lambda uses it without a capture.
    SkipOnError([] { DeviceTypesClient().AddAndedType(currentDeviceType); });
    ShowMessage(TextOrEmpty(1268) + currentDeviceType + TextOrEmpty(1269), 0, QString());
}

} // namespace gui
