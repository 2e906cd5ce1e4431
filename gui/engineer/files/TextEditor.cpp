// The engineering window's text editor: the strip of new, open, save, cut,
// copy, paste and find over rtxTextDisplay as a plain-text editor, find-next,
// and the current text file a save overwrites.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/files/EditorFile.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/windows/GeneralConsole.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace gui
{

namespace
{

constexpr int kYesNoQuestion = 4 + 32;

// True only for an explicit yes; any other result of the box counts as a no, and the callers then
// leave things as they are.
bool AskYesNo(const QString& prompt)
{
    return Dialogs().StandardBox({prompt, kYesNoQuestion, TextOrEmpty(636), QString(), 0}) ==
           box::kYes;
}

// Selects the first match at or after position; false when there is none.
bool FindFrom(QTextEdit& editor, const QString& text, int position)
{
    // Without find flags the search runs forward, ignores case and ends at the document's end; it
    // does not wrap round to the start.
    const QTextCursor found = editor.document()->find(text, position);
    if (found.isNull())
        return false;
    // The found cursor carries the match as its selection, so this highlights it and also gives
    // Find_Next_String its next search text. A failed search returns earlier and keeps the user's
    // cursor and selection.
    editor.setTextCursor(found);
    return true;
}

} // namespace

void frmEngineer::WireTextEditor()
{
    // Pasted text comes in without formatting, which toPlainText could not carry into the saved
    // file anyway.
    rtxTextDisplay->setAcceptRichText(false);
    struct Strip
    {
        QAbstractButton* button;
        int caption;
        int toolTip;
        const char* procedure;
        void (frmEngineer::*click)();
    };
    // Caption and tool tip are separate text numbers because save (18, 634) and find (433, 633)
    // word them differently; the other buttons use one number for both.
    const Strip strip[] = {
        {cmdNew, 625, 625, "cmdNew_Click", &frmEngineer::cmdNew_Click},
        {cmdOpen, 493, 493, "cmdOpen_Click", &frmEngineer::cmdOpen_Click},
        {cmdSave, 18, 634, "cmdSave_Click", &frmEngineer::cmdSave_Click},
        {cmdCut, 626, 626, "cmdCut_Click", &frmEngineer::cmdCut_Click},
        {cmdCopy, 627, 627, "cmdCopy_Click", &frmEngineer::cmdCopy_Click},
        {cmdPaste, 329, 329, "cmdPaste_Click", &frmEngineer::cmdPaste_Click},
        {cmdFindText, 433, 633, "cmdFindText_Click", &frmEngineer::cmdFindText_Click},
    };
    for (const Strip& entry : strip)
    {
        entry.button->setText(TextOrEmpty(entry.caption));
        entry.button->setToolTip(TextOrEmpty(entry.toolTip));
        WireClick(entry.button, entry.procedure, entry.click);
    }
}

// The remembered name decides how cmdSave_Click behaves: empty makes it ask for a file, anything
// else makes it overwrite that file after a question.
void frmEngineer::Set_Current_Text_File(const QString& name)
{
    TraceScope trace("LinkedFiles::Set_Current_Text_File", Procedure::Sub,
                     "Entering with parameters (%)", name);
    currentTextFile_ = name;
}

void frmEngineer::cmdNew_Click()
{
    TraceScope trace("frmEngineer::cmdNew_Click", Procedure::Sub);
    rtxTextDisplay->setPlainText(QString());
    Set_Current_Text_File(QString());
}

void frmEngineer::cmdOpen_Click()
{
    TraceScope trace("frmEngineer::cmdOpen_Click", Procedure::Sub);
    const std::optional<QString> path = FileDialogs().OpenFile({TextOrEmpty(493), {}, {}, {}});
    if (!path || path->isEmpty())
        return trace.Exit();
    // The text is read before the editor is touched, so a cancelled dialog or a file that yields
    // no text leaves both the display and the remembered name unchanged.
    const std::optional<QString> text = OpenEditorFile(*path);
    if (!text)
        return trace.Exit();
    rtxTextDisplay->setPlainText(*text);
    // Shown but not remembered: a later save asks for a name.
    Set_Current_Text_File(QString());
}

void frmEngineer::cmdSave_Click()
{
    TraceScope trace("frmEngineer::cmdSave_Click", Procedure::Sub);
    const QString file = Get_Current_Text_File();
    if (file.isEmpty())
    {
        // A cancelled dialog, or one that names no file, writes nothing.
        const std::optional<QString> chosen =
            FileDialogs().SaveFile({TextOrEmpty(634), {}, {}, {}, false});
        // The chosen name is not remembered here, so the next save opens the dialog again.
        if (chosen && !chosen->isEmpty())
            WriteEditorFile(*chosen, rtxTextDisplay->toPlainText());
        return;
    }
    // Only a remembered file gets this question. A no returns before the write and so also skips
    // the configuration question below.
    if (!AskYesNo(TextOrEmpty(635) + file + QStringLiteral(" ?")))
        return;
    WriteEditorFile(file, rtxTextDisplay->toPlainText());
    // The name only has to contain "config.txt" in any case: "D:/jobs/MyConfig.txt" matches once
    // lowered. The second question appears only for such a name, and only a yes has the engine
    // load its configuration.
    if (file.toLower().contains(QStringLiteral("config.txt")) && AskYesNo(TextOrEmpty(1181)))
    {
        General::ShowConsoleWindow();
        EngineerClient().LoadConfigurationFile();
    }
}

void frmEngineer::cmdCut_Click()
{
    TraceScope trace("frmEngineer::cmdCut_Click", Procedure::Sub);
    QGuiApplication::clipboard()->setText(rtxTextDisplay->textCursor().selectedText());
    // textCursor() returns a copy, but an edit through it changes the editor's own document. The
    // removal must follow the clipboard line, which still needs the selection.
    rtxTextDisplay->textCursor().removeSelectedText();
}

void frmEngineer::cmdCopy_Click()
{
    TraceScope trace("frmEngineer::cmdCopy_Click", Procedure::Sub);
    QGuiApplication::clipboard()->setText(rtxTextDisplay->textCursor().selectedText());
}

void frmEngineer::cmdPaste_Click()
{
    TraceScope trace("frmEngineer::cmdPaste_Click", Procedure::Sub);
    // insertText replaces a selection if there is one; otherwise the text goes in at the cursor.
    rtxTextDisplay->textCursor().insertText(QGuiApplication::clipboard()->text());
}

void frmEngineer::cmdFindText_Click()
{
    TraceScope trace("frmEngineer::cmdFindText_Click", Procedure::Sub);
    SkipOnError(
        [this]
        {
            const std::optional<QString> text =
                InputBoxes().AskText({TextOrEmpty(632), TextOrEmpty(633), {}});
            // A cancelled or empty prompt ends here, without a search and without the not-found
            // message.
            if (!text || text->isEmpty())
                return;
            // From the start, any case, inside words too.
            if (!FindFrom(*rtxTextDisplay, *text, 0))
                CommandSteps::ShowInformation(TextOrEmpty(631));
        });
}

// Uses the current selection as the search text, whether cmdFindText_Click or the user made it.
// The search starts at the selection's end so that the same match is not found again: with "pad"
// selected from 10 to 13 it begins at 13. When no further match exists the selection simply stays.
void frmEngineer::Find_Next_String()
{
    TraceScope trace("frmEngineer::Find_Next_String", Procedure::Sub);
    const QTextCursor selection = rtxTextDisplay->textCursor();
    if (selection.hasSelection())
        FindFrom(*rtxTextDisplay, selection.selectedText(), selection.selectionEnd());
}

} // namespace gui
