/*
 * Lists the package files of a source folder and has the engine reload the chosen one to a
 * machine's drive. Each listing goes through GetPackageFiles, whether it comes from the opening
 * timer, the history, the browse dialog or the end of a reload. ReloadPackage locks the controls,
 * starts the request and gives its id to watch_; ReloadEnded unlocks them and starts settle_, and
 * AfterSettling lists the folder again. The destination is kept in reloadDestination_ and changes
 * only through the destination dialog, whose selection rule is IsMachineDrive.
 */
#include "gui/results/packages/frmReload.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/results/client/BoardFilesClient.h"
#include "gui/results/packages/BusyWindow.h"
#include "gui/results/packages/MountPoints.h"
#include "gui/results/packages/PackagesFolder.h"
#include "gui/results/packages/resPackage.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "platform/paths/Paths.h"

namespace gui
{

namespace
{

constexpr int kRecentFolders = 5;
constexpr int kNoPackages = 1511;
constexpr int kInformationOk = 64;

void Box(const QString& prompt, int buttons)
{
    Dialogs().StandardBox({prompt, buttons, QString(), QString(), 0});
}

// The status line of both dialogs; true when the selection is a folder
// (a path), false for a machine of the network (a name only).
bool ShowSelectionStatus(FolderDialogSession& dialog, const QString& path,
                         const QString& displayName)
{
    if (!path.isEmpty())
    {
        dialog.SetStatusText(QStringLiteral("Path : ") + path);
        return true;
    }
    dialog.SetStatusText(QStringLiteral("Machine Name: ") + displayName);
    return false;
}

// Judges the path by its length and the number of pieces between backslashes. "c:\" has 3
// characters and splits into "c:" and an empty piece, so it passes; "c:\temp" also gives 2 pieces
// but is too long. "\\machine\share" gives two empty pieces plus two names, 4 in all, while a
// folder below the share gives 5. What fits neither form still passes if it is a mounted root.
bool IsMachineDrive(const QString& path)
{
    const qsizetype parts = path.split(QLatin1Char('\\')).size();
    if (path.size() == 3 && parts == 2)
        return true; // a drive root such as c:\ .
    if (path.startsWith(QLatin1Char('\\')) && parts == 4)
        return true; // a share such as \\machine\share
    return IsMountPoint(FolderWithoutSeparator(path));
}

} // namespace

// The callbacks of watch_ and of both timers use this window. They are its last members, so they
// are destroyed before the texts and the history declared ahead of them.
frmReload::frmReload()
    : Form("frmReload"),
      fraSelectSource(PlaceNamed(new QGroupBox(this), "fraSelectSource", 120, 120, 5415, 855)),
      cbSelectSource(PlaceNamed(new ComboBox("cbSelectSource", fraSelectSource), "cbSelectSource",
                                120, 360, 4095, 315)),
      cmdBrowsePackage(
          PlaceNamed(new QPushButton(fraSelectSource), "cmdBrowsePackage", 4320, 330, 975, 375)),
      lblSelectPackage(PlaceNamed(new QLabel(this), "lblSelectPackage", 120, 1080, 5415, 255)),
      lstPackages(PlaceNamed(new QListWidget(this), "lstPackages", 120, 1380, 5415, 1815)),
      cmdDestination(PlaceNamed(new QPushButton(this), "cmdDestination", 120, 3300, 1695, 375)),
      cmdReload(PlaceNamed(new QPushButton(this), "cmdReload", 2880, 3300, 1275, 375)),
      cmdCancel(PlaceNamed(new QPushButton(this), "cmdCancel", 4260, 3300, 1275, 375)),
      watch_(QStringLiteral("frmReload"), kPollMs, [this] { ReloadEnded(); }),
      tmrGetDefaultPackages_(Timers().CreateTimer()), settle_(Timers().CreateTimer())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5655, 3840);
    cbSelectSource->setEditable(true);
    cbSelectSource->setEditText(QStringLiteral("<no directory selected>"));
    cmdDestination->setEnabled(false);
    cmdReload->setEnabled(false);
    cmdCancel->setEnabled(false);
    tmrGetDefaultPackages_->SetInterval(kPollMs);
    tmrGetDefaultPackages_->OnTick(
        [this]
        {
            // Switched off first, which makes the timer fire once per load; otherwise the folder
            // would be listed again at each interval, with its message box when it is empty.
            tmrGetDefaultPackages_->SetEnabled(false);
            Guarded("tmrGetDefaultPackages_Timer",
                    [this] { GetPackageFiles(cbSelectSource->Text()); });
        });
    // The end of a reload settles for a second before the folder is listed
    // again, while the window goes on answering.
    settle_->SetInterval(kSettleMs);
    settle_->OnTick(
        [this]
        {
            settle_->SetEnabled(false);
            Guarded("tmrCheckAsynchronousEvent_Timer", [this] { AfterSettling(); });
        });
    connect(cbSelectSource, QOverload<int>::of(&QComboBox::activated), this,
            [this] { Guarded("cbSelectSource_Click", [this] { cbSelectSource_Click(); }); });
    connect(cmdBrowsePackage, &QPushButton::clicked, this,
            [this] { Guarded("cmdBrowsePackage_Click", [this] { cmdBrowsePackage_Click(); }); });
    connect(cmdDestination, &QPushButton::clicked, this,
            [this] { Guarded("cmdDestination_Click", [this] { cmdDestination_Click(); }); });
    connect(cmdReload, &QPushButton::clicked, this,
            [this] { Guarded("cmdReload_Click", [this] { cmdReload_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("CmdCancel_Click", [this] { CmdCancel_Click(); }); });
}

frmReload::~frmReload() = default;

void frmReload::Open(QWidget* owner)
{
    // A window that is already loaded is left as it is, with its list and any running request.
    if (LoadedInstance<frmReload>())
        return;
    FormInstance<frmReload>().ShowModal(owner);
}

void frmReload::Form_Load()
{
    TraceScope trace("frmReload::Form_Load", Procedure::Sub);
    resReload::Resources_frmReload(*this, languageOffset);
    mruList_.Attach(*cbSelectSource, QString(), kRecentFolders);
    // Set after the history is attached, so the default folder is what the field shows and what
    // the timer below lists.
    cbSelectSource->setEditText(PackagesFolder());
    // Holds until the destination dialog is confirmed; a reload started without visiting that
    // dialog goes here.
    reloadDestination_ = QStringLiteral("c:\\");
    // The first listing is left to the timer because it may open a message box, which would
    // otherwise come up in the middle of loading.
    tmrGetDefaultPackages_->SetEnabled(true);
}

void frmReload::Form_Unload()
{
    TraceScope trace("frmReload::Form_Unload", Procedure::Sub);
    // Stops all three sources of later calls, the watch and both timers, so that none of them
    // lists a folder or opens a box for an unloaded window. The engine's request itself is not
    // stopped.
    watch_.Forget();
    tmrGetDefaultPackages_->SetEnabled(false);
    settle_->SetEnabled(false);
    mruList_.Persist();
    ResetEngineerProgress(this);
}

// Refills the list from scratch, puts the folder in the source field and selects the first
// package. Subfolders and names that IsSafeName rejects are left out, so a folder holding only
// such entries counts as empty: the operator gets the message, and both the reload and the
// destination button are disabled.
void frmReload::GetPackageFiles(const QString& folder)
{
    TraceScope trace("frmReload::GetPackageFiles", Procedure::Sub, "Entering with parameters (%)",
                     folder);
    lstPackages->clear();
    cbSelectSource->setEditText(folder);
    for (const FileEntry& entry :
         ListFiles(FolderWithoutSeparator(folder), QStringLiteral("*.tar.gz")))
        if (!entry.isFolder && kyv::paths::IsSafeName(entry.name.toStdString()))
            lstPackages->addItem(entry.name);
    const bool found = lstPackages->count() > 0;
    if (found)
        lstPackages->setCurrentRow(0);
    else
        Box(TextOrEmpty(kNoPackages), kInformationOk);
    cmdReload->setEnabled(found);
    cmdDestination->setEnabled(found);
}

void frmReload::cbSelectSource_Click()
{
    GetPackageFiles(cbSelectSource->Text());
}

void frmReload::cmdBrowsePackage_Click()
{
    TraceScope trace("frmReload::cmdBrowsePackage_Click", Procedure::Sub);
    FolderDialogRequest request;
    request.instruction = QStringLiteral("Select the directory where the packages can be found.");
    request.startFolder = cbSelectSource->Text();
    request.statusLine = true;
    // The callback only writes the status line and ignores the result; unlike the destination
    // dialog, this one puts no limit on the folder.
    const std::optional<FolderChoice> chosen = FolderDialogs().BrowseFolder(
        request, [](FolderDialogSession& dialog, const QString& path, const QString& name)
        { ShowSelectionStatus(dialog, path, name); });
    // A network machine has a name but no path, so choosing one leaves the present list alone,
    // just as cancelling does.
    if (chosen && !chosen->path.isEmpty())
        GetPackageFiles(chosen->path);
}

void frmReload::dlgBrowseDestination_SelectionChanged(FolderDialogSession& dialog,
                                                      const QString& path,
                                                      const QString& displayName)
{
    // Disabled anew at each change of selection, so OK cannot stay enabled from a drive selected
    // earlier. A machine name ends here without a message; a folder that is no drive gets one.
    dialog.SetOkEnabled(false);
    if (!ShowSelectionStatus(dialog, path, displayName))
        return;
    if (IsMachineDrive(path))
        return dialog.SetOkEnabled(true);
    Box(QStringLiteral("Only select a drive of the machine. Do not select any subdirectories."), 0);
}

void frmReload::cmdDestination_Click()
{
    TraceScope trace("frmReload::cmdDestination_Click", Procedure::Sub);
    FolderDialogRequest request;
    request.instruction =
        QStringLiteral("Only select the drive of the machine. Do not select any subdirectories.");
    request.startFolder = reloadDestination_;
    request.statusLine = true;
    const std::optional<FolderChoice> chosen =
        FolderDialogs().BrowseFolder(request, &frmReload::dlgBrowseDestination_SelectionChanged);
    if (!chosen)
        return;
    // The destination is kept with a closing backslash: "\\machine\share" becomes
    // "\\machine\share\". A choice without a path is turned into a network name by putting two
    // backslashes before its display name.
    reloadDestination_ = chosen->path.isEmpty() ? QStringLiteral("\\\\") + chosen->displayName
                                                : chosen->path + QLatin1Char('\\');
}

void frmReload::cmdReload_Click()
{
    TraceScope trace("frmReload::cmdReload_Click", Procedure::Sub);
    // Only a folder that a reload is started from enters the history; browsing or listing alone
    // does not add it.
    mruList_.AddValue(cbSelectSource->Text(), QString());
    ReloadPackage();
}

void frmReload::ReloadPackage()
{
    TraceScope trace("frmReload::ReloadPackage", Procedure::Sub);
    // The name is kept, not the row: the list may be refilled while the
    // engine is asked.
    const QListWidgetItem* row = lstPackages->currentItem();
    if (!row)
        return;
    const QString package = row->text();
    const QString source = cbSelectSource->Text();
    // From here each way out without a running request has to unlock the window, as ReloadEnded
    // comes only after Watch. The exception is passed on once that is done.
    SetReloading(true);
    int requestId = -1;
    try
    {
        // The folder and the file name are passed separately, the folder with a backslash added:
        // "d:\packages" is sent as "d:\packages\".
        requestId = BoardFilesClient().StartReloadPackage(source + QLatin1Char('\\'), package,
                                                          reloadDestination_);
    }
    catch (const RuntimeError&)
    {
        SetReloading(false);
        throw;
    }
    // Stored before the test, so a refused start leaves a negative id here, while an exception
    // leaves the former value.
    asyncRequestId = requestId;
    if (requestId < 0)
    {
        SetReloading(false);
        Box(QStringLiteral("The engine did not start the reload of ") + package +
                QStringLiteral(": the machine is not waiting for a board, or another request "
                               "runs."),
            box::kExclamation);
        return;
    }
    watch_.Watch(requestId);
}

// Cancel is enabled exactly when the other controls are not. Unlocking enables the reload and
// destination buttons without looking at the list; the next GetPackageFiles sets them by what it
// finds.
void frmReload::SetReloading(bool reloading)
{
    cmdCancel->setEnabled(reloading);
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmdReload, cmdDestination, fraSelectSource, cbSelectSource,
                                         cmdBrowsePackage, lblSelectPackage, lstPackages})
        control->setEnabled(!reloading);
    SetBusyPointer(*this, reloading);
}

void frmReload::ReloadEnded()
{
    TraceScope trace("frmReload::tmrCheckAsynchronousEvent_Timer", Procedure::Sub);
    SetReloading(false);
    // SetReloading has just restored the normal pointer. The busy one is put back for the settling
    // time and stays until AfterSettling removes it.
    SetBusyPointer(*this, true);
    settle_->SetEnabled(true);
}

// The pointer is restored before the listing, as GetPackageFiles may open a message box and wait
// for the operator.
void frmReload::AfterSettling()
{
    ResetEngineerProgress(this);
    SetBusyPointer(*this, false);
    GetPackageFiles(cbSelectSource->Text());
}

void frmReload::CmdCancel_Click()
{
    TraceScope trace("frmReload::CmdCancel_Click", Procedure::Sub);
    // Asks no question and unlocks nothing; the window comes back through ReloadEnded. Once the
    // request has ended there is no id left to stop, so a late click does nothing.
    if (watch_.Watching())
        EngineerClient().StopAsynchRequest(watch_.RequestId());
}

} // namespace gui
