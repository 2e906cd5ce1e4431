#pragma once
// The hive files: one REGEDIT4 file per hive in the registry folder, shared
// by every process of the user. Reads take a shared file lock; every change
// takes the exclusive lock, reads the file afresh, applies itself and
// replaces the file atomically (temporary file + rename), so concurrent
// writers from several processes lose nothing.
//
// The folder is $KYV_REGISTRY, else $XDG_CONFIG_HOME/kyvora, else
// ~/.config/kyvora (read at every call, so tests can point it elsewhere).

#include "platform/registry/KeyTree.h"
#include "platform/registry/RegistryTypes.h"

#include <filesystem>
#include <functional>

namespace kyv::registry
{

std::filesystem::path RegistryFolder();
// "<folder>/HKEY_LOCAL_MACHINE.reg", ...
std::filesystem::path HiveFile(Hive hive);

// Runs `read` on the hive as it is now. A missing file is an empty hive; a
// file that cannot be read or understood gives kStoreCorrupt without
// calling `read`.
Result ReadHive(Hive hive, const std::function<Result(const KeyNode& root)>& read);

// Runs `change` on the current hive under the exclusive lock. When it
// succeeds and sets `changed`, the hive file is replaced (kCannotWrite when
// that fails; the file then stays as it was).
Result ChangeHive(Hive hive, const std::function<Result(KeyNode& root, bool& changed)>& change);

} // namespace kyv::registry
