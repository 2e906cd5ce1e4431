// The main display's pop-ups on frmEngineer: the bare-board menu with the
// fiducial entries, the location menu with its SOIC entries, and the
// commands of both that act on the pressed point.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include <array>

namespace gui
{

namespace
{

// A value of displayViewMode; in this mode the set-fiducial entries are enabled again after the
// bare-board menu call.
constexpr int kFiducialShown = 17;
// The order counts: index i stands for fiducial i + 1, and index 2 is the entry that depends on
// the board having a third fiducial.
constexpr std::array<const char*, 3> kSetFiducial = {"ID_SetFiducial1", "ID_SetFiducial2",
                                                     "ID_SetFiducial3"};

} // namespace

// The press is held in coordinates of picMainDisplay_, so it is mapped to screen pixels first and
// each axis is then converted to twips for PopupMenu.
std::optional<QPoint> frmEngineer::PopupPosition() const
{
    // The location menu of the results tree opens where the tree was
    // clicked, at the mouse: the display's last press lies elsewhere.
    if (bInspectionTree)
        return std::nullopt;
    const QPoint screen = picMainDisplay_->mapToGlobal(QPoint(mouseDownX, mouseDownY));
    return QPoint(PixelsToTwips(screen.x()), PixelsToTwips(screen.y()));
}

// Brings the entries in line with the engine's fiducials and the view mode, then opens the menu.
// Tool states stay on the shared bar between calls, so a state not set here is the one left by
// earlier code.
void frmEngineer::DisplayFiducialPopup()
{
    TraceScope trace("frmEngineer::DisplayFiducialPopup", Procedure::Sub);
    ToolBarControl& bar = *SSActiveToolBars1;
    const StartupClient engine;
    const int count = engine.FiducialCount();
    // With a count of 2 both entries for fiducial 3 are disabled; with 3 they are enabled.
    const bool third = count > 2;
    bar.Tools(QStringLiteral("ID_SetFiducial3")).SetEnabled(third);
    bar.Tools(QStringLiteral("ID_GotoFiducial3")).SetEnabled(third);
    const bool fidsInspected = engine.HasInspectedFids();
    bar.Tools(QStringLiteral("ID_InspectBlockSkipMarks")).SetEnabled(fidsInspected);
    // Passes over index 2 when there is no third fiducial, so enabling the set does not undo the
    // disabling of ID_SetFiducial3 above.
    const auto enableSetFiducials = [&bar, third](bool enabled)
    {
        for (std::size_t i = 0; i < kSetFiducial.size(); ++i)
            if (i < 2 || third)
                bar.Tools(QString::fromLatin1(kSetFiducial[i])).SetEnabled(enabled);
    };
    if (displayViewMode == kViewCamera || displayViewMode == kViewEntireFrame)
        enableSetFiducials(true);
    ToolRef editDeposit = bar.Tools(QStringLiteral("ID_EditDeposit"));
    if (!engineOffline && !bInspectionTree && displayViewMode == kView2DCadVerification)
    {
        editDeposit.SetVisible(true);
        editDeposit.SetEnabled(fidsInspected);
        if (fidsInspected)
        {
            // A press on a location offers moving and deleting it; a press on bare board offers
            // only inserting.
            const bool onLocation = !currentLocation.isEmpty();
            bar.Tools(QStringLiteral("ID_InsertRefdes")).SetEnabled(!onLocation);
            bar.Tools(QStringLiteral("ID_PartMover")).SetEnabled(onLocation);
            bar.Tools(QStringLiteral("ID_Delete")).SetEnabled(onLocation);
        }
    }
    else
        editDeposit.SetVisible(false);
    if (displayViewMode == kViewBoardGraphic)
        enableSetFiducials(false);
    bar.PopupMenu(QStringLiteral("ID_OnBareBoard"), PopupPosition());
    // Takes back the disabling done for the board graphic, which would otherwise stay on the bar
    // and carry over into other views.
    if (displayViewMode == kViewBoardGraphic || displayViewMode == kFiducialShown)
        enableSetFiducials(true);
}

// Records the location first, since DisplayFiducialPopup and the 2-D view read currentLocation
// later. The device type then decides which entries apply and which menu opens, if one does.
void frmEngineer::ManageClickOnLocation(const QString& location)
{
    TraceScope trace("frmEngineer::ManageClickOnLocation", Procedure::Sub,
                     "Entering with parameters (%)", location);
    ToolBarControl& bar = *SSActiveToolBars1;
    const QString type = StartupClient().TypeAssociatedWithLocation(location);
    currentLocation = location;
    clickedLocation = location;
    if (type == QLatin1String("n0000"))
    {
        // In SOIC mode a location of type n0000 only has its entries updated; no menu opens.
        if (soicModeActive)
        {
            SoicMode(type);
            return trace.Exit();
        }
        bar.Tools(QStringLiteral("ID_ProgramByTypeRef")).SetEnabled(false);
        bar.PopupMenu(QStringLiteral("ID_OnComponent"), PopupPosition());
        bar.Tools(QStringLiteral("ID_EnterSoicMode")).SetEnabled(false);
        bar.Tools(QStringLiteral("ID_SetTopLeftCorner")).SetVisible(false);
        bar.Tools(QStringLiteral("ID_CancelSOICMode")).SetVisible(false);
        return trace.Exit();
    }
    SoicMode(type);
    bar.Tools(QStringLiteral("ID_ProgramByTypeRef")).SetEnabled(true);
    // Must follow SoicMode, which enables ID_EnterSoicMode by type alone. For a type starting with
    // s at U1_2, SoicMode enables the entry and the underscore then disables it again.
    const bool split = location.contains(u'_');
    if (split)
        bar.Tools(QStringLiteral("ID_EnterSoicMode")).SetEnabled(false);
    bar.Tools(QStringLiteral("ID_InspectAllRowsForLargeSOIC")).SetEnabled(split);
    bar.Tools(QStringLiteral("ID_FalseFail")).SetVisible(false);
    bar.Tools(QStringLiteral("ID_FalseAccept")).SetVisible(false);
    if (soicModeActive)
        SetMenuForSoicMode();
    bar.Tools(QStringLiteral("ID_EditDeposit")).SetVisible(false);
    // Types with the key letter c leave without a menu, though the entry states above have already
    // been changed.
    if (EngineerClient().KeyLettersForAlgorithm(type) == QLatin1String("c"))
        return trace.Exit();
    if (!type.isEmpty())
    {
        if (engineOffline)
            bar.Tools(QStringLiteral("ID_InspectLocation2D")).SetEnabled(false);
        SetProgramByMenuItems(true, location);
        bar.PopupMenu(QStringLiteral("ID_OnComponent"), PopupPosition());
    }
    else
    {
        // A location without a type gets a different menu from the one for typed locations.
        SetProgramByMenuItems(false, location);
        bar.PopupMenu(QStringLiteral("ID_TrainedRefDesOnTree"), PopupPosition());
    }
}

// Sets the SOIC entries for a device type. The test is case-sensitive, so s0014 enables
// ID_EnterSoicMode while n0000 or an empty type disables it. Outside the mode the entries for
// ending it are hidden and the caption is reset.
void frmEngineer::SoicMode(const QString& deviceType)
{
    TraceScope trace("frmEngineer::SoicMode", Procedure::Sub, "Entering with parameters (%)",
                     deviceType);
    ToolBarControl& bar = *SSActiveToolBars1;
    bar.Tools(QStringLiteral("ID_EnterSoicMode")).SetEnabled(deviceType.startsWith(u's'));
    if (soicModeActive)
        return SetMenuForSoicMode();
    ToolRef corner = bar.Tools(QStringLiteral("ID_SetTopLeftCorner"));
    corner.SetVisible(false);
    corner.SetEnabled(false);
    bar.Tools(QStringLiteral("ID_CancelSOICMode")).SetVisible(false);
    bar.SetText({QStringLiteral("Board"), QStringLiteral("ID_OnComponent"),
                 QStringLiteral("ID_EnterSoicMode")},
                QStringLiteral("Enter SOIC Mode"));
}

// Hides the entries that do not apply and offers only setting the corner or cancelling.
// ExitSOICMode and CancelSOICMode bring the hidden entries back.
void frmEngineer::SetMenuForSoicMode()
{
    TraceScope trace("frmEngineer::SetMenuForSoicMode", Procedure::Sub);
    ToolBarControl& bar = *SSActiveToolBars1;
    MakeInvisibleForSplitComponents();
    ToolRef corner = bar.Tools(QStringLiteral("ID_SetTopLeftCorner"));
    corner.SetVisible(true);
    corner.SetEnabled(true);
    bar.Tools(QStringLiteral("ID_CancelSOICMode")).SetVisible(true);
    bar.Tools(QStringLiteral("ID_EnterSoicMode")).SetVisible(false);
}

// Returns true when the tool is one of these commands and has been carried out, false to leave it
// to the caller. Identifiers are compared without regard to case.
bool frmEngineer::DisplayPopupCommand(const QString& toolId)
{
    for (std::size_t i = 0; i < kSetFiducial.size(); ++i)
        if (toolId.compare(QLatin1String(kSetFiducial[i]), Qt::CaseInsensitive) == 0)
        {
            General::SetFiducialAtPoint(static_cast<int>(i) + 1, mouseDownX, mouseDownY);
            return true;
        }
    ToolBarControl& bar = *SSActiveToolBars1;
    if (toolId.compare(QLatin1String("ID_EnterSoicMode"), Qt::CaseInsensitive) == 0)
        EnterSOICMode(selectedLocation);
    else if (toolId.compare(QLatin1String("ID_SetTopLeftCorner"), Qt::CaseInsensitive) == 0)
    {
        // SetMenuForSoicMode hid this entry and ExitSOICMode does not show it again, unlike
        // CancelSOICMode, so it has to be done here.
        bar.Tools(QStringLiteral("ID_EnterSoicMode")).SetVisible(true);
        // This caption stands while ExitSOICMode asks its yes/no question; afterwards that method
        // sets its own text.
        bar.SetText({QStringLiteral("Board"), QStringLiteral("ID_OnComponent"),
                     QStringLiteral("ID_EnterSoicMode")},
                    QStringLiteral("Exit SOIC Mode"));
        ExitSOICMode();
    }
    else if (toolId.compare(QLatin1String("ID_CancelSOICMode"), Qt::CaseInsensitive) == 0)
        CancelSOICMode();
    else
        return false;
    return true;
}

} // namespace gui
