#pragma once
// What the accounts' registry keys hold as passwords, for the tests that
// check that no password is stored in the clear.

#include <QString>

#include <utility>
#include <vector>

namespace guitest
{

// Each user's Password value, in the registry's order.
std::vector<std::pair<QString, QString>> StoredPasswords();
// True when every stored value is empty or an argon2id hash.
bool OnlyArgon2idHashesStored();

} // namespace guitest
