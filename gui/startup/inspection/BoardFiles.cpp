/*
 * Saves a board's program files to a folder the user picks. SaveBoardFiles asks for the folder,
 * shows the progress window if there is one, and copies the board's files one after another with
 * CopyBoardFile. A cancelled dialog and a failed copy both arrive as a RuntimeError in the same
 * handler, which tells them apart by the flag copying.
 */
#include "gui/dialogs/forms/frmCommonControls.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/LaterWindows.h"

#include <QFile>
#include <QFileInfo>

namespace gui::General
{

namespace
{

// Copies a file over the target; a missing source or a failed copy raises.
// An empty source is skipped.
void CopyBoardFile(const QString& source, const QString& target)
{
    // Handles waiting events before each file, so the progress window can repaint during the
    // copying.
    DoEvents();
    const QFileInfo info(NativePath(source));
    if (!info.isFile())
        Raise(kErrFileNotFound);
    // Returns before the target is touched, so a file already there under that name stays.
    if (info.size() == 0)
        return;
    const QString native = NativePath(target);
    // QFile::copy refuses to overwrite, so an existing target has to be removed first.
    if (QFile::exists(native) && !QFile::remove(native))
        Raise(kErrPathFileAccess);
    if (!QFile::copy(info.filePath(), native))
        Raise(kErrPathFileAccess);
}

// The chosen file name without its last part (the folder with its separator).
QString FolderOf(const QString& fileName)
{
    // "D:\out\b1" gives "D:\out\"; a name without a backslash gives an empty folder, and the
    // targets are then bare file names.
    const qsizetype separator = fileName.lastIndexOf(u'\\');
    return separator < 0 ? QString() : fileName.left(separator + 1);
}

} // namespace

void SaveBoardFiles(const QString& board)
{
    TraceScope trace("General::SaveBoardFiles", Procedure::Sub, "Entering with parameters (%)",
                     board);
    CopyProgressLink* progress = SeamOf<CopyProgressLink>().Find();
    bool copying = false;
    auto& holder = FormInstance<frmCommonControls>();
    try
    {
        CommonDialog& dialog = holder.CommonDialogSaveBoardFiles;
        // Makes Cancel raise an error, which skips the copying and lands in the handler below.
        dialog.CancelError = true;
        dialog.DialogTitle = TextOrEmpty(1212);
        dialog.FileName = board;
        dialog.ShowSave();
        // Only the folder of the chosen name counts; a file name typed by the user is dropped and
        // the copies keep the board's name.
        const QString folder = FolderOf(dialog.FileName);
        if (progress)
        {
            EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
            progress->ShowModeless(engineer ? &engineer->Window() : nullptr);
        }
        // From here on an error means that the saving failed and the user is told; before it, the
        // handler ends without a message.
        copying = true;
        // The first missing or uncopied file ends the loop with an error; the files copied before
        // it stay in the folder.
        for (const char* extension : {".plx", ".pls", ".vew", ".home", ".fid"})
        {
            const QString name = board + QLatin1String(extension);
            CopyBoardFile(cadFolder + name, folder + name);
        }
        CopyBoardFile(dataFolder + QStringLiteral("dizovid.dat"),
                      folder + QStringLiteral("dizovid.dat"));
        if (progress)
            progress->Close();
        holder.Unload();
    }
    catch (const RuntimeError&)
    {
        // The jump here skipped the normal ending, so the progress window is closed and the
        // dialog's form unloaded again in this path.
        if (progress)
            progress->Close();
        if (copying)
            Dialogs().StandardBox({TextOrEmpty(1213), box::kInformation, QString(), QString(), 0});
        holder.Unload();
        trace.Exit();
    }
}

} // namespace gui::General
