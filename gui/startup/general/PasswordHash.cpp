/*
 * Makes and checks password hashes with libsodium. Make and Matches first ensure that the library
 * is initialised, then hold the password as UTF-8 in a PlainBytes that wipes itself when it leaves
 * scope. A failure shows as an empty hash or as no match, not as an exception.
 */
#include "gui/startup/general/PasswordHash.h"

#include <QByteArray>

#include <sodium.h>

namespace gui::PasswordHash
{

namespace
{

constexpr char kArgon2idPrefix[] = "$argon2id$";

bool SodiumReady()
{
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure. The
    // static keeps the first result, so a failure is not tried again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The password's bytes, wiped when the copy goes.
class PlainBytes
{
public:
    explicit PlainBytes(const QString& password) : bytes_(password.toUtf8()) {}
    ~PlainBytes() { sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size())); }
    // No copies: QByteArray shares its data, and wiping one of two sharers would detach it first
    // and leave the password in the other.
    PlainBytes(const PlainBytes&) = delete;
    PlainBytes& operator=(const PlainBytes&) = delete;
    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

} // namespace

bool IsHash(const QString& stored)
{
    // crypto_pwhash_STRBYTES counts the closing NUL, so a valid text is shorter than it. Only the
    // prefix and the length are checked here; the rest is left to the verification.
    return stored.startsWith(QLatin1String(kArgon2idPrefix)) &&
           stored.size() < crypto_pwhash_STRBYTES;
}

QString Make(const QString& password)
{
    if (!SodiumReady())
        return {};
    const PlainBytes plain(password);
    char hash[crypto_pwhash_STRBYTES] = {};
    // The result string carries its salt and cost limits, so Matches needs nothing else. The call
    // fails when it cannot get the memory it needs.
    if (crypto_pwhash_str_alg(hash, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool Matches(const QString& stored, const QString& password)
{
    // An empty password never matches, whatever is stored.
    if (!SodiumReady() || !IsHash(stored) || password.isEmpty())
        return false;
    const QByteArray hash = stored.toLatin1();
    const PlainBytes plain(password);
    return crypto_pwhash_str_verify(hash.constData(), plain.data(), plain.size()) == 0;
}

} // namespace gui::PasswordHash
