/*
 * Keeps the user accounts in the registry, one key per user below UsersKey with a password hash
 * and an access level. Names given by callers are checked before they become part of a key path.
 * Passwords are stored only in the form PasswordHash makes, and a login is tested against that
 * form. The administrator account is special: it can't be deleted and its level is fixed.
 */
#include "gui/startup/general/Account.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/general/PasswordHash.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace gui::Account
{

namespace
{

constexpr int kMaxUserName = 64;
const QString kPasswordValue = QStringLiteral("Password");
const QString kLevelValue = QStringLiteral("AccessLevel");
const QString kLastUserValue = QStringLiteral("LastUser");

// Expects a name that IsValidUserName accepts, because a backslash would add a level to the path:
// "a\b" would address a key b below a.
QString AccountKey(const QString& user)
{
    return UsersKey() + u'\\' + user;
}

QString StoredHash(const QString& user)
{
    return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, AccountKey(user), kPasswordValue, {});
}

bool KnownAccessLevel(int level)
{
    return level == kAdministrator || level == kEngineer || level == kDeveloper;
}

// Users a new installation starts with; none has a password.
void CreateDefaultUsers()
{
    TraceScope trace("Account::CreateDefaultUsers", Procedure::Sub);
    const std::pair<const char*, int> defaults[] = {
        {kAdministratorName, kAdministrator}, {"engineer", kEngineer}, {"developer", kDeveloper}};
    // Users that exist are skipped, so an access level changed earlier is kept.
    for (const auto& [name, level] : defaults)
        if (!UserExists(QString::fromLatin1(name)))
            AddUser(QString::fromLatin1(name), level);
}

void ShowWrongLogin()
{
    ShowMessage(TextOrEmpty(1404), 16, TextOrEmpty(1405));
}

} // namespace

QString UsersKey()
{
    return registryRoot + QStringLiteral("KT-4\\Users");
}

QString GetUser()
{
    TraceScope trace("Account::GetUser", Procedure::Function);
    // getpwuid_r places the texts that entry points to in this buffer, so it must stay alive until
    // pw_name has been converted.
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    // Both tests are needed: getpwuid_r also returns 0 when the user has no entry, and then found
    // is null. In that case, or on an error, the USER variable is used.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

QStringList GetListOfUsers()
{
    TraceScope trace("Account::GetListOfUsers", Procedure::Function);
    // Runs at each listing until the administrator has a password, so a default user deleted
    // before then is created again.
    if (!AdministratorHasPassword())
        CreateDefaultUsers();
    QStringList users;
    // Keys with names that the other account functions would refuse are left out of the list.
    for (const QString& name : sharedRegistry().SubKeys(HKEY_LOCAL_MACHINE, UsersKey()))
        if (IsValidUserName(name))
            users << name;
    return users;
}

QString GetLastUser()
{
    TraceScope trace("Account::GetLastUser", Procedure::Function);
    const QString last =
        sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, UsersKey(), kLastUserValue, {});
    // Only the form of the name is checked; the user may have been deleted since the last login.
    return IsValidUserName(last) ? last : QString();
}

void SetLastUser(const QString& user)
{
    TraceScope trace("Account::SetLastUser", Procedure::Sub, "Entering with parameters (%)", user);
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, UsersKey(), kLastUserValue, user, REG_SZ);
}

bool ValidatePassword(const QString& user, const Secret& password, bool quiet)
{
    TraceScope trace("Account::ValidatePassword", Procedure::Function,
                     "Entering with parameters (%, %, %)", user, password, quiet);
    // The tests run from left to right, so the stored hash is read only for a well-formed,
    // existing name and a non-empty password. All failures look the same to the caller and show
    // the same message.
    const bool valid = IsValidUserName(user) && !password.value.isEmpty() && UserExists(user) &&
                       PasswordHash::Matches(StoredHash(user), password.value);
    if (!valid && !quiet)
        ShowWrongLogin();
    return valid;
}

int GetUserAccessLevel(const QString& user)
{
    TraceScope trace("Account::GetUserAccessLevel", Procedure::Function,
                     "Entering with parameters (%)", user);
    // Answered without the registry, so a missing or changed AccessLevel value can't lower the
    // administrator's level.
    if (user == QLatin1String(kAdministratorName))
        return kAdministrator;
    if (!IsValidUserName(user))
        return kUnknownLevel;
    bool ok = false;
    const int level = sharedRegistry()
                          .QueryValue(HKEY_LOCAL_MACHINE, AccountKey(user), kLevelValue, {})
                          .trimmed()
                          .toInt(&ok);
    // The condition is the whole of "ok && KnownAccessLevel(level)". Missing text, text that is
    // not a number and a number outside the three levels all give kUnknownLevel.
    return ok && KnownAccessLevel(level) ? level : kUnknownLevel;
}

bool AdministratorHasPassword()
{
    // Tests whether the stored text has the form of a hash, so a missing value counts as no
    // password.
    return PasswordHash::IsHash(StoredHash(QString::fromLatin1(kAdministratorName)));
}

bool IsValidUserName(const QString& user)
{
    if (user.isEmpty() || user.size() > kMaxUserName)
        return false;
    // Allows the codes 0x20 to 0xff except the backslash, which separates registry keys, and 0x7f.
    // A space or an e with an accent (0xe9) passes; a tab (0x09) or the euro sign (0x20ac) does
    // not.
    for (const QChar c : user)
        if (c.unicode() < 0x20 || c.unicode() > 0xff || c == u'\\' || c.unicode() == 0x7f)
            return false;
    return true;
}

bool UserExists(const QString& user)
{
    // An account exists as soon as its key does, even if it has no password or level yet.
    return IsValidUserName(user) &&
           sharedRegistry().SubKeys(HKEY_LOCAL_MACHINE, UsersKey()).contains(user);
}

bool AddUser(const QString& user, int level)
{
    TraceScope trace("Account::AddUser", Procedure::Function, "Entering with parameters (%, %)",
                     user, level);
    if (!IsValidUserName(user) || !KnownAccessLevel(level) || UserExists(user))
        return false;
    // The key is created before the level is stored under it. No password is written here; that
    // takes a separate SetPassword.
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, AccountKey(user));
    return SetUserAccessLevel(user, level);
}

bool DeleteUser(const QString& user)
{
    TraceScope trace("Account::DeleteUser", Procedure::Function, "Entering with parameters (%)",
                     user);
    // The key is deleted only after both tests pass, so the administrator account stays and an
    // unknown name gives false.
    return UserExists(user) && user != QLatin1String(kAdministratorName) &&
           sharedRegistry().DeleteKey(HKEY_LOCAL_MACHINE, AccountKey(user));
}

bool SetPassword(const QString& user, const Secret& password)
{
    TraceScope trace("Account::SetPassword", Procedure::Function, "Entering with parameters (%, %)",
                     user, password);
    if (!UserExists(user) || password.value.isEmpty())
        return false;
    const QString hash = PasswordHash::Make(password.value);
    // An empty hash is treated as a failure: nothing is written and the previous password stays in
    // force.
    return !hash.isEmpty() && sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, AccountKey(user),
                                                           kPasswordValue, hash, REG_SZ);
}

bool SetUserAccessLevel(const QString& user, int level)
{
    TraceScope trace("Account::SetUserAccessLevel", Procedure::Function,
                     "Entering with parameters (%, %)", user, level);
    // For the administrator only kAdministrator is accepted, which keeps the stored value in line
    // with the fixed answer of GetUserAccessLevel.
    if (!KnownAccessLevel(level) || !IsValidUserName(user) ||
        (user == QLatin1String(kAdministratorName) && level != kAdministrator))
        return false;
    return sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, AccountKey(user), kLevelValue,
                                        QString::number(level), REG_SZ);
}

} // namespace gui::Account
