/*
 * Carries the GUI's registry calls over to the kyv::registry store. A call first maps its
 * predefined key number to a Hive and sends its path through KeyPath, and texts cross as Latin-1
 * in both directions. A number that names none of the four hives ends the call early with the
 * default, false or an empty list. Reading turns the stored bytes into text, and writing turns
 * text into the type asked for. The class holds no data, so sharedRegistry only gives callers a
 * common object.
 */
#include "gui/startup/general/CRegistry.h"

#include "platform/registry/Registry.h"

#include <optional>

namespace gui
{

namespace
{

using kyv::registry::Hive;

std::optional<Hive> HiveOf(std::int32_t predefined)
{
    // The case labels are negative numbers, because the header casts 0x80000000 and up to a signed
    // 32-bit type; the parameter keeps that type so that they match.
    switch (predefined)
    {
    case HKEY_CLASSES_ROOT:
        return Hive::ClassesRoot;
    case HKEY_CURRENT_USER:
        return Hive::CurrentUser;
    case HKEY_LOCAL_MACHINE:
        return Hive::LocalMachine;
    case HKEY_USERS:
        return Hive::Users;
    default:
        return std::nullopt;
    }
}

// Key paths as the windows build them may end with a backslash.
std::string KeyPath(const QString& key)
{
    QString path = key;
    // A loop, so several trailing backslashes go as well; "KT-4\Users\" and "KT-4\Users" then name
    // the same key.
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path.toLatin1().toStdString();
}

} // namespace

QString CRegistry::QueryValue(std::int32_t lPredefinedKey, const QString& sKeyName,
                              const QString& sValueName, const QString& vDefault) const
{
    const auto hive = HiveOf(lPredefinedKey);
    if (!hive)
        return vDefault;
    kyv::registry::RegistryValue value;
    if (kyv::registry::GetValue(*hive, KeyPath(sKeyName), sValueName.toLatin1().toStdString(),
                                value) != kyv::registry::kSuccess)
        return vDefault;
    // A DWORD whose data is not exactly four bytes skips this branch and is read as text below.
    if (value.type == kyv::registry::ValueType::DWord && value.data.size() == 4)
    {
        // The lowest byte comes first: 10 01 00 00 (hex) gives 16 + 256 = 272. The top byte is
        // widened to unsigned before the shift, since a value of 0x80 or more would otherwise run
        // into the sign bit of an int.
        const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.data[3]) << 24);
        return QString::number(number);
    }
    QByteArray bytes(reinterpret_cast<const char*>(value.data.data()),
                     static_cast<qsizetype>(value.data.size()));
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    // The store holds the engine's 8-bit (Latin-1) texts.
    return QString::fromLatin1(bytes);
}

bool CRegistry::SetKeyValue(std::int32_t lPredefinedKey, const QString& sKeyName,
                            const QString& sValueName, const QString& vValue, int lValueType)
{
    const auto hive = HiveOf(lPredefinedKey);
    // Only a plain success lets the write go on, while RegistryKeyExists counts every answer
    // except "not found" as existing.
    if (!hive || kyv::registry::KeyExists(*hive, KeyPath(sKeyName)) != kyv::registry::kSuccess)
        return false;
    const std::string name = sValueName.toLatin1().toStdString();
    kyv::registry::RegistryValue value;
    switch (lValueType)
    {
    case REG_SZ:
        value = kyv::registry::RegistryValue::FromString(name, vValue.toLatin1().toStdString());
        break;
    case REG_DWORD:
    {
        bool ok = false;
        const qlonglong number = vValue.trimmed().toLongLong(&ok);
        // Accepts the signed and the unsigned 32-bit range together. "-1" is stored as 0xFFFFFFFF,
        // and QueryValue then reads it back as "4294967295".
        if (!ok || number < -2147483648LL || number > 4294967295LL)
            return false;
        value = kyv::registry::RegistryValue::FromDWord(name, static_cast<std::uint32_t>(number));
        break;
    }
    case REG_BINARY:
    {
        const QByteArray bytes = vValue.toLatin1();
        value = kyv::registry::RegistryValue::FromBinary(
            name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        break;
    }
    default:
        return false;
    }
    return kyv::registry::SetValue(*hive, KeyPath(sKeyName), value) == kyv::registry::kSuccess;
}

void CRegistry::CreateNewKey(std::int32_t lPredefinedKey, const QString& sNewKeyName)
{
    if (const auto hive = HiveOf(lPredefinedKey))
        kyv::registry::CreateKey(*hive, KeyPath(sNewKeyName));
}

bool CRegistry::RegistryKeyExists(std::int32_t lPredefinedKey, const QString& sKeyName) const
{
    const auto hive = HiveOf(lPredefinedKey);
    return hive && kyv::registry::KeyExists(*hive, KeyPath(sKeyName)) != kyv::registry::kNotFound;
}

QStringList CRegistry::SubKeys(std::int32_t lPredefinedKey, const QString& sKeyName) const
{
    QStringList names;
    const auto hive = HiveOf(lPredefinedKey);
    if (!hive)
        return names;
    std::string name;
    // Asks by index until the store answers with anything but success, so a failure partway
    // returns the names read so far.
    for (std::uint32_t i = 0;
         kyv::registry::EnumerateKey(*hive, KeyPath(sKeyName), i, name) == kyv::registry::kSuccess;
         ++i)
        names << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return names;
}

bool CRegistry::DeleteKey(std::int32_t lPredefinedKey, const QString& sKeyName)
{
    const auto hive = HiveOf(lPredefinedKey);
    return hive && kyv::registry::DeleteKey(*hive, KeyPath(sKeyName)) == kyv::registry::kSuccess;
}

CRegistry& sharedRegistry()
{
    static CRegistry registry;
    return registry;
}

} // namespace gui
