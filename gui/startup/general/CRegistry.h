#pragma once
// The GUI's registry class over the registry store that the engine shares:
// values read as text with a default, values written into keys that exist,
// keys created with their parents, and the subkeys of a key in store order.
// Hives are given by their predefined key values (HKEY_LOCAL_MACHINE ...).

#include <QString>
#include <QStringList>

#include <cstdint>

namespace gui
{

inline constexpr std::int32_t HKEY_CLASSES_ROOT = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t HKEY_CURRENT_USER = static_cast<std::int32_t>(0x80000001u);
inline constexpr std::int32_t HKEY_LOCAL_MACHINE = static_cast<std::int32_t>(0x80000002u);
inline constexpr std::int32_t HKEY_USERS = static_cast<std::int32_t>(0x80000003u);

// Value types of SetKeyValue.
inline constexpr int REG_SZ = 1;
inline constexpr int REG_BINARY = 3;
inline constexpr int REG_DWORD = 4;

class CRegistry
{
public:
    // The value as text: a text value as stored (without trailing NUL
    // characters), a DWORD as its decimal text, binary data byte for byte;
    // vDefault when the key or the value is missing.
    QString QueryValue(std::int32_t lPredefinedKey, const QString& sKeyName,
                       const QString& sValueName, const QString& vDefault) const;
    // Writes the value into an existing key (it never creates the key);
    // false when the key does not exist, the type is unknown or the write
    // fails. A DWORD is given as its decimal text, binary data as text.
    bool SetKeyValue(std::int32_t lPredefinedKey, const QString& sKeyName,
                     const QString& sValueName, const QString& vValue, int lValueType);
    // Creates the key and any missing parents (or opens it).
    void CreateNewKey(std::int32_t lPredefinedKey, const QString& sNewKeyName);
    // True unless the key is not found.
    bool RegistryKeyExists(std::int32_t lPredefinedKey, const QString& sKeyName) const;
    // The names of the key's subkeys in the store's order.
    QStringList SubKeys(std::int32_t lPredefinedKey, const QString& sKeyName) const;
    // Deletes a key without subkeys; false when it is missing or has some.
    bool DeleteKey(std::int32_t lPredefinedKey, const QString& sKeyName);
};

// The GUI's one registry object, created on first use.
CRegistry& sharedRegistry();

} // namespace gui
