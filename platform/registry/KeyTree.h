#pragma once
// The keys and values of one hive in memory. Names keep the case they were
// created with and are found without regard to case. Subkeys are kept in
// alphabetical order (ignoring case), values in the order they were added.

#include "platform/registry/RegistryTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::registry
{

class KeyNode
{
public:
    explicit KeyNode(std::string name) : name_(std::move(name)) {}
    KeyNode(const KeyNode&) = delete;
    KeyNode& operator=(const KeyNode&) = delete;

    const std::string& Name() const { return name_; }

    KeyNode* FindSubkey(std::string_view name) const;
    // The subkey `name`, created when missing (`created` tells which).
    KeyNode& SubkeyOrNew(std::string_view name, bool* created = nullptr);
    bool RemoveSubkey(std::string_view name);
    const std::vector<std::unique_ptr<KeyNode>>& Subkeys() const { return subkeys_; }

    const RegistryValue* FindValue(std::string_view name) const;
    // Replaces a value of the same name (keeping its place and stored name)
    // or adds it at the end.
    void SetValue(RegistryValue value);
    bool RemoveValue(std::string_view name);
    const std::vector<RegistryValue>& Values() const { return values_; }

    // Walks a backslash-separated path below this key (empty parts ignored);
    // null when a part is missing.
    const KeyNode* Find(std::string_view path) const;
    KeyNode* Find(std::string_view path);
    // Creates the missing keys of `path`; `created` tells whether the last
    // one is new.
    KeyNode& Create(std::string_view path, bool* created = nullptr);

    KeyInfo Info() const;

private:
    std::string name_;
    std::vector<std::unique_ptr<KeyNode>> subkeys_;
    std::vector<RegistryValue> values_;
};

// Splits a key path at backslashes, dropping empty parts.
std::vector<std::string_view> SplitKeyPath(std::string_view path);

// Keys deeper than this below their hive are refused: nothing real comes
// near, and every level costs the hive writer a level of recursion.
inline constexpr std::size_t kMaxKeyDepth = 512;

// False for a key or value name the hive file cannot hold: one with a
// control character (a line break would end its line).
bool IsStorableName(std::string_view name);
// False for a key path with an unstorable part or more than kMaxKeyDepth parts.
bool IsStorableKeyPath(std::string_view path);

} // namespace kyv::registry
