#pragma once
// The login window's smaller steps: the first administrator password, and the login's refusals.

#include <QString>

class QWidget;

namespace gui::LoginSteps
{

// True when the administrator has a password. While it has none, asks for a
// new one, typed twice in password boxes, stores its hash and answers false:
// nothing else happens in that attempt.
bool EnsureAdministratorPassword(QWidget* owner);

// A user whose access level is unknown or missing is not let in.
void RefuseUnknownLevel(const QString& user);

// Enter while a level switch is not allowed (modeless information box).
void ShowSwitchRefused();

} // namespace gui::LoginSteps
