/*
 * Implements the registry operations as single, independent steps on the hive files. No state is
 * kept between calls: reads go through WithKey and ReadHive, changes through ChangeHive, and each
 * passes a callback that works on the tree it is lent. A callback copies its results out and
 * returns the code for the caller; a change callback must also set `changed`, or the file is not
 * replaced. Import and export add the REGEDIT4 text on top of the same two paths.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/HiveStore.h"
#include "platform/registry/KeyTree.h"
#include "platform/registry/Regedit4.h"

#include <fstream>
#include <set>
#include <sstream>

namespace kyv::registry
{

namespace
{

// The parent path and the last name of a key path; false for the hive itself.
bool SplitLast(std::string_view path, std::string& parent, std::string& last)
{
    // Rebuilding the parent from its parts also tidies the path: A\\B\C gives the parent A\B and
    // the name C.
    const auto parts = SplitKeyPath(path);
    if (parts.empty())
        return false;
    parent.clear();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        if (i)
            parent += '\\';
        parent += parts[i];
    }
    last = std::string(parts.back());
    return true;
}

// Finds the key and runs `read` on it inside ReadHive. A missing key gives kNotFound without
// calling `read`, so output arguments stay as they were. The node must not be kept after the
// callback returns.
Result WithKey(Hive hive, std::string_view path, const std::function<Result(const KeyNode&)>& read)
{
    return ReadHive(hive,
                    [&](const KeyNode& root)
                    {
                        const KeyNode* key = root.Find(path);
                        return key ? read(*key) : kNotFound;
                    });
}

// Shared by DeleteKey and DeleteKeyTree, which differ only in whether subkeys may go along. An
// empty path is refused, because the hive itself cannot be deleted.
Result RemoveKey(Hive hive, std::string_view path, bool withSubkeys)
{
    std::string parentPath;
    std::string name;
    if (!SplitLast(path, parentPath, name))
        return kInvalidParameter;
    return ChangeHive(hive,
                      [&](KeyNode& root, bool& changed)
                      {
                          KeyNode* parent = root.Find(parentPath);
                          const KeyNode* key = parent ? parent->FindSubkey(name) : nullptr;
                          if (!key)
                              return kNotFound;
                          // Tested inside the callback, under the exclusive lock, so no other
                          // process using the store can add a subkey between the test and the
                          // removal.
                          if (!withSubkeys && !key->Subkeys().empty())
                              return kAccessDenied;
                          // Destroys the node that `key` points to, so `key` must not be used
                          // after this.
                          parent->RemoveSubkey(name);
                          changed = true;
                          return kSuccess;
                      });
}

} // namespace

Result CreateKey(Hive hive, std::string_view path, bool* created)
{
    // Set first so that the caller has a defined answer on the early return as well.
    if (created)
        *created = false;
    if (!IsStorableKeyPath(path))
        return kInvalidParameter;
    bool isNew = false;
    const Result result = ChangeHive(hive,
                                     [&](KeyNode& root, bool& changed)
                                     {
                                         root.Create(path, &isNew);
                                         // The last key can only exist if its parents do, so when
                                         // it is not new nothing was added and the file need not
                                         // be rewritten.
                                         changed = isNew;
                                         return kSuccess;
                                     });
    // The callback may have created the key in memory and the write still failed; only both
    // together count as created.
    if (created)
        *created = result == kSuccess && isNew;
    return result;
}

Result KeyExists(Hive hive, std::string_view path)
{
    return WithKey(hive, path, [](const KeyNode&) { return kSuccess; });
}

Result DeleteKey(Hive hive, std::string_view path)
{
    return RemoveKey(hive, path, false);
}

Result DeleteKeyTree(Hive hive, std::string_view path)
{
    return RemoveKey(hive, path, true);
}

Result SetValue(Hive hive, std::string_view path, const RegistryValue& value)
{
    // Only the name needs checking: the path must lead to an existing key, and this function
    // creates none.
    if (!IsStorableName(value.name))
        return kInvalidParameter;
    return ChangeHive(hive,
                      [&](KeyNode& root, bool& changed)
                      {
                          KeyNode* key = root.Find(path);
                          if (!key)
                              return kNotFound;
                          key->SetValue(value);
                          changed = true;
                          return kSuccess;
                      });
}

Result GetValue(Hive hive, std::string_view path, std::string_view name, RegistryValue& value)
{
    return WithKey(hive, path,
                   [&](const KeyNode& key)
                   {
                       // An empty name asks for the default value. `value` is written only when
                       // the value is found.
                       const RegistryValue* found = key.FindValue(name);
                       if (!found)
                           return kNotFound;
                       value = *found;
                       return kSuccess;
                   });
}

Result DeleteValue(Hive hive, std::string_view path, std::string_view name)
{
    return ChangeHive(hive,
                      [&](KeyNode& root, bool& changed)
                      {
                          KeyNode* key = root.Find(path);
                          if (!key)
                              return kNotFound;
                          // Returning before `changed` is set leaves the hive file untouched.
                          if (!key->RemoveValue(name))
                              return kNotFound;
                          changed = true;
                          return kSuccess;
                      });
}

// Each call reads the hive again, so an index holds only while the key stays unchanged. With
// subkeys A, B and C, deleting A after index 0 makes index 1 give C and skips B; deleting from the
// highest index down avoids this.
Result EnumerateKey(Hive hive, std::string_view path, std::uint32_t index, std::string& name)
{
    return WithKey(hive, path,
                   [&](const KeyNode& key)
                   {
                       if (index >= key.Subkeys().size())
                           return kNoMoreItems;
                       name = key.Subkeys()[index]->Name();
                       return kSuccess;
                   });
}

// Values come in the order they were added, not by name. An index equal to the count already gives
// kNoMoreItems, which ends a caller's loop.
Result EnumerateValue(Hive hive, std::string_view path, std::uint32_t index, RegistryValue& value)
{
    return WithKey(hive, path,
                   [&](const KeyNode& key)
                   {
                       if (index >= key.Values().size())
                           return kNoMoreItems;
                       value = key.Values()[index];
                       return kSuccess;
                   });
}

Result QueryKeyInfo(Hive hive, std::string_view path, KeyInfo& info)
{
    return WithKey(hive, path,
                   [&](const KeyNode& key)
                   {
                       info = key.Info();
                       return kSuccess;
                   });
}

std::string ReadString(Hive hive, std::string_view path, std::string_view name,
                       std::string_view fallback)
{
    RegistryValue value;
    // The fallback covers every failure alike: a missing key or value, an unreadable hive file and
    // a value of a non-string type. A caller who must tell them apart uses GetValue.
    if (GetValue(hive, path, name, value) != kSuccess || !value.IsStringType())
        return std::string(fallback);
    return value.AsString();
}

std::uint32_t ReadDWord(Hive hive, std::string_view path, std::string_view name,
                        std::uint32_t fallback)
{
    RegistryValue value;
    // The size is tested as well as the type, since the hex form can store a DWord of another
    // length and the loop below reads four bytes.
    if (GetValue(hive, path, name, value) != kSuccess || value.type != ValueType::DWord ||
        value.data.size() != 4)
        return fallback;
    // Little-endian, highest byte first: 00 04 00 00 gives 0, 0, 4 and then 0x400, which is 1024.
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i)
        number = (number << 8) | value.data[static_cast<std::size_t>(i)];
    return number;
}

Result ImportText(std::string_view text, std::string* error)
{
    // The whole text is parsed before a hive is touched, so a syntax error anywhere changes
    // nothing.
    const Regedit4Parse parsed = ParseRegedit4(text);
    if (!parsed.error.empty())
    {
        if (error)
            *error = parsed.error;
        return kInvalidParameter;
    }
    // A set names each hive once, so its file is locked and replaced a single time however many
    // entries it has.
    std::set<Hive> hives;
    for (const Regedit4Entry& entry : parsed.entries)
        hives.insert(entry.hive);
    // Each hive is a change of its own. When one fails, the hives handled before it keep their new
    // content and the ones after it are not attempted.
    for (Hive hive : hives)
    {
        const Result result = ChangeHive(hive,
                                         [&](KeyNode& root, bool& changed)
                                         {
                                             ApplyRegedit4(parsed.entries, hive, root);
                                             changed = true;
                                             return kSuccess;
                                         });
        if (result != kSuccess)
        {
            if (error)
                *error = "cannot write " + HiveFile(hive).string();
            return result;
        }
    }
    return kSuccess;
}

Result ImportFile(const std::filesystem::path& file, std::string* error)
{
    // Binary mode hands the bytes over unchanged; the parser deals with carriage returns itself.
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        if (error)
            *error = "cannot open " + file.string();
        return kNotFound;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ImportText(text.str(), error);
}

Result ExportKey(Hive hive, std::string_view path, std::string& text)
{
    return WithKey(hive, path,
                   [&](const KeyNode& key)
                   {
                       text = "REGEDIT4\n";
                       // The heading uses the path as the caller spelled it, without surplus
                       // backslashes, while the subkeys below appear with their stored case. An
                       // empty path exports the whole hive, and its own section is then written
                       // even without values.
                       std::string fullPath(HiveName(hive));
                       for (std::string_view part : SplitKeyPath(path))
                       {
                           fullPath += '\\';
                           fullPath += part;
                       }
                       AppendKeyTree(text, key, fullPath);
                       return kSuccess;
                   });
}

} // namespace kyv::registry
