/*
 * Looks up each login caption by its text id and hands it to a lambda that sets it on the form,
 * then gives the user-manager button a picture in place of a text.
 */
#include "gui/startup/login/resLogin.h"

#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/login/frmLogin.h"

namespace gui::resLogin
{

void Resources_frmLogin(frmLogin& form, int languageOffset)
{
    TraceScope trace("resLogin::Resources_frmLogin", Procedure::Sub, "Entering with parameters (%)",
                     languageOffset);
    TextStep(1387, [&](const QString& t) { form.setWindowTitle(t); });
    TextStep(1386, [&](const QString& t) { form.fraUser->setTitle(t); });
    TextStep(37, [&](const QString& t) { form.lblUserName->setText(t); });
    TextStep(415, [&](const QString& t) { form.lblPassword->setText(t); });
    TextStep(1377, [&](const QString& t) { form.cmdOkay->setText(t); });
    TextStep(1378, [&](const QString& t) { form.cmdCancel->setText(t); });
    form.cmdUserManager->setText(QString());
    // When the picture cannot be had, the button keeps whatever picture it had before and still
    // shows no text.
    if (const auto icon = ProgramPicture(kUserManagerIconId))
        form.cmdUserManager->SetPicture(*icon);
}

} // namespace gui::resLogin
