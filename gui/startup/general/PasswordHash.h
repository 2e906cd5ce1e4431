#pragma once
// Password hashes: salted argon2id strings ("$argon2id$...") made and
// checked by libsodium. The plain text is wiped from the copies this code
// makes as soon as it has been used.

#include <QString>

namespace gui::PasswordHash
{

// The hash of the password; empty when hashing failed.
QString Make(const QString& password);
// True only when stored is an argon2id hash and the password matches it
// (compared in constant time by libsodium).
bool Matches(const QString& stored, const QString& password);
// True for a text that has the form of an argon2id hash.
bool IsHash(const QString& stored);

} // namespace gui::PasswordHash
