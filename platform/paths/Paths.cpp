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

std::optional<fs::path> ResolveInsideRoot(std::string_view clientPath, std::string_view root)
{
    WindowsPath rootParsed = ParseWindowsPath(root);
    if (rootParsed.kind == WindowsPath::Kind::Relative)
        return std::nullopt;
    WindowsPath client = ParseWindowsPath(clientPath);
    if (client.kind == WindowsPath::Kind::Relative)
    {
        // Resolve the client's ".." against the root's own components, never
        // above the drive.
        WindowsPath joined = rootParsed;
        for (const std::string& component : client.components)
            AppendComponent(joined, component);
        client = std::move(joined);
    }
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
    return MatchExisting(DrivesRoot() / std::string(1, client.drive), client.components);
}

bool IsInsideRoot(std::string_view clientPath, std::string_view root)
{
    return ResolveInsideRoot(clientPath, root).has_value();
}

} // namespace kyv::paths
