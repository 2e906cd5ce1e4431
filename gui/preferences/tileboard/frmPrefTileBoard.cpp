/*
 * Lets the operator start a tiling run from a page with two lighting boxes, an image type box and
 * a button. Loading the page sets its texts and locks the lighting boxes. A click on the button
 * sets the global tilingActive, refreshes the display, hands the state of the three boxes to the
 * engine and then closes the window that holds the page, in that order.
 */
#include "gui/preferences/tileboard/frmPrefTileBoard.h"

#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

frmPrefTileBoard::frmPrefTileBoard(PreferencePageHost& host)
    : PreferencePage("frmPrefTileBoard", host),
      pnlTileBoard(PlaceNamed(new Panel3D("pnlTileBoard", this), "pnlTileBoard", 0, 0, 5775, 3525)),
      fraLighting(PlaceNamed(new QGroupBox(pnlTileBoard), "fraLighting", 240, 240, 2535, 1215)),
      chkLedsOn(
          PlaceNamed(new CheckBox("chkLedsOn", fraLighting), "chkLedsOn", 120, 360, 2175, 315)),
      chkTertiaryLedsOn(PlaceNamed(new CheckBox("chkTertiaryLedsOn", fraLighting),
                                   "chkTertiaryLedsOn", 120, 720, 2175, 315)),
      fraImageType(PlaceNamed(new QGroupBox(pnlTileBoard), "fraImageType", 3000, 240, 2535, 1215)),
      chkJpeg(PlaceNamed(new CheckBox("chkJpeg", fraImageType), "chkJpeg", 120, 360, 2175, 315)),
      cmdTile(PlaceNamed(new QPushButton(pnlTileBoard), "cmdTile", 4320, 2880, 1215, 375))
{
    SizeTwips(*this, kWidthTwips, kHeightTwips);
    connect(cmdTile, &QPushButton::clicked, this,
            [this] { Guarded("cmdTile_Click", [this] { cmdTile_Click(); }); });
}

void frmPrefTileBoard::Page_Load()
{
    TraceScope trace("frmPrefTileBoard::Form_Load", Procedure::Sub);
    // Read once, so the captions and tooltips below are looked up with the same language offset.
    const int offset = languageOffset;
    TextStep(206, offset, CaptionOf(fraLighting));
    TextStep(1197, offset, ToolTipOf(fraLighting));
    TextStep(1152, offset, CaptionOf(chkLedsOn));
    TextStep(1193, offset, ToolTipOf(chkLedsOn));
    TextStep(1153, offset, CaptionOf(chkTertiaryLedsOn));
    TextStep(1194, offset, ToolTipOf(chkTertiaryLedsOn));
    TextStep(1154, offset, CaptionOf(fraImageType));
    TextStep(1196, offset, ToolTipOf(fraImageType));
    TextStep(1155, offset, CaptionOf(chkJpeg));
    TextStep(1195, offset, ToolTipOf(chkJpeg));
    TextStep(1156, offset, CaptionOf(cmdTile));
    TextStep(1198, offset, ToolTipOf(cmdTile));
    // Disabled boxes cannot be changed by the operator, yet cmdTile_Click still reads them. The
    // image type box stays enabled and is the one choice left open.
    chkLedsOn->setEnabled(false);
    chkTertiaryLedsOn->setEnabled(false);
}

// Clears first and snaps second; in the opposite order the clearing would follow the new picture.
void frmPrefTileBoard::ClearDisplay()
{
    TraceScope trace("frmPrefTileBoard::ClearDisplay", Procedure::Sub);
    StartupClient().ClearDisplay();
    StartupClient().Snap();
}

void frmPrefTileBoard::cmdTile_Click()
{
    TraceScope trace("frmPrefTileBoard::cmdTile_Click", Procedure::Sub);
    // Set before the engine is asked to start, so the flag is already up when the run begins.
    tilingActive = true;
    ClearDisplay();
    // The boxes are read before the window closes, since closing unloads this page. The flags go
    // in the order lighting, tertiary lighting, JPEG.
    PreferencesClient().StartSaveTiledImagesOfPcb(chkLedsOn->Value() == CheckBox::Checked,
                                                  chkTertiaryLedsOn->Value() == CheckBox::Checked,
                                                  chkJpeg->Value() == CheckBox::Checked);
    // The window unloads its pages, this one too, as it closes.
    if (PreferencesWindowLink* window = SeamOf<PreferencesWindowLink>().Find())
        window->Close();
    else
        Unload(UnloadMode::Code);
}

} // namespace gui
