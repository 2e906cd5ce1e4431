/*
 * Lets the operator choose a folder and type a file name, then has the engine write its time-stamp
 * records there. The create button follows the name box and is enabled only while there is text in
 * it. A click checks the name, notes the state of the file, calls the engine and compares the
 * state again, because success is judged by the file and not by the call alone. Every outcome ends
 * in a message box, and the window stays open.
 */
#include "gui/results/timestamp/frmTimestampFile.h"

#include "gui/results/client/BoardFilesClient.h"
#include "gui/results/timestamp/resTimestampFile.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "platform/paths/Paths.h"

#include <QFileInfo>

namespace gui
{

namespace
{

constexpr int kCreatedText = 1571;

void Box(const QString& prompt, int buttons = 0)
{
    Dialogs().StandardBox({prompt, buttons, QStringLiteral("QM72"), QString(), 0});
}

// What the file looks like before the engine's call, to see that it wrote.
struct FileMark
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;

    // A missing path, or one that is not a regular file, gives the default mark: exists false,
    // size -1 and no date. Two such marks compare equal.
    static FileMark Of(const QString& windowsPath)
    {
        const QFileInfo info(NativePath(windowsPath));
        if (!info.isFile())
            return {};
        return {true, info.size(), info.lastModified()};
    }
    bool operator==(const FileMark&) const = default;
};

} // namespace

frmTimestampFile::frmTimestampFile()
    : Form("frmTimestampFile"),
      fraDetails(PlaceNamed(new QGroupBox(this), "fraDetails", 120, 120, 5655, 1455)),
      lblDirectoryName(PlaceNamed(new QLabel(QStringLiteral("Directory :"), fraDetails),
                                  "lblDirectoryName", 120, 360, 1215, 255)),
      lblDirectory(PlaceNamed(new QLabel(FolderWithoutSeparator(logFolder), fraDetails),
                              "lblDirectory", 1440, 330, 3495, 315)),
      cmdBrowse(PlaceNamed(new QPushButton(QStringLiteral("..."), fraDetails), "cmdBrowse", 5040,
                           330, 495, 315)),
      lblFileName(PlaceNamed(new QLabel(QStringLiteral("Timestamp File :"), fraDetails),
                             "lblFileName", 120, 840, 1215, 255)),
      txtTimeStampFile(PlaceNamed(new TextBox("txtTimeStampFile", fraDetails), "txtTimeStampFile",
                                  1440, 810, 3495, 315)),
      cmdCreateTimestampFile(
          PlaceNamed(new QPushButton(this), "cmdCreateTimestampFile", 3720, 1680, 2055, 375))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5895, 2550);
    lblDirectory->setFrameShape(QFrame::Box);
    // The name box starts empty, and textChanged fires only on a change, so the button has to
    // start disabled here.
    cmdCreateTimestampFile->setEnabled(false);
    connect(cmdBrowse, &QPushButton::clicked, this,
            [this] { Guarded("cmdBrowse_Click", [this] { cmdBrowse_Click(); }); });
    connect(txtTimeStampFile, &QLineEdit::textChanged, this,
            [this] { Guarded("txtTimeStampFile_Change", [this] { txtTimeStampFile_Change(); }); });
    connect(cmdCreateTimestampFile, &QPushButton::clicked, this,
            [this] {
                Guarded("cmdCreateTimestampFile_Click", [this] { cmdCreateTimestampFile_Click(); });
            });
}

// A window already loaded is only raised, so its folder and typed name survive. A new one is
// placed by subtracting its own centre from the owner's: with an owner centre of (499, 399) and a
// window centre of (196, 84) it moves to (303, 315).
void frmTimestampFile::Open(QWidget* owner)
{
    if (frmTimestampFile* open = LoadedInstance<frmTimestampFile>())
        return open->raise();
    frmTimestampFile& window = FormInstance<frmTimestampFile>();
    window.ShowModeless(owner);
    if (owner)
        window.move(owner->geometry().center() - window.rect().center());
}

void frmTimestampFile::Form_Load()
{
    TraceScope trace("frmTimestampFile::Form_Load", Procedure::Sub);
    resTimestampFile::Resources_frmTimestampFile(*this, languageOffset);
}

void frmTimestampFile::cmdBrowse_Click()
{
    TraceScope trace("frmTimestampFile::cmdBrowse_Click", Procedure::Sub);
    FolderDialogRequest request;
    request.instruction = QStringLiteral("Select the directory where the timestamp file is to be "
                                         "created.");
    request.startFolder = lblDirectory->text();
    request.statusLine = true;
    // An empty result and an empty path both leave the shown folder as it was.
    if (const std::optional<FolderChoice> chosen = FolderDialogs().BrowseFolder(request, {}))
        if (!chosen->path.isEmpty())
            lblDirectory->setText(FolderWithoutSeparator(chosen->path));
}

void frmTimestampFile::txtTimeStampFile_Change()
{
    // Tests only for emptiness; whether the name is acceptable is decided at the click.
    cmdCreateTimestampFile->setEnabled(!txtTimeStampFile->Text().isEmpty());
}

void frmTimestampFile::cmdCreateTimestampFile_Click()
{
    TraceScope trace("frmTimestampFile::cmdCreateTimestampFile_Click", Procedure::Sub);
    const QString name = txtTimeStampFile->Text();
    // The engine writes where it is told: only a name inside the folder.
    if (!kyv::paths::IsSafeName(name.toStdString()))
        return Box(name + QStringLiteral(" is not a plain file name: no folder separators, no "
                                         "\"..\" and no control characters."),
                   box::kExclamation);
    QString folder = lblDirectory->text();
    // Adds the separator only where it is lacking: "D:\Logs" and "a.txt" give "D:\Logs\a.txt",
    // while "D:\" does not get a second one.
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    const QString path = folder + name;
    // Must be taken before the engine's call, or an older file of the same name would pass for a
    // new one.
    const FileMark before = FileMark::Of(path);
    try
    {
        BoardFilesClient().CreateTimestampFile(path);
    }
    catch (const RuntimeError& error)
    {
        // A reported engine error ends the click here, so the comparison below runs only after a
        // call that returned normally.
        return Box(path + QStringLiteral(" was not created: ") + error.Description(),
                   box::kExclamation);
    }
    const FileMark after = FileMark::Of(path);
    // Fails when there is no file, or when existence, size and modification time are all as
    // before, meaning an old file was left untouched.
    if (!after.exists || after == before)
        return Box(path + QStringLiteral(" was not created: the engine holds no time-stamp "
                                         "records or could not write the file."),
                   box::kExclamation);
    Box(path + QLatin1Char(' ') + TextOrEmpty(kCreatedText));
}

} // namespace gui
