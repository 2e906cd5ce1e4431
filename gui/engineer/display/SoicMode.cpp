// SOIC mode of frmEngineer's main display: the engineer points at the
// top-left corner of a small-outline component on the camera image and the
// engine writes the search area of its device type; meanwhile the location
// pop-up offers only the SOIC entries.

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include "Veskor/VeskorTypes.h"

#include <array>

namespace gui
{

namespace
{

// The entries that do not apply in SOIC mode, in the order they are set;
// each is global to the toolbar, so it goes from every menu that holds it.
constexpr std::array<const char*, 10> kSplitComponentEntries = {"ID_MenuBreak",
                                                                "ID_InspectLocation",
                                                                "ID_InspectAllRowsForLargeSOIC",
                                                                "ID_TrainMenu",
                                                                "ID_EditMenu",
                                                                "ID_InsertMenu",
                                                                "ID_PartMover",
                                                                "ID_ListSimilarComponents",
                                                                "ID_SaveImage",
                                                                "ID_Delete"};

void SetSplitComponentEntriesVisible(ToolBarControl& bar, bool visible)
{
    for (const char* id : kSplitComponentEntries)
        bar.Tools(QString::fromLatin1(id)).SetVisible(visible);
}

} // namespace

void frmEngineer::EnterSOICMode(const QString& location)
{
    TraceScope trace("frmEngineer::EnterSOICMode", Procedure::Sub, "Entering with parameters (%)",
                     location);
    soicModeActive = true;
    if (!location.isEmpty())
        General::JogToComponent(location, kyvLocation, false, true, false);
    else
        SetViewMode(kViewCamera, false);
}

void frmEngineer::ExitSOICMode()
{
    TraceScope trace("frmEngineer::ExitSOICMode", Procedure::Sub);
    soicModeActive = false;
    // The hidden entries come back however the mode ends.
    MakeVisibleAfterSplitComponents();
    if (ShowMessage(TextOrEmpty(1492), box::kYesNo, TextOrEmpty(1491)) == box::kYes)
        SetXYForCompRegion(General::GetCurrentLocation(), General::GetCurrentType(), mouseDownX,
                           mouseDownY);
    SSActiveToolBars1->SetText({QStringLiteral("Board"), QStringLiteral("ID_OnComponent"),
                                QStringLiteral("ID_EnterSoicMode")},
                               TextOrEmpty(1486));
}

void frmEngineer::SetXYForCompRegion(const QString& location, const QString& type, int clickedX,
                                     int clickedY)
{
    TraceScope trace("frmEngineer::SetXYForCompRegion", Procedure::Sub,
                     "Entering with parameters (%, %, %, %)", location, type, clickedX, clickedY);
    // Entering the mode jogged the location to the middle of the view port;
    // the engine takes both points as display points.
    const QPoint centre(viewPortWidth / 2, viewPortHeight / 2);
    EngineerClient().SetSearchComponentArea(location, type, centre, QPoint(clickedX, clickedY));
}

void frmEngineer::CancelSOICMode()
{
    TraceScope trace("frmEngineer::CancelSOICMode", Procedure::Sub);
    soicModeActive = false;
    MakeVisibleAfterSplitComponents();
    SSActiveToolBars1->Tools(QStringLiteral("ID_EnterSoicMode")).SetVisible(true);
}

void frmEngineer::MakeInvisibleForSplitComponents()
{
    TraceScope trace("frmEngineer::MakeInvisibleForSplitComponents", Procedure::Sub);
    SetSplitComponentEntriesVisible(*SSActiveToolBars1, false);
}

void frmEngineer::MakeVisibleAfterSplitComponents()
{
    TraceScope trace("frmEngineer::MakeVisibleAfterSplitComponents", Procedure::Sub);
    SetSplitComponentEntriesVisible(*SSActiveToolBars1, true);
}

} // namespace gui
