#pragma once
// The account procedures the start-up uses (the accounts themselves, the
// login and the user manager are built on them).

#include <QString>

namespace gui::Account
{

// The name the user is logged in to the operating system with.
QString GetUser();

} // namespace gui::Account
