/*
 * Run drives the whole backup: Confirmed prepares the folder and asks the user, TargetPath builds
 * the destination, and CopyWhole does the copying. The picked name is reduced to a yes or no, and
 * the path written to comes from TargetPath alone. Nothing is reported back to the caller.
 */
#include "gui/preferences/camera/ScalesBackup.h"

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QFile>
#include <QSaveFile>

namespace gui::ScalesBackup
{

namespace
{

constexpr int kSaveBackupAs = 677;
constexpr int kCopyFailed = 678;

// The whole file or nothing: the copy goes to a temporary file beside the
// target that replaces it only once complete.
bool CopyWhole(const QString& source, const QString& target)
{
    QFile in(NativePath(source));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // readAll returns what it got even when reading breaks off, so the error state is checked
    // before a shortened copy can replace an earlier backup.
    if (in.error() != QFileDevice::NoError)
        return false;
    QSaveFile out(NativePath(target));
    // A failed open or a short write stops the chain before commit, and QSaveFile then leaves an
    // existing target untouched.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// The dialog confirms the backup; false when the user cancelled it or it
// could not be prepared.
bool Confirmed(const QString& date)
{
    // A RuntimeError counts as a cancel; other exception types pass through to the caller.
    try
    {
        DriveScan::CheckForDir(installRoot, QStringLiteral("dataold"));
        SaveFileRequest request;
        request.title = TextOrEmpty(kSaveBackupAs);
        request.fileName = QStringLiteral("scale") + date + QStringLiteral(".wqn");
        request.filter = QStringLiteral("KT4 Scales File (*.wqn)|*.wqn");
        request.initialFolder = installRoot + QStringLiteral("dataold");
        return FileDialogs().SaveFile(request).has_value();
    }
    catch (const RuntimeError&)
    {
        return false;
    }
}

} // namespace

QString DateText()
{
    // The text becomes part of a file name, hence dashes and no slashes. In Qt's patterns only the
    // capital MM means the month.
    return Timers().LocalNow().date().toString(QStringLiteral("(dd-MM-yyyy)"));
}

QString TargetPath()
{
    return installRoot + QStringLiteral("dataold\\scale") + DateText() + QStringLiteral(".wqn");
}

void Run()
{
    TraceScope trace("frmPrefCamera::BackupScales", Procedure::Sub);
    if (!Confirmed(DateText()))
        return trace.Exit();
    // The name is appended directly, so dataFolder must end with a separator.
    if (CopyWhole(dataFolder + QStringLiteral("scale.wqn"), TargetPath()))
        return;
    ShowMessage(TextOrEmpty(kCopyFailed), box::kExclamation, QString());
    trace.Exit();
}

} // namespace gui::ScalesBackup
