#pragma once
// The engine's side of the one rule for paths from outside (a bus client, a
// host file, a command file): kyv::paths::ResolveClientPath decides, this
// logs each refusal and gives the caller the path in the engine's own
// Windows-style form, ready for the file helpers.

#include <optional>
#include <string>

// The Windows-style text of `path` when it names a place inside the drive
// folders (a relative path taken from `base`; when that is empty, from the
// working folder, which is the installation folder from the start-up on);
// nothing, with a log line naming `who` and the path, when it would lead
// outside or is empty. A path ending in a separator keeps one. Nothing may
// then be read, written, started or deleted for it.
std::optional<std::string> ConfineClientPath(const char* who, const std::string& path,
                                             const std::string& base = {});
