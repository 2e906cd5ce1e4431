// Saving the edited type: the question, the commit, the global type written
// down to its members, and the change log.

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/save/ChangeLog.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"

#include <QDir>

#include <algorithm>

namespace gui
{

namespace
{
// Asks whether pending parameter edits of the current type are kept, carries out the answer and
// rebuilds the form. SaveOption drives the rest: ParameterChanged tells it whether to ask at all,
// AskToSave puts the question, and the answer leads to a reset, a commit or a write-down to other
// types. WriteGlobalDown serves the global type, and LogParameterChange records the flagged edits
// once a Yes has been carried out. An error on the way skips the later steps, but the form is
// still set up again.
constexpr int kMvcQuestion = 4 + 32 + 65536;  // Yes/No, question, topmost
constexpr int kSaveQuestion = 4 + 48 + 65536; // Yes/No, exclamation, topmost
constexpr const char* kPasteGlobalType = "pa_9999x9999f999";
const QString kLineBreak = QStringLiteral("\r\n");

void ShowProblem(const QString& text)
{
    QString key;
    MessageBox::Create()->MsgBoxEx(text, 48, TextOrEmpty(419), QString(), 0, key, 0, nullptr,
                                   QString());
}

} // namespace

// Returns the box's answer, which SaveOption compares with box::kYes. The MVC question has a fixed
// text; the other names the type and the database and may add a second text.
int frmDeviceEditor::AskToSave(bool mvc)
{
    QString prompt;
    QString second;
    int style = kSaveQuestion;
    if (mvc)
    {
        prompt = TextOrEmpty(668) + kLineBreak + TextOrEmpty(669) + kLineBreak + TextOrEmpty(667);
        style = kMvcQuestion;
    }
    else
    {
        const DeviceEditorClient engine;
        const QString database = StartupClient().CurrentDatabaseName();
        prompt = TextOrEmpty(667) + u' ' + currentDeviceType + u'?' + kLineBreak +
                 TextOrEmpty(1601) + u' ' + database + u'.' + kLineBreak;
        // The first flag that is set decides the warning, so fNoStencilGlobal wins over a selected
        // stencil type, and editingGlobalType counts only when the three before it are false.
        if (fNoStencilGlobal)
            second = kLineBreak + TextOrEmpty(1739) + u' ' + TextOrEmpty(1740);
        else if (stencilTypeSelected)
            second = kLineBreak + TextOrEmpty(1742) + kLineBreak + TextOrEmpty(1740);
        else if (untrainedTypeSelected)
            second = kLineBreak + TextOrEmpty(1743);
        else if (editingGlobalType)
            second = kLineBreak + TextOrEmpty(1684) + u' ' +
                     engine.AlgorithmName(currentDeviceType) + TextOrEmpty(1685);
    }
    QString key;
    return MessageBox::Create()->MsgBoxEx(prompt, style, TextOrEmpty(419), QString(), 0, key, 0,
                                          nullptr, second);
}

// The members of a global type are the types with the same key letters. The stencil and package
// globals come first, because WriteMemberDown puts each member's own search area into the shared
// AlgorithmValues.
void frmDeviceEditor::WriteGlobalDown()
{
    UpdateStencilGlobals();
    UpdatePackageGlobals();
    const DeviceEditorClient engine;
    const QString keys = engine.KeyLettersForAlgorithm(currentDeviceType);
    for (const QString& type : engine.UniqueDeviceTypes())
    {
        if (engine.KeyLettersForAlgorithm(type) != keys)
            continue;
        CheckBridgeBoxAdjustmentsUsed();
        if (type == QLatin1String(kPasteGlobalType))
            continue;
        WriteMemberDown(type);
    }
}

void frmDeviceEditor::SaveOption()
{
    TraceScope trace("frmDeviceEditor::SaveOption", Procedure::Sub);
    const DeviceEditorClient engine;
    try
    {
        const bool mvc = engine.IsMvcForCurrentTypeEnabled();
        // One raised flag is enough; an empty list counts as unchanged.
        DeviceTypeChangedFlag =
            std::any_of(ParameterChanged.begin(), ParameterChanged.end(), [](bool f) { return f; });
        bool logDue = false;
        if (DeviceTypeChangedFlag && !fJustSaved)
        {
            const bool yes = AskToSave(mvc) == box::kYes;
            // Every answer but Yes ends here and drops the edits.
            if (!yes)
                ResetAlgorithmValues();
            else if (mvc)
            {
                EngineerClient().CommitChangesToDatabase();
                RefreshResultsIfLimitChanged();
            }
            else if (stencilTypeSelected)
                PropagateStencilGlobal(currentDeviceType);
            else if (untrainedTypeSelected)
                PropagatePackageGlobal(currentDeviceType);
            else
            {
                bool allTypes = false;
                if (editingGlobalType)
                {
                    // This may set fResetImageCoordinates through WriteMemberDown, so the flag is
                    // tested only afterwards.
                    WriteGlobalDown();
                    allTypes = true;
                }
                else
                {
                    CheckBridgeBoxAdjustmentsUsed();
                    // The test is whether an entry is present, not what it holds: a search area
                    // set to 0 still counts.
                    const auto changed = [this](int k)
                    { return HasParameter(k) && AlgorithmValues[static_cast<std::size_t>(k)]; };
                    if (changed(SearchAreaXIndex) || changed(SearchAreaYIndex))
                        fResetImageCoordinates = true;
                }
                // The reset goes before the commit. The flag is cleared only after the engine call
                // returns, so a reset that raises an error stays due.
                if (fResetImageCoordinates)
                {
                    engine.ResetImageCoordinates(currentDeviceType, allTypes);
                    fResetImageCoordinates = false;
                }
                EngineerClient().CommitChangesToDatabase();
            }
            // The MVC branch has already refreshed the results; this covers the other three kinds
            // of save.
            if (yes && !mvc)
                RefreshResultsIfLimitChanged();
            logDue = yes;
        }
        if (logDue)
            LogParameterChange(2);
    }
    catch (const RuntimeError& error)
    {
        // The window goes on: the message says what was not done.
        ShowProblem(QStringLiteral("frmDeviceEditor:SaveOption\r\n") + error.Description());
    }
    // Reached after a save, a refusal and a reported RuntimeError alike, so the flag never
    // outlasts this call in those cases.
    DeviceTypeChangedFlag = false;
    SkipOnError([this] { InitialiseForm(); });
}

void frmDeviceEditor::LogParameterChange(int mode)
{
    if (mode != 2)
        return;
    const QString board = StartupClient().BoardTemplate();
    const QString folder = installRoot + QStringLiteral("log\\");
    // mkpath also succeeds when the folder is already there. The error raised here is shown by
    // SaveOption, and the heading stays due for the next attempt.
    if (!QDir().mkpath(NativePath(folder)))
        Raise(kErrPathFileAccess);
    TextFile log = TextFile::OpenForAppend(folder + QStringLiteral("device_editor.log"));
    if (fLogHeaderDue)
    {
        fLogHeaderDue = false;
        for (const QString& line : ChangeLogHeading(board, Timers().LocalNow()))
            log.PrintLine(line);
    }
    // The shorter list sets the limit: with 12 flags and 10 records, entries 0 to 9 are looked at.
    const std::size_t count = std::min(ParameterChanged.size(), ChangeRecords.size());
    for (std::size_t k = 0; k < count; ++k)
        if (ParameterChanged[k])
            log.PrintLine(ChangeLogLine(ChangeRecords[k], Timers().LocalNow().time()));
    log.Close();
}

} // namespace gui
