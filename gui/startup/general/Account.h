#pragma once
// The accounts of the GUI: one registry key per user under
// "<registryRoot>KT-4\Users" with its access level and its password, stored
// only as a salted argon2id hash (a value that is not such a hash never
// matches), and the last user who logged in.

#include "gui/runtime/trace/TraceValue.h"

#include <QString>
#include <QStringList>

namespace gui::Account
{

// Access levels of the value AccessLevel.
inline constexpr int kAdministrator = 0;
inline constexpr int kEngineer = 1;
inline constexpr int kDeveloper = 2;
// A missing, non-numeric or unknown access level.
inline constexpr int kUnknownLevel = -1;

inline constexpr const char* kAdministratorName = "administrator";

// The name the user is logged in to the operating system with.
QString GetUser();

// The user names, in the registry's order. While the administrator has no
// password the default users (without passwords) are created first.
QStringList GetListOfUsers();
QString GetLastUser();
void SetLastUser(const QString& user);

// True when the user exists and the password matches its stored hash; a
// wrong login shows strings 1404 and 1405 unless quiet.
bool ValidatePassword(const QString& user, const Secret& password, bool quiet);
// 0 for "administrator"; otherwise the stored level when it is 0, 1 or 2,
// else kUnknownLevel.
int GetUserAccessLevel(const QString& user);

// True once the administrator has a password hash.
bool AdministratorHasPassword();

// A name that can be a user: not empty, at most 64 characters, printable
// Latin-1, no backslash (it would name another key).
bool IsValidUserName(const QString& user);
// Creates a user without a password; false for a bad name or one that exists.
bool AddUser(const QString& user, int level);
bool DeleteUser(const QString& user);
bool UserExists(const QString& user);
// Stores the hash of a non-empty password; false when it could not.
bool SetPassword(const QString& user, const Secret& password);
bool SetUserAccessLevel(const QString& user, int level);

// The key of the users ("<registryRoot>KT-4\Users").
QString UsersKey();

} // namespace gui::Account
