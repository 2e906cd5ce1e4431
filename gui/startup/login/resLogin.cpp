#include "gui/startup/login/resLogin.h"

#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/login/frmLogin.h"

#include <functional>

namespace gui::resLogin
{

namespace
{

void SetLoginText(int id, const std::function<void(const QString&)>& set)
{
    if (const auto text = LoadText(id))
        set(*text);
}

} // namespace

void Resources_frmLogin(frmLogin& form, int languageOffset)
{
    TraceScope trace("resLogin::Resources_frmLogin", Procedure::Sub, "Entering with parameters (%)",
                     languageOffset);
    SetLoginText(1387, [&](const QString& t) { form.setWindowTitle(t); });
    SetLoginText(1386, [&](const QString& t) { form.fraUser->setTitle(t); });
    SetLoginText(37, [&](const QString& t) { form.lblUserName->setText(t); });
    SetLoginText(415, [&](const QString& t) { form.lblPassword->setText(t); });
    SetLoginText(1377, [&](const QString& t) { form.cmdOkay->setText(t); });
    SetLoginText(1378, [&](const QString& t) { form.cmdCancel->setText(t); });
    form.cmdUserManager->setText(QString());
    if (const auto icon = ProgramPicture(kUserManagerIconId))
        form.cmdUserManager->SetPicture(*icon);
}

} // namespace gui::resLogin
