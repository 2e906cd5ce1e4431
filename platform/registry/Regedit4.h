#pragma once
// The REGEDIT4 text format: the store's hive files, imports and exports.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Kyvora\KT-4\FrameStore]
//   "Type"="dummy"          strings, with \\ and \" escaped
//   @="default value"
//   "Lines"=dword:00000400
//   "Table"=hex:01,02,ff    binary; other types as hex(N):..
//   "Old"=-                 (import only) deletes the value
//   [-HKEY_...\Key]         (import only) deletes the key and its subkeys
//
// A string holding a line end or NUL, which the quoted form cannot carry,
// is written as hex(1):.. so that nothing is lost.

#include "platform/registry/KeyTree.h"
#include "platform/registry/RegistryTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace kyv::registry
{

struct Regedit4Entry
{
    enum class Kind
    {
        Key,         // the key (full path with its hive) exists
        DeleteKey,   // the key is removed
        Value,       // set `value` in the key
        DeleteValue, // remove `value.name` from the key
    };
    Kind kind = Kind::Key;
    Hive hive = Hive::LocalMachine;
    std::string keyPath; // below the hive
    RegistryValue value;
};

struct Regedit4Parse
{
    std::vector<Regedit4Entry> entries;
    // Empty when the whole text was understood; else the first problem
    // ("line 7: ...").
    std::string error;
};

Regedit4Parse ParseRegedit4(std::string_view text);

// Applies entries of `hive` to its tree; entries of other hives are passed by.
void ApplyRegedit4(const std::vector<Regedit4Entry>& entries, Hive hive, KeyNode& root);

// One value line without its line end: "name"=data.
std::string FormatValueLine(const RegistryValue& value);

// The "[...]" section of `key` and, depth first, of all its subkeys, each
// preceded by an empty line. `fullPath` is the key's path with its hive name.
void AppendKeyTree(std::string& text, const KeyNode& key, const std::string& fullPath);

// A whole hive as a file: "REGEDIT4\n" and every key that exists (the
// hive's own key only when it holds values).
std::string FormatHive(Hive hive, const KeyNode& root);

} // namespace kyv::registry
