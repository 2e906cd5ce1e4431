/*
 * Holds one hive in memory as a tree of nodes, found, added and removed by name or by path. Path
 * operations cut the path with SplitKeyPath and take one step per part through FindSubkey or
 * SubkeyOrNew, so an empty path means the starting node itself. A node owns its subkeys, so
 * removing one destroys its whole subtree. Nothing here locks, and the tree does not check names
 * itself: IsStorableName and IsStorableKeyPath are for callers to run before storing.
 */
#include "platform/registry/KeyTree.h"

#include <algorithm>

namespace kyv::registry
{

namespace
{

// Folds only A-Z, so the order does not depend on the locale. Comparing as unsigned char puts
// bytes from 0x80 up after ASCII.
bool LessIgnoringCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y)
        {
            const auto lower = [](char c)
            { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
            return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
        });
}

} // namespace

// The parts are views into `path`, so the caller's text must outlive them.
std::vector<std::string_view> SplitKeyPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        // An empty part comes from a leading, trailing or doubled backslash: A\\B gives A and B.
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool IsStorableName(std::string_view name)
{
    // The cast keeps bytes from 0x80 up from counting as negative, so UTF-8 names pass. An empty
    // name passes too; it is the default value's name.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

bool IsStorableKeyPath(std::string_view path)
{
    const std::vector<std::string_view> parts = SplitKeyPath(path);
    return parts.size() <= kMaxKeyDepth && std::all_of(parts.begin(), parts.end(), IsStorableName);
}

KeyNode* KeyNode::FindSubkey(std::string_view name) const
{
    for (const auto& subkey : subkeys_)
        if (SameName(subkey->name_, name))
            return subkey.get();
    return nullptr;
}

KeyNode& KeyNode::SubkeyOrNew(std::string_view name, bool* created)
{
    if (KeyNode* existing = FindSubkey(name))
    {
        if (created)
            *created = false;
        return *existing;
    }
    // Inserting before the first greater name keeps the list sorted without a separate sort. The
    // returned reference survives later insertions, because the vector moves the owning pointers
    // and not the nodes.
    const auto place =
        std::find_if(subkeys_.begin(), subkeys_.end(),
                     [&](const auto& subkey) { return LessIgnoringCase(name, subkey->name_); });
    auto inserted = subkeys_.insert(place, std::make_unique<KeyNode>(std::string(name)));
    if (created)
        *created = true;
    return **inserted;
}

bool KeyNode::RemoveSubkey(std::string_view name)
{
    const auto it = std::find_if(subkeys_.begin(), subkeys_.end(),
                                 [&](const auto& subkey) { return SameName(subkey->name_, name); });
    if (it == subkeys_.end())
        return false;
    subkeys_.erase(it);
    return true;
}

// The pointer leads into the vector, so adding or removing a value can invalidate it.
const RegistryValue* KeyNode::FindValue(std::string_view name) const
{
    for (const auto& value : values_)
        if (SameName(value.name, name))
            return &value;
    return nullptr;
}

void KeyNode::SetValue(RegistryValue value)
{
    for (auto& existing : values_)
    {
        if (SameName(existing.name, value.name))
        {
            existing.type = value.type;
            existing.data = std::move(value.data);
            return;
        }
    }
    values_.push_back(std::move(value));
}

bool KeyNode::RemoveValue(std::string_view name)
{
    const auto it = std::find_if(values_.begin(), values_.end(),
                                 [&](const auto& value) { return SameName(value.name, name); });
    if (it == values_.end())
        return false;
    values_.erase(it);
    return true;
}

const KeyNode* KeyNode::Find(std::string_view path) const
{
    const KeyNode* node = this;
    for (std::string_view part : SplitKeyPath(path))
    {
        node = node->FindSubkey(part);
        if (!node)
            return nullptr;
    }
    return node;
}

KeyNode* KeyNode::Find(std::string_view path)
{
    // Casting const away is sound here because this overload is called on a non-const node.
    return const_cast<KeyNode*>(static_cast<const KeyNode*>(this)->Find(path));
}

KeyNode& KeyNode::Create(std::string_view path, bool* created)
{
    KeyNode* node = this;
    if (created)
        *created = false;
    // Each step overwrites `created`, so the last part decides. For A\B with only A present it
    // goes false, then true.
    for (std::string_view part : SplitKeyPath(path))
        node = &node->SubkeyOrNew(part, created);
    return *node;
}

KeyInfo KeyNode::Info() const
{
    KeyInfo info;
    info.subkeyCount = static_cast<std::uint32_t>(subkeys_.size());
    info.valueCount = static_cast<std::uint32_t>(values_.size());
    for (const auto& subkey : subkeys_)
        info.longestSubkeyName =
            std::max(info.longestSubkeyName, static_cast<std::uint32_t>(subkey->name_.size()));
    for (const auto& value : values_)
    {
        info.longestValueName =
            std::max(info.longestValueName, static_cast<std::uint32_t>(value.name.size()));
        info.longestValueData =
            std::max(info.longestValueData, static_cast<std::uint32_t>(value.ReportedSize()));
    }
    return info;
}

} // namespace kyv::registry
