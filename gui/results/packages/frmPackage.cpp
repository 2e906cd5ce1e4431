/*
 * Lets the operator pick a board program and a destination folder, has the engine pack it, and
 * waits for the end without blocking the window. Form_Load fills the list and the field;
 * cmdPackage_Click locks the controls, starts the request and hands its id to watch_, whose
 * callback PackageEnded unlocks them. Packaging() is true exactly while watch_ watches, so the
 * lock of SetPackaging and the watch have to begin and end together. Cancel only asks the engine
 * to stop; the controls come back through the same end of request.
 */
#include "gui/results/packages/frmPackage.h"

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/results/client/BoardFilesClient.h"
#include "gui/results/packages/BusyWindow.h"
#include "gui/results/packages/PackagesFolder.h"
#include "gui/results/packages/resPackage.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"

namespace gui
{

namespace
{

constexpr int kBoardIcon = 1;
constexpr int kRecentDestinations = 5;
constexpr int kInstruction = 1506;
constexpr int kCancelQuestion = 1508;
// The same text number that Resources_frmPackage uses for the window's caption.
constexpr int kTitle = 1496;

} // namespace

// The callback of watch_ uses this window. As the last member, watch_ is destroyed first, which
// stops its timer while the other members still exist.
frmPackage::frmPackage()
    : Form("frmPackage"), lstBoards(PlaceNamed(new ListViewControl("lstBoards", this), "lstBoards",
                                               120, 360, 5415, 2415)),
      lblBoardList(PlaceNamed(new QLabel(this), "lblBoardList", 120, 120, 2415, 255)),
      fraPackageDestination(
          PlaceNamed(new QGroupBox(this), "fraPackageDestination", 120, 2880, 5415, 855)),
      cmbPackageDestinaton(PlaceNamed(new ComboBox("cmbPackageDestinaton", fraPackageDestination),
                                      "cmbPackageDestinaton", 120, 360, 4095, 315)),
      cmdBrowse(
          PlaceNamed(new QPushButton(fraPackageDestination), "cmdBrowse", 4320, 330, 975, 375)),
      chkIncludeImages(PlaceNamed(new CheckBox("chkIncludeImages", this), "chkIncludeImages", 120,
                                  3840, 2415, 315)),
      cmdPackage(PlaceNamed(new QPushButton(this), "cmdPackage", 3240, 3840, 1095, 375)),
      cmdCancel(PlaceNamed(new QPushButton(this), "cmdCancel", 4440, 3840, 1095, 375)),
      watch_(QStringLiteral("frmPackage"), kPollMs, [this] { PackageEnded(); })
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5655, 4380);
    lstBoards->SetView(ListViewControl::View::Report);
    cmbPackageDestinaton->setEditable(true);
    cmbPackageDestinaton->setEditText(QStringLiteral("<no directory selected>"));
    chkIncludeImages->SetValue(CheckBox::Checked);
    // lstBoards stays enabled while a request runs, so a click can arrive then;
    // UpdatePackageButton keeps cmdPackage disabled in that case.
    lstBoards->OnItemClick([this](ListItem&, int) { UpdatePackageButton(); });
    connect(cmdBrowse, &QPushButton::clicked, this,
            [this] { Guarded("cmdBrowse_Click", [this] { cmdBrowse_Click(); }); });
    connect(cmdPackage, &QPushButton::clicked, this,
            [this] { Guarded("cmdPackage_Click", [this] { cmdPackage_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("cmdCancel_Click", [this] { CmdCancel_Click(); }); });
}

frmPackage::~frmPackage() = default;

void frmPackage::Open(QWidget* owner)
{
    // A second call returns at once, so the loaded window keeps its selection and its running
    // watch.
    if (LoadedInstance<frmPackage>())
        return;
    FormInstance<frmPackage>().ShowModal(owner);
}

void frmPackage::Form_Load()
{
    TraceScope trace("frmPackage::Form_Load", Procedure::Sub);
    resPackage::Resources_frmPackage(*this, languageOffset);
    packagesFolder_ = PackagesFolder();
    // Found in any letter case: "Packages" of the reload window is this one.
    if (!FolderExists(packagesFolder_))
        DriveScan::CheckForDir(installRoot, QLatin1String(kPackagesFolderName));
    // Attached before the default folder is entered below, so the field ends up showing
    // packagesFolder_ whatever the history brings.
    mruList_.Attach(*cmbPackageDestinaton, QString(), kRecentDestinations);
    cmdCancel->setEnabled(false);
    ListModel& columns = lstBoards->ListItems();
    columns.ClearColumns();
    for (const char* heading : {"Boardname", "Size", "Date"})
        columns.AddColumn(QString::fromLatin1(heading));
    DriveScan::SearchFileSpec(*lstBoards, cadFolder, QStringLiteral("*.plx"), kBoardIcon);
    // Needs the filled list, as it looks for an existing row. The button update that closes this
    // method depends on the selection left here.
    DriveScan::SelectListItemByText(*lstBoards, General::GetBoardTemplate());
    cmbPackageDestinaton->AddItem(packagesFolder_);
    cmbPackageDestinaton->setEditText(packagesFolder_);
    UpdatePackageButton();
}

void frmPackage::Form_Unload()
{
    TraceScope trace("frmPackage::Form_Unload", Procedure::Sub);
    // The engine's request runs on; only the waiting ends.
    watch_.Forget();
    mruList_.Persist();
}

void frmPackage::UpdatePackageButton()
{
    // Nothing to pack without a selected board program.
    cmdPackage->setEnabled(!Packaging() && lstBoards->SelectedItem() != nullptr);
}

void frmPackage::cmdBrowse_Click()
{
    TraceScope trace("frmPackage::cmdBrowse_Click", Procedure::Sub);
    FolderDialogRequest request;
    request.instruction = TextOrEmpty(kInstruction);
    request.startFolder = packagesFolder_;
    const std::optional<FolderChoice> chosen = FolderDialogs().BrowseFolder(request, {});
    const QString folder = chosen ? chosen->path : QString();
    // A cancelled dialog and a choice without a path both arrive here as an empty folder, and the
    // default folder then replaces the field's text.
    cmbPackageDestinaton->setEditText(folder.isEmpty() ? PackagesFolder() : folder);
}

void frmPackage::cmdPackage_Click()
{
    TraceScope trace("frmPackage::cmdPackage_Click", Procedure::Sub);
    // The name is kept, not the row: the list may change while the engine is asked.
    const ListItem* row = lstBoards->SelectedItem();
    if (!row)
        return;
    const QString board = row->Text();
    const bool includeImages = chkIncludeImages->Value() == CheckBox::Checked;
    const QString destination = cmbPackageDestinaton->Text();
    mruList_.AddValue(destination, QString());
    // The destination was read before the history was changed; writing it back keeps the field
    // equal to what the engine is given.
    cmbPackageDestinaton->setEditText(destination);
    // Locked before the engine is asked. An exception or a negative id means that no PackageEnded
    // will follow, so both of those ways out must unlock the controls themselves.
    SetPackaging(true);
    int requestId = -1;
    try
    {
        requestId = BoardFilesClient().StartPackage(board, destination, includeImages);
    }
    catch (const RuntimeError&)
    {
        SetPackaging(false);
        throw;
    }
    if (requestId < 0)
    {
        SetPackaging(false);
        ShowMessage(QStringLiteral("The engine did not start packaging ") + board +
                        QStringLiteral(": another request runs, or the destination is not an "
                                       "existing folder."),
                    box::kExclamation, TextOrEmpty(kTitle));
        return;
    }
    // From here on Packaging() is true, and unlocking is left to PackageEnded.
    watch_.Watch(requestId);
}

void frmPackage::CmdCancel_Click()
{
    TraceScope trace("frmPackage::CmdCancel_Click", Procedure::Sub);
    if (!Packaging())
        return;
    // Noted for the comparison after the question. If request 7 ends while the box is open,
    // RequestId() is -1 afterwards and no stop is sent.
    const int requestId = watch_.RequestId();
    if (ShowMessage(TextOrEmpty(kCancelQuestion), box::kYesNo, TextOrEmpty(kTitle)) != box::kYes)
        return;
    // The request may have ended while the question was open.
    if (watch_.Watching() && watch_.RequestId() == requestId)
        EngineerClient().StopAsynchRequest(requestId);
}

void frmPackage::SetPackaging(bool packaging)
{
    cmdCancel->setEnabled(packaging);
    cmbPackageDestinaton->setEnabled(!packaging);
    cmdBrowse->setEnabled(!packaging);
    cmdPackage->setEnabled(!packaging);
    SetBusyPointer(*this, packaging);
    // The line above enables cmdPackage even without a selected row, so UpdatePackageButton
    // decides last. At the end of a request Packaging() is already false here, because
    // RequestWatch forgets the request before it calls back.
    if (!packaging)
        UpdatePackageButton();
}

// Runs for a finished and for a cancelled request alike; it learns only that the request is over,
// not whether a package was written.
void frmPackage::PackageEnded()
{
    TraceScope trace("frmPackage::tmrCheckAsynchronousEvent_Timer", Procedure::Sub);
    SetPackaging(false);
    ResetEngineerProgress(this);
}

} // namespace gui
