/*
 * Puts the localised font and captions on the time-stamp file window, called from its Form_Load.
 * Each assignment is a step of its own, so one failure does not keep the later captions from being
 * set.
 */
#include "gui/results/timestamp/resTimestampFile.h"

#include "gui/results/timestamp/frmTimestampFile.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

namespace gui::resTimestampFile
{

void Resources_frmTimestampFile(frmTimestampFile& form, int& languageOffset)
{
    TraceScope trace("resTimestampFile::Resources_frmTimestampFile", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    // Text 1567 serves twice, as the window title and as the create button's caption.
    TextStep(1567, languageOffset, CaptionOf(&form));
    TextStep(1567, languageOffset, CaptionOf(form.cmdCreateTimestampFile));
    TextStep(1568, languageOffset, CaptionOf(form.fraDetails));
    TextStep(1569, languageOffset, CaptionOf(form.lblDirectoryName));
    TextStep(1570, languageOffset, CaptionOf(form.lblFileName));
}

} // namespace gui::resTimestampFile
