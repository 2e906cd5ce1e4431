/*
 * Lets the user swap the engine's 2-D calibration file from a single button. A click passes
 * through Guarded and the public handler to LoadCalibrationFile, which asks the engine for its
 * current file, offers the open dialog, asks for confirmation and only then calls
 * ReloadCalibrationFile. Each of these stages can end the command, and until the last one the
 * engine has only been queried.
 */
#include "gui/preferences/calibration/frmPrefCalibrate.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <optional>

namespace gui
{

namespace
{

// Text ids; the title serves both message boxes of this page.
constexpr int kTitle = 1231;
constexpr int kNoFileLoaded = 1233;
constexpr int kConfirmLoad = 1234;

} // namespace

frmPrefCalibrate::frmPrefCalibrate(PreferencePageHost& host)
    : PreferencePage("frmPrefCalibrate", host), pnlCalibrate(new Panel3D("pnlCalibrate", this)),
      cmdLoadCalibrationFile(
          DialogButton(pnlCalibrate, "cmdLoadCalibrationFile", 240, 240, 2400, 435))
{
    gui::PlaceTwips(*pnlCalibrate, 0, 0, kWidthTwips, kHeightTwips);
    connect(cmdLoadCalibrationFile, &QPushButton::clicked, this,
            [this] {
                Guarded("cmdLoadCalibrationFile_Click", [this] { cmdLoadCalibrationFile_Click(); });
            });
}

void frmPrefCalibrate::Page_Load()
{
    TraceScope trace("frmPrefCalibrate::Form_Load", Procedure::Sub);
    TextStep(4091, CaptionOf(cmdLoadCalibrationFile));
}

void frmPrefCalibrate::cmdLoadCalibrationFile_Click()
{
    TraceScope trace("frmPrefCalibrate::cmdLoadCalibrationFile_Click", Procedure::Sub);
    // A cancelled dialog or any error ends the command without a word.
    SkipOnError([this] { LoadCalibrationFile(); });
}

void frmPrefCalibrate::LoadCalibrationFile()
{
    const PreferencesClient engine;
    const QString current = engine.GetCurrent2dCalibrationFilename();
    if (current.isEmpty())
    {
        ShowMessage(TextOrEmpty(kNoFileLoaded), box::kExclamation, TextOrEmpty(kTitle));
        return;
    }
    OpenFileRequest request;
    // A current file that is no longer on disk is not suggested; the dialog then starts without a
    // file name.
    request.fileName = FileExists(current) ? current : QString();
    request.filter = QStringLiteral("Cal Files (*.cal)|*.cal|text files (*.txt)|*.txt");
    // The backslash before u500 must stay doubled, since a single one followed by u would start a
    // universal character name in C++. installRoot has to end with its own separator.
    request.initialFolder = installRoot + QStringLiteral("data\\u500\\");
    const std::optional<QString> chosen = FileDialogs().OpenFile(request);
    if (!chosen)
        return;
    // The chosen path follows text 1234 directly, with no separator added. Any answer but Yes
    // leaves the engine's calibration as it is.
    if (ShowMessage(TextOrEmpty(kConfirmLoad) + *chosen, box::kYesNo, TextOrEmpty(kTitle)) ==
        box::kYes)
        engine.ReloadCalibrationFile(*chosen);
}

} // namespace gui
