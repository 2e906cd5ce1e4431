/*
 * Puts the localised font and captions on the package and reload windows, called from each
 * window's Form_Load. Each step pairs a text number with one caption, the window's own title
 * included. Both windows share the numbers 967 for the browse button and 31 for Cancel, so a
 * changed text shows in both.
 */
#include "gui/results/packages/resPackage.h"

#include "gui/results/packages/frmPackage.h"
#include "gui/results/packages/frmReload.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

namespace gui::resPackage
{

void Resources_frmPackage(frmPackage& form, int& languageOffset)
{
    TraceScope trace("resPackage::Resources_frmPackage", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // An error while setting the font is skipped, so the captions below are still filled in.
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(1496, languageOffset, CaptionOf(&form));
    TextStep(1497, languageOffset, CaptionOf(form.chkIncludeImages));
    TextStep(1498, languageOffset, CaptionOf(form.lblBoardList));
    TextStep(1499, languageOffset, CaptionOf(form.fraPackageDestination));
    TextStep(967, languageOffset, CaptionOf(form.cmdBrowse));
    TextStep(31, languageOffset, CaptionOf(form.cmdCancel));
    TextStep(1078, languageOffset, CaptionOf(form.cmdPackage));
}

} // namespace gui::resPackage

namespace gui::resReload
{

// Reads the form's controls, so they must exist; the constructor has created them before Form_Load
// runs.
void Resources_frmReload(frmReload& form, int& languageOffset)
{
    TraceScope trace("resReload::Resources_frmReload", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(1501, languageOffset, CaptionOf(&form));
    TextStep(1502, languageOffset, CaptionOf(form.fraSelectSource));
    TextStep(967, languageOffset, CaptionOf(form.cmdBrowsePackage));
    TextStep(1503, languageOffset, CaptionOf(form.cmdDestination));
    TextStep(1504, languageOffset, CaptionOf(form.cmdReload));
    TextStep(31, languageOffset, CaptionOf(form.cmdCancel));
    TextStep(1505, languageOffset, CaptionOf(form.lblSelectPackage));
}

} // namespace gui::resReload
