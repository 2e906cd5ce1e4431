#pragma once
// Names, value types and result codes of the registry store. Result codes
// are the Windows error numbers that callers test.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::registry
{

enum class Hive
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
};

// "HKEY_LOCAL_MACHINE", ...
std::string_view HiveName(Hive hive);
// The hive of a root key name (also the short forms "HKLM", "HKCU", "HKCR",
// "HKU"), ignoring case.
std::optional<Hive> HiveFromName(std::string_view name);

enum class ValueType : std::uint32_t
{
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD
    MultiString = 7,  // REG_MULTI_SZ
};

enum Result : long
{
    kSuccess = 0,
    kNotFound = 2,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInvalidParameter = 87,
    kAlreadyExists = 183,
    kMoreData = 234,
    kNoMoreItems = 259,
    kBadNetPath = 53,
    kStoreCorrupt = 1009,
    kCannotWrite = 1013,
};

struct RegistryValue
{
    std::string name; // empty: the key's default value
    ValueType type = ValueType::None;
    // String types hold their characters without the closing NUL.
    std::vector<std::uint8_t> data;

    static RegistryValue FromString(std::string_view name, std::string_view text);
    static RegistryValue FromDWord(std::string_view name, std::uint32_t value);
    static RegistryValue FromBinary(std::string_view name, std::vector<std::uint8_t> bytes);

    bool IsStringType() const
    {
        return type == ValueType::String || type == ValueType::ExpandString;
    }
    std::string AsString() const { return std::string(data.begin(), data.end()); }
    // The value's size as Windows reports it (string types with their NUL).
    std::size_t ReportedSize() const { return data.size() + (IsStringType() ? 1 : 0); }
};

struct KeyInfo
{
    std::uint32_t subkeyCount = 0;
    std::uint32_t valueCount = 0;
    std::uint32_t longestSubkeyName = 0;
    std::uint32_t longestValueName = 0;
    std::uint32_t longestValueData = 0;
};

// Names compare without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

} // namespace kyv::registry
