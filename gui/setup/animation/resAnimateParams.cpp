/*
 * Gives the animation dialog its localised font, then its title, labels and button captions.
 */
#include "gui/setup/animation/resAnimateParams.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/setup/animation/frmAnimateParams.h"
#include "gui/startup/general/LocaliseMod.h"

namespace gui::resAnimateParams
{

void Resources_frmAnimateParams(frmAnimateParams& form, int languageOffset)
{
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(1272, languageOffset, [&form](const QString& text) { form.setWindowTitle(text); });
    // The labels take texts 1273 to 1275 in index order, so lblTitle[2], beside the repetitions
    // box, gets 1275.
    for (int i = 0; i < 3; ++i)
        TextStep(1273 + i, languageOffset, CaptionOf(form.lblTitle[static_cast<std::size_t>(i)]));
    TextStep(1276, languageOffset, CaptionOf(form.cmdAnimate));
    TextStep(1277, languageOffset, CaptionOf(form.cmdCancel));
}

} // namespace gui::resAnimateParams
