/*
 * Gives the task chooser its font, window title, captions, tooltips and pictures, as a row of
 * independent steps. Form_Load of the chooser calls it once the controls exist. A step passes its
 * text to a small setter, so a control whose step does not run keeps what the constructor gave it.
 */
#include "gui/startup/windows/resTaskchooser.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/windows/frmTaskchooser.h"

#include <functional>

namespace gui::resTaskchooser
{

void Resources_frmTaskchooser(frmTaskchooser& form, int languageOffset)
{
    // The offset goes only into the trace line; the steps below pass plain text ids without it.
    TraceScope trace("resTaskchooser::Resources_frmTaskchooser", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(1635, [&form](const QString& t) { form.setWindowTitle(t); });
    // Ids 403 and 404 are each used twice, so that a level's button and the caption beside it show
    // the same tooltip.
    TextStep(403, [&form](const QString& t) { form.cmdGotoEngineerLevel->setToolTip(t); });
    TextStep(404, [&form](const QString& t) { form.cmdGotoOperatorLevel->setToolTip(t); });
    TextStep(405, [&form](const QString& t) { form.lblEngineer->setText(t); });
    TextStep(403, [&form](const QString& t) { form.lblEngineer->setToolTip(t); });
    TextStep(406, [&form](const QString& t) { form.lblTaskCh_0->setText(t); });
    TextStep(404, [&form](const QString& t) { form.lblTaskCh_0->setToolTip(t); });
    TextStep(407, [&form](const QString& t) { form.Label2->setText(t); });
    // The three pictures share one step: a picture that is not found leaves out only itself, but
    // an error while loading one also skips those after it.
    SkipOnError(
        [&form]
        {
            if (const auto picture = ProgramPicture(kTaskChooserBitmapId))
                form.Picture1->setPixmap(*picture);
            if (const auto picture = ProgramPicture(kOperatorLevelBitmapId))
                form.cmdGotoOperatorLevel->SetPicture(*picture);
            if (const auto picture = ProgramPicture(kEngineerLevelBitmapId))
                form.cmdGotoEngineerLevel->SetPicture(*picture);
        });
}

} // namespace gui::resTaskchooser
