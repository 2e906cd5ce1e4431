/*
 * Reads the stored values straight from the registry, one for each listed user, and checks them by
 * their prefix alone, without verifying any hash.
 */
#include "StoredPasswords.h"

#include "gui/startup/general/Account.h"
#include "gui/startup/general/CRegistry.h"

namespace guitest
{

std::vector<std::pair<QString, QString>> StoredPasswords()
{
    std::vector<std::pair<QString, QString>> stored;
    const QString users = gui::Account::UsersKey() + u'\\';
    for (const QString& user : gui::Account::GetListOfUsers())
        stored.emplace_back(user,
                            gui::sharedRegistry().QueryValue(gui::HKEY_LOCAL_MACHINE, users + user,
                                                             QStringLiteral("Password"), {}));
    return stored;
}

bool OnlyArgon2idHashesStored()
{
    // An empty value passes, and with no users at all the answer is true.
    for (const auto& [user, value] : StoredPasswords())
        if (!value.isEmpty() && !value.startsWith(QStringLiteral("$argon2id$")))
            return false;
    return true;
}

} // namespace guitest
