#pragma once
// The registry: keys and values of the hives, kept in the hive files (see
// HiveStore.h). Keys are addressed by hive and a backslash-separated path;
// key and value names are found without regard to case. Every operation
// returns the Windows error number that callers test (RegistryTypes.h).

#include "platform/registry/RegistryTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kyv::registry
{

// Creates the key and any missing keys above it; `created` tells whether it
// is new. An empty path names the hive itself.
Result CreateKey(Hive hive, std::string_view path, bool* created = nullptr);
// kSuccess when the key exists, kNotFound otherwise.
Result KeyExists(Hive hive, std::string_view path);
// Removes a key that has no subkeys (kAccessDenied when it has some, as on
// Windows; kInvalidParameter for the hive itself).
Result DeleteKey(Hive hive, std::string_view path);
// Removes a key with everything below it.
Result DeleteKeyTree(Hive hive, std::string_view path);

// The key must exist.
Result SetValue(Hive hive, std::string_view path, const RegistryValue& value);
Result GetValue(Hive hive, std::string_view path, std::string_view name, RegistryValue& value);
Result DeleteValue(Hive hive, std::string_view path, std::string_view name);

// The `index`th subkey name / value of a key; kNoMoreItems past the end.
Result EnumerateKey(Hive hive, std::string_view path, std::uint32_t index, std::string& name);
Result EnumerateValue(Hive hive, std::string_view path, std::uint32_t index, RegistryValue& value);
Result QueryKeyInfo(Hive hive, std::string_view path, KeyInfo& info);

// Values read with the caller's default when the key or value is missing or
// of another type.
std::string ReadString(Hive hive, std::string_view path, std::string_view name,
                       std::string_view fallback);
std::uint32_t ReadDWord(Hive hive, std::string_view path, std::string_view name,
                        std::uint32_t fallback);

// Merges a REGEDIT4 text or file into the hives. Nothing is changed when
// the text is not understood (kInvalidParameter, `error` says where).
Result ImportText(std::string_view text, std::string* error = nullptr);
Result ImportFile(const std::filesystem::path& file, std::string* error = nullptr);

// The REGEDIT4 text of a key and everything below it, with the header.
Result ExportKey(Hive hive, std::string_view path, std::string& text);

} // namespace kyv::registry
