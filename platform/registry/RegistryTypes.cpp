/*
 * Translates between root key names and Hive values, and packs text, numbers and byte blocks into
 * the data of a RegistryValue. The hive lookups walk small constant tables in both directions.
 * Name matching goes through one ASCII-only comparison that does not depend on the process locale.
 * No state is kept between calls, and the stored hives are not touched.
 */
#include "platform/registry/RegistryTypes.h"

#include <array>
#include <cstring>
#include <utility>

namespace kyv::registry
{

namespace
{

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::array<std::pair<Hive, std::string_view>, 4> kHiveNames{{
    {Hive::ClassesRoot, "HKEY_CLASSES_ROOT"},
    {Hive::CurrentUser, "HKEY_CURRENT_USER"},
    {Hive::LocalMachine, "HKEY_LOCAL_MACHINE"},
    {Hive::Users, "HKEY_USERS"},
}};

constexpr std::array<std::pair<Hive, std::string_view>, 4> kShortHiveNames{{
    {Hive::ClassesRoot, "HKCR"},
    {Hive::CurrentUser, "HKCU"},
    {Hive::LocalMachine, "HKLM"},
    {Hive::Users, "HKU"},
}};

} // namespace

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string_view HiveName(Hive hive)
{
    for (const auto& [h, name] : kHiveNames)
        if (h == hive)
            return name;
    return "Unknown";
}

// Tries the long names before the short ones, so "hklm" fails in the first table and matches in
// the second. Only a whole name matches: a caller must cut off any path behind the root name
// first.
std::optional<Hive> HiveFromName(std::string_view name)
{
    for (const auto& table : {kHiveNames, kShortHiveNames})
        for (const auto& [hive, text] : table)
            if (SameName(text, name))
                return hive;
    return std::nullopt;
}

RegistryValue RegistryValue::FromString(std::string_view name, std::string_view text)
{
    return {std::string(name), ValueType::String,
            std::vector<std::uint8_t>(text.begin(), text.end())};
}

RegistryValue RegistryValue::FromDWord(std::string_view name, std::uint32_t value)
{
    // Puts the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
    std::vector<std::uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return {std::string(name), ValueType::DWord, std::move(bytes)};
}

RegistryValue RegistryValue::FromBinary(std::string_view name, std::vector<std::uint8_t> bytes)
{
    return {std::string(name), ValueType::Binary, std::move(bytes)};
}

} // namespace kyv::registry
