#pragma once
// Maps the Windows-style paths that the engine builds, stores and shows
// (c:\zqx\data\x.txt, \temp, mixed separators) onto Linux folders.
//
// A drive letter maps to a folder under $KYV_DRIVES (default
// $XDG_DATA_HOME/kyvora/drives, else ~/.local/share/kyvora/drives):
// "c:" is "<drives>/c". A rooted path without a drive lands on drive c:.
// Relative paths stay relative. A component that does not exist in the
// written case is matched case-insensitively against what exists, as on
// Windows. ".." never climbs above a drive folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kyv::paths
{

// The Linux path for a Windows-style path. Never fails: components that do
// not exist in any case are kept as written (so that a new file can be
// created there). An empty text gives an empty path.
std::filesystem::path ToNative(std::string_view windowsPath);

// The Windows-style text for a native absolute path that lies under the
// drives folder ("<drives>/c/zqx/log" gives "c:\zqx\log"); nothing for a path
// elsewhere.
std::optional<std::string> ToWindows(const std::filesystem::path& nativePath);

// The folder that holds the drive folders (c, d, ...).
std::filesystem::path DrivesRoot();

// True for a single file or folder name that came from outside: not empty,
// not "." or "..", no '/', '\' or ':', no control characters.
bool IsSafeName(std::string_view name);
// The name as one part of a file name: '/', '\', ':' and control characters
// become '_', and "." or ".." only underscores. An empty name stays empty.
std::string SafeNamePart(std::string_view name);

// The one rule for a path that came from outside (a bus client, a host
// file, a command file): the native path it names when that lies inside the
// drive folders, the machine's whole Windows-style file system; nothing when
// it would lead anywhere else. A relative clientPath is taken from base (a
// Windows-style folder such as "c:\zqx\"; a relative base refuses every
// relative path). '\' and '/' both separate; ".." is resolved on the text
// and never climbs above a drive; a native path already under the drives
// folder is taken as it is. The part of the result that exists must stay
// inside the drives folder once symbolic links are followed, so that no link
// planted there leads out. An empty clientPath is refused.
std::optional<std::filesystem::path> ResolveClientPath(std::string_view clientPath,
                                                       std::string_view base);

// The native path of clientPath when, once mapped, it stays inside root (a
// Windows-style folder such as "c:\zqx\"); nothing when it would leave it.
// A relative clientPath is taken relative to root; ".." is resolved on the
// text before the check, and the part that exists must stay inside root once
// symbolic links are followed.
std::optional<std::filesystem::path> ResolveInsideRoot(std::string_view clientPath,
                                                       std::string_view root);

// True when ResolveInsideRoot succeeds.
bool IsInsideRoot(std::string_view clientPath, std::string_view root);

} // namespace kyv::paths
