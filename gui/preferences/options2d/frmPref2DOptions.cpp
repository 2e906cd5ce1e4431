/*
 * Shows the engine's global 2-D inspection options as four check boxes and writes them back on
 * request. Page_Load sets the texts and then reads the current values from the engine. Ticking a
 * box changes nothing outside the page: the values go out together, when the reset button is
 * clicked and its question is answered with yes.
 */
#include "gui/preferences/options2d/frmPref2DOptions.h"

#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitPointer.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

namespace
{

const QString kBoundaryTrackerText =
    QStringLiteral("Use the results from the boundary tracker area, not the counted value");
const QString kJoinRegionsText = QStringLiteral("Try to join disjointed regions");

CheckBox* OptionBox(QWidget* frame, const char* name, int top)
{
    // The boxes share one column and differ only in their top, which runs from 360 to 1800 in
    // steps of 480.
    return PlaceNamed(new CheckBox(name, frame), name, 240, top, 5445, 315);
}

// A grey box counts as not ticked.
bool Ticked(const CheckBox& box)
{
    return box.Value() == CheckBox::Checked;
}

} // namespace

// Each control is the parent of the next level: panel, then group frame, then boxes. The header
// has to declare them in that order, because it decides the order of initialisation.
frmPref2DOptions::frmPref2DOptions(PreferencePageHost& host)
    : PreferencePage("frmPref2DOptions", host), pnl2DOptions(new Panel3D("pnl2DOptions", this)),
      frmGlobalOptions2D(
          PlaceNamed(new QGroupBox(pnl2DOptions), "frmGlobalOptions2D", 60, 120, 5805, 2535)),
      chkMode128(OptionBox(frmGlobalOptions2D, "chkMode128", 360)),
      chkMode64(OptionBox(frmGlobalOptions2D, "chkMode64", 840)),
      chkBridging(OptionBox(frmGlobalOptions2D, "chkBridging", 1320)),
      chkWantDeltas(OptionBox(frmGlobalOptions2D, "chkWantDeltas", 1800)),
      cmdReset2DOpt(
          PlaceNamed(new QPushButton(pnl2DOptions), "cmdReset2DOpt", 4560, 2820, 1215, 375))
{
    gui::PlaceTwips(*pnl2DOptions, 0, 0, 5895, 3525);
    connect(cmdReset2DOpt, &QPushButton::clicked, this,
            [this] { Guarded("cmdReset2DOpt_Click", [this] { cmdReset2DOpt_Click(); }); });
}

void frmPref2DOptions::Page_Load()
{
    TraceScope trace("frmPref2DOptions::Form_Load", Procedure::Sub);
    SetCaptions();
    Initialise2DPasteInpection();
}

void frmPref2DOptions::SetCaptions()
{
    TextStep(236, CaptionOf(frmGlobalOptions2D));
    TextStep(1046, CaptionOf(chkMode128));
    chkMode128->setToolTip(kBoundaryTrackerText);
    TextStep(1045, CaptionOf(chkMode64));
    chkMode64->setToolTip(kJoinRegionsText);
    TextStep(73, CaptionOf(chkBridging));
    TextStep(234, CaptionOf(chkWantDeltas));
    TextStep(235, ToolTipOf(chkWantDeltas));
    TextStep(610, CaptionOf(cmdReset2DOpt));
    cmdReset2DOpt->setToolTip(QStringLiteral("Overwrite 2D Inspection Options with these values"));
}

void frmPref2DOptions::Initialise2DPasteInpection()
{
    TraceScope trace("frmPref2DOptions::Initialise2DPasteInpection", Procedure::Sub);
    const PreferencesClient::PasteModeAndBridging options =
        PreferencesClient().GetPasteModeFlagAndGlobalBridging();
    // The boxes start clear; only the set bits tick them.
    if ((options.pasteMode & kBoundaryTrackerArea) != 0)
        chkMode128->SetValue(CheckBox::Checked);
    if ((options.pasteMode & kJoinDisjointedRegions) != 0)
        chkMode64->SetValue(CheckBox::Checked);
    // Any value other than zero ticks the box, while the reset sends back only 1 or 0.
    if (options.bridging != 0)
        chkBridging->SetValue(CheckBox::Checked);
    GetDeltas();
}

// Writes the box both ways, ticked or clear, so unlike the three boxes above it does not depend on
// the box starting clear.
void frmPref2DOptions::GetDeltas()
{
    chkWantDeltas->SetValue(PreferencesClient().GetWantDelta() != 0 ? CheckBox::Checked
                                                                    : CheckBox::Unchecked);
}

// The inverse of the two bit tests in Initialise2DPasteInpection. Adding works like a bitwise or
// as long as the two constants share no bit; with neither box ticked the result is 0.
int frmPref2DOptions::PasteModeFlag() const
{
    return (Ticked(*chkMode128) ? kBoundaryTrackerArea : 0) +
           (Ticked(*chkMode64) ? kJoinDisjointedRegions : 0);
}

void frmPref2DOptions::cmdReset2DOpt_Click()
{
    TraceScope trace("frmPref2DOptions::cmdReset2DOpt_Click", Procedure::Sub);
    // The question comes before any engine call, so every answer but yes leaves the engine's
    // options as they were.
    if (Dialogs().StandardBox({TextOrEmpty(680), box::kYesNo | box::kQuestion, TextOrEmpty(636),
                               QString(), 0}) != box::kYes)
        return;
    // Each call rewrites the library's paste types and holds for seconds.
    const WaitPointer wait(*this);
    const PreferencesClient engine;
    engine.SetPasteModeFlag(PasteModeFlag());
    // Only bridging and singleImage are set here; any other field goes out as the structure
    // initialises it.
    PreferencesClient::GlobalThresholds bridgingOnly;
    bridgingOnly.bridging = Ticked(*chkBridging) ? 1 : 0;
    bridgingOnly.singleImage = 0;
    engine.Set2DGlobalThresholds(bridgingOnly);
    // The three settings are sent one after another. If an earlier call throws, the later ones are
    // not sent, and those already made are not taken back here.
    engine.SetWantDelta(Ticked(*chkWantDeltas) ? 1 : 0);
}

} // namespace gui
