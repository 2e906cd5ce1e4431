/*
 * Holds the dialogs around a login that do not change the level themselves.
 * EnsureAdministratorPassword is the gate to pass before a password is checked, and the two
 * refusals just inform the user.
 */
#include "gui/startup/login/LoginSteps.h"

#include "gui/dialogs/inputbox/InputBox.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/Account.h"

#include <optional>

namespace gui::LoginSteps
{

namespace
{

constexpr int kNewAdministratorPasswordText = 3317;
constexpr int kRepeatPasswordText = 3318;
constexpr int kPasswordsDifferText = 3314;
constexpr int kLevelRefusedText = 3319;
constexpr int kNotStoredText = 3320;

// One password typed into a password box; nothing after Cancel.
std::optional<QString> AskNewPassword(InputBox& box, int promptId)
{
    const QVariant answer =
        box.InputBoxEx(TextOrEmpty(promptId), TextOrEmpty(1387), std::nullopt, std::nullopt,
                       std::nullopt, QString(), 0, 65536 | InputBox::kPassword);
    const QString typed = answer.toString();
    // Emptied before the button is checked, so the typed password does not stay in this global
    // after Cancel either.
    inputBoxText.clear();
    // Cancel gives nullopt, which the caller can tell from an empty entry confirmed with button 1.
    if (box.ButtonClicked() != 1)
        return std::nullopt;
    return typed;
}

} // namespace

// Answers true only if a password existed on entry. After a successful store it is still false, so
// the user has to log in again with the new password.
bool EnsureAdministratorPassword(QWidget*)
{
    TraceScope trace("LoginSteps::EnsureAdministratorPassword", Procedure::Function);
    if (Account::AdministratorHasPassword())
        return true;
    Account::GetListOfUsers(); // the default users, the administrator among them
    const std::shared_ptr<InputBox> box = InputBox::Create();
    const auto first = AskNewPassword(*box, kNewAdministratorPasswordText);
    if (!first)
        return trace.Exit(false);
    const auto second = AskNewPassword(*box, kRepeatPasswordText);
    if (!second)
        return trace.Exit(false);
    // Two empty entries are equal but still refused; "abc" and "abd" are refused as different.
    // Neither case reaches SetPassword.
    if (first->isEmpty() || *first != *second)
    {
        ShowMessage(TextOrEmpty(kPasswordsDifferText), 48, TextOrEmpty(1387));
        return trace.Exit(false);
    }
    if (!Account::SetPassword(QString::fromLatin1(Account::kAdministratorName), Secret{*first}))
        ShowMessage(TextOrEmpty(kNotStoredText), 16, TextOrEmpty(1387));
    return trace.Exit(false);
}

void RefuseUnknownLevel(const QString& user)
{
    // The user name goes to the trace only; the message does not show it.
    TraceScope trace("LoginSteps::RefuseUnknownLevel", Procedure::Sub,
                     "Entering with parameters (%)", user);
    ShowMessage(TextOrEmpty(kLevelRefusedText), 16, TextOrEmpty(1387));
}

void ShowSwitchRefused()
{
    ShowMessage(TextOrEmpty(1741), 0x800040, TextOrEmpty(1387));
}

} // namespace gui::LoginSteps
