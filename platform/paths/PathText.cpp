/*
 * Breaks Windows-style path text into a kind, a drive letter and a list of components, working on
 * the text alone without asking the file system. ParseWindowsPath takes off the drive, splits the
 * rest and feeds the parts in order to AppendComponent, which resolves "." and ".." as they come.
 */
#include "platform/paths/PathText.h"

namespace kyv::paths
{

bool IsDriveLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Bytes outside A-Z stay as they are, so non-ASCII letters must match exactly.
static char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::vector<std::string> SplitComponents(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size())
    {
        // A run of separators counts as one, and leading or trailing ones add no empty part.
        while (start < text.size() && IsSeparator(text[start]))
            ++start;
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        if (end > start)
            parts.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return parts;
}

void AppendComponent(WindowsPath& path, const std::string& component)
{
    if (component.empty() || component == ".")
        return;
    if (component == "..")
    {
        // A ".." cancels a real name but not an earlier "..": relative "a\..\..\b" becomes "..",
        // "b".
        if (!path.components.empty() && path.components.back() != "..")
        {
            path.components.pop_back();
            return;
        }
        if (path.kind != WindowsPath::Kind::Relative)
            return; // c:\.. is c:\, as on Windows
    }
    path.components.push_back(component);
}

WindowsPath ParseWindowsPath(std::string_view text)
{
    WindowsPath path;
    if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == ':')
    {
        path.kind = WindowsPath::Kind::Drive;
        path.drive = LowerAscii(text[0]);
        // "c:name" (relative to the drive's current folder) is taken from the
        // drive's root: there is no per-drive current folder here.
        text.remove_prefix(2);
    }
    else if (!text.empty() && IsSeparator(text[0]))
    {
        path.kind = WindowsPath::Kind::Rooted;
    }
    // "C:\a\..\b/c" ends as drive 'c' with "b" and "c".
    for (const std::string& component : SplitComponents(text))
        AppendComponent(path, component);
    return path;
}

} // namespace kyv::paths
