// The title rows' selectors: each opens its pop-up menu just below itself,
// and the choice comes back as a tool click.

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

namespace
{

// The pop-up's top-left corner at the selector's bottom-left corner.
void PopupBelow(ToolBarControl& bar, const QWidget& selector, const QString& menu)
{
    const QPoint corner = selector.mapToGlobal(QPoint(0, selector.height()));
    bar.PopupMenu(menu, QPoint(PixelsToTwips(corner.x()), PixelsToTwips(corner.y())));
}

} // namespace

void frmEngineer::WireSelectors()
{
    WireClick(cmdView, "cmdView_Click", &frmEngineer::cmdView_Click);
    WireClick(cmdViewby, "cmdViewby_Click", &frmEngineer::cmdViewby_Click);
    WireClick(cmdWindow, "cmdWindow_Click", &frmEngineer::cmdWindow_Click);
    WireClick(cmdWindowConfig, "cmdWindowConfig_Click", &frmEngineer::cmdWindowConfig_Click);
}

void frmEngineer::cmdView_Click()
{
    TraceScope trace("frmEngineer::cmdView_Click", Procedure::Sub);
    // No board tree while a height calibration runs.
    const bool calibrating = EngineerClient().IsHeightCalibrationActive();
    SSActiveToolBars1->Tools(QStringLiteral("ID_BoardTree")).SetEnabled(!calibrating);
    PopupBelow(*SSActiveToolBars1, *cmdView, QStringLiteral("ID_View"));
}

void frmEngineer::cmdViewby_Click()
{
    TraceScope trace("frmEngineer::cmdViewby_Click", Procedure::Sub);
    PopupBelow(*SSActiveToolBars1, *cmdViewby, QStringLiteral("ID_Viewby.."));
}

void frmEngineer::cmdWindow_Click()
{
    TraceScope trace("frmEngineer::cmdWindow_Click", Procedure::Sub);
    General::ZoomDisplay(kyvTimesOne);
    if (engineOffline)
        for (const char* id : {"ID_CameraView", "ID_EntireFrame"})
            SSActiveToolBars1->Tools(QString::fromLatin1(id)).SetEnabled(false);
    PopupBelow(*SSActiveToolBars1, *cmdWindow, QStringLiteral("ID_Window"));
}

void frmEngineer::cmdWindowConfig_Click()
{
    TraceScope trace("frmEngineer::cmdWindowConfig_Click", Procedure::Sub);
    // The laser page sets a zoom of its own.
    if (!FormMod::IsFormLoaded(QStringLiteral("frmPrefLaser")))
        General::ZoomDisplay(kyvTimesOne);
    PopupBelow(*SSActiveToolBars1, *cmdWindowConfig, QStringLiteral("ID_ViewConfig"));
}

} // namespace gui
