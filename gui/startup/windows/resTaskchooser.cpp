#include "gui/startup/windows/resTaskchooser.h"

#include "gui/runtime/errors/ErrorBoundary.h"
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
    TraceScope trace("resTaskchooser::Resources_frmTaskchooser", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    CaptionText(1635, [&form](const QString& t) { form.setWindowTitle(t); });
    CaptionText(403, [&form](const QString& t) { form.cmdGotoEngineerLevel->setToolTip(t); });
    CaptionText(404, [&form](const QString& t) { form.cmdGotoOperatorLevel->setToolTip(t); });
    CaptionText(405, [&form](const QString& t) { form.lblEngineer->setText(t); });
    CaptionText(403, [&form](const QString& t) { form.lblEngineer->setToolTip(t); });
    CaptionText(406, [&form](const QString& t) { form.lblTaskCh_0->setText(t); });
    CaptionText(404, [&form](const QString& t) { form.lblTaskCh_0->setToolTip(t); });
    CaptionText(407, [&form](const QString& t) { form.Label2->setText(t); });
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
