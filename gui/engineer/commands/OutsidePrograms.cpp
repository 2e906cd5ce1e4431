// The outside programs of the engineering window: the device-options
// program on the loaded board program, and the 3-D viewer on a fresh image
// of one deposit. Both start with an argument vector, each path one
// argument, so paths with blanks arrive whole.

#include "gui/engineer/commands/OutsidePrograms.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/AtomicTextFile.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/OutsidePrograms.h"
#include "gui/runtime/services/ProgramService.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gui
{

namespace
{

// The engine writes the image of the location named in this file while it
// exists (one line: the location, a blank, the image path; no line end).
const QString kImageRequestFile = QStringLiteral("c:\\temp\\qdvimagecreate.txt");

// The request file is gone however the jog ends.
class ImageRequest
{
public:
    ImageRequest(const QString& location, const QString& image)
    {
        QDir().mkpath(QFileInfo(NativePath(kImageRequestFile)).absolutePath());
        AtomicTextFile file = AtomicTextFile::Create(kImageRequestFile);
        file.Write(location + QStringLiteral(" ") + image);
        file.Commit();
    }
    ~ImageRequest() { QFile::remove(NativePath(kImageRequestFile)); }
    ImageRequest(const ImageRequest&) = delete;
    ImageRequest& operator=(const ImageRequest&) = delete;
};

} // namespace

QString ImageRequestFile()
{
    return kImageRequestFile;
}

void frmEngineer::CallParvaneEXE()
{
    TraceScope trace("frmEngineer::CallParvaneEXE", Procedure::Sub);
    try
    {
        const QString placement = cadFolder + General::GetBoardTemplate() + QStringLiteral(".plx");
        const QString database = installRoot + StartupClient().CurrentDatabaseName();
        if (Programs().StartDetached(ParvanePath(), {NativePath(placement), NativePath(database)}))
            return;
    }
    catch (const RuntimeError&)
    {
        // Every failure on the way ends in the one message below.
    }
    CommandSteps::ShowInformation(
        QStringLiteral("The ParvaneEXE is not present you will need to reinstall it."));
}

void ShowDepositIn3D(frmEngineer& window)
{
    const QString image = installRoot + QStringLiteral("img\\QDV_tmp.pgm");
    CommandSteps::HideDeviceEditor();
    {
        const ImageRequest request(window.selectedLocation, image);
        General::JogToComponent(window.clickedLocation, 0, false, false, true);
        QString noLocation;
        window.DisplayCurrentData(false, noLocation);
    }
    CommandSteps::ReshowDeviceEditor(window);
    const QString viewer = GlyptorPath();
    if (Programs().ProgramExists(viewer))
    {
        Programs().StartDetached(viewer, {NativePath(image)});
        return;
    }
    // Abort, Retry and Ignore without an icon; the answer is not used.
    constexpr int kAbortRetryIgnore = 2;
    ShowMessage(QStringLiteral("3D Rendering Software not installed"), kAbortRetryIgnore,
                QStringLiteral("Error"));
}

} // namespace gui
