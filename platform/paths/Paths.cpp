#include "platform/paths/Paths.h"

#include "platform/paths/PathText.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace kyv::paths
{

namespace
{

std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path HomeFolder()
{
    std::string home = EnvText("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

// The name of an entry of folder that equals name without regard to case,
// the smallest such name when there are several (so the choice is stable).
std::optional<std::string> FindCaseInsensitive(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    if (error)
        return std::nullopt;
    std::optional<std::string> best;
    for (const fs::directory_entry& entry : it)
    {
        std::string candidate = entry.path().filename().string();
        if (EqualsNoCase(candidate, name) && (!best || candidate < *best))
            best = std::move(candidate);
    }
    return best;
}

// base followed by the components, each matched against what exists in the
// written case first, then without regard to case. Once a component is not
// found the rest is appended as written.
fs::path MatchExisting(fs::path base, const std::vector<std::string>& components)
{
    bool matching = true;
    for (const std::string& component : components)
    {
        if (matching)
        {
            std::error_code error;
            if (fs::exists(base / component, error))
            {
                base /= component;
                continue;
            }
            if (std::optional<std::string> found = FindCaseInsensitive(base, component))
            {
                base /= *found;
                continue;
            }
            matching = false;
        }
        base /= component;
    }
    return base;
}

fs::path BaseFolder(const WindowsPath& parsed)
{
    switch (parsed.kind)
    {
    case WindowsPath::Kind::Drive:
        return DrivesRoot() / std::string(1, parsed.drive);
    case WindowsPath::Kind::Rooted:
        return DrivesRoot() / "c";
    case WindowsPath::Kind::Relative:
        break;
    }
    return fs::path();
}

// A text that is already a native path under the drives folder (a path that
// went through ToNative once) is left as it is.
std::optional<std::vector<std::string>> UnderDrivesRoot(std::string_view text)
{
    if (text.empty() || text.front() != '/')
        return std::nullopt;
    std::string root = DrivesRoot().lexically_normal().string();
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    if (root.empty() || text.size() <= root.size() + 1 || text.substr(0, root.size()) != root ||
        text[root.size()] != '/')
        return std::nullopt;
    WindowsPath rest;
    rest.kind = WindowsPath::Kind::Rooted; // ".." stops at the drives folder
    for (const std::string& component : SplitComponents(text.substr(root.size() + 1)))
        AppendComponent(rest, component);
    return rest.components;
}

// True when path, with the symbolic links of its existing part followed,
// lies inside root (or is root).
bool StaysInside(const fs::path& path, const fs::path& root)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    if (error)
        return false;
    const fs::path realRoot = fs::weakly_canonical(root, error);
    if (error)
        return false;
    const fs::path inside = real.lexically_normal().lexically_relative(realRoot.lexically_normal());
    return !inside.empty() && *inside.begin() != "..";
}

// The client's path, a relative one joined to base; nothing for a relative
// result.
std::optional<WindowsPath> JoinedToBase(std::string_view clientPath, std::string_view base)
{
    WindowsPath client = ParseWindowsPath(clientPath);
    if (client.kind != WindowsPath::Kind::Relative)
        return client;
    WindowsPath joined = ParseWindowsPath(base);
    if (joined.kind == WindowsPath::Kind::Relative)
        return std::nullopt;
    for (const std::string& component : client.components)
        AppendComponent(joined, component);
    return joined;
}

} // namespace

fs::path DrivesRoot()
{
    std::string drives = EnvText("KYV_DRIVES");
    if (!drives.empty())
        return drives;
    std::string dataHome = EnvText("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.front() == '/')
        return fs::path(dataHome) / "kyvora" / "drives";
    return HomeFolder() / ".local" / "share" / "kyvora" / "drives";
}

fs::path ToNative(std::string_view windowsPath)
{
    if (windowsPath.empty())
        return fs::path();
    if (std::optional<std::vector<std::string>> native = UnderDrivesRoot(windowsPath))
        return MatchExisting(DrivesRoot(), *native);
    WindowsPath parsed = ParseWindowsPath(windowsPath);
    if (parsed.kind == WindowsPath::Kind::Relative && parsed.components.empty())
        return fs::path(".");
    return MatchExisting(BaseFolder(parsed), parsed.components);
}

std::optional<std::string> ToWindows(const fs::path& nativePath)
{
    fs::path normal = nativePath.lexically_normal();
    fs::path relative = normal.lexically_relative(DrivesRoot().lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    auto it = relative.begin();
    std::string drive = it->string();
    if (drive.size() != 1 || !IsDriveLetter(drive[0]))
        return std::nullopt;
    std::string text = drive + ":\\";
    bool first = true;
    for (++it; it != relative.end(); ++it)
    {
        std::string component = it->string();
        if (component.empty() || component == ".")
            continue;
        if (!first)
            text += '\\';
        text += component;
        first = false;
    }
    return text;
}

std::string SafeNamePart(std::string_view name)
{
    std::string part(name);
    for (char& c : part)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':')
            c = '_';
    }
    if (part == "." || part == "..")
        part.assign(part.size(), '_');
    return part;
}

bool IsSafeName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

std::optional<fs::path> ResolveClientPath(std::string_view clientPath, std::string_view base)
{
    if (clientPath.empty())
        return std::nullopt;
    fs::path native;
    if (std::optional<std::vector<std::string>> under = UnderDrivesRoot(clientPath))
    {
        native = MatchExisting(DrivesRoot(), *under);
    }
    else
    {
        std::optional<WindowsPath> client = JoinedToBase(clientPath, base);
        if (!client)
            return std::nullopt;
        native = MatchExisting(BaseFolder(*client), client->components);
    }
    if (!StaysInside(native, DrivesRoot()))
        return std::nullopt;
    return native;
}

std::optional<fs::path> ResolveInsideRoot(std::string_view clientPath, std::string_view root)
{
    WindowsPath rootParsed = ParseWindowsPath(root);
    if (rootParsed.kind == WindowsPath::Kind::Relative)
        return std::nullopt;
    // The client's ".." is resolved against the root's own components, never
    // above the drive.
    std::optional<WindowsPath> joined = JoinedToBase(clientPath, root);
    if (!joined)
        return std::nullopt;
    WindowsPath client = std::move(*joined);
    if (client.kind == WindowsPath::Kind::Rooted)
        client.drive = 'c';
    if (rootParsed.kind == WindowsPath::Kind::Rooted)
        rootParsed.drive = 'c';
    if (client.drive != rootParsed.drive || client.components.size() < rootParsed.components.size())
        return std::nullopt;
    for (std::size_t i = 0; i < rootParsed.components.size(); ++i)
    {
        if (!EqualsNoCase(client.components[i], rootParsed.components[i]))
            return std::nullopt;
    }
    const fs::path drive = DrivesRoot() / std::string(1, client.drive);
    fs::path native = MatchExisting(drive, client.components);
    // The root as the client's path spells it (the names compare without
    // regard to case), so that only a link can make the two differ.
    const std::vector<std::string> rootPart(
        client.components.begin(),
        client.components.begin() + static_cast<std::ptrdiff_t>(rootParsed.components.size()));
    if (!StaysInside(native, MatchExisting(drive, rootPart)))
        return std::nullopt;
    return native;
}

bool IsInsideRoot(std::string_view clientPath, std::string_view root)
{
    return ResolveInsideRoot(clientPath, root).has_value();
}

} // namespace kyv::paths
