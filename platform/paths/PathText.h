#pragma once
// Splitting of Windows-style path texts, shared by the path mapping and the
// file helpers. Internal to the paths layer.

#include <string>
#include <string_view>
#include <vector>

namespace kyv::paths
{

struct WindowsPath
{
    enum class Kind
    {
        Relative,
        Rooted,
        Drive
    };
    Kind kind = Kind::Relative;
    char drive = 0; // lower case, for Kind::Drive
    // Without empty and "." components; ".." resolved where it can be (it
    // never climbs above a drive or root, and stays leading in a relative path).
    std::vector<std::string> components;
};

bool IsDriveLetter(char c);
bool IsSeparator(char c);

// Compares without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The non-empty components of a text, split at '\' and '/' (no ".." handling).
std::vector<std::string> SplitComponents(std::string_view text);

WindowsPath ParseWindowsPath(std::string_view text);

// Appends one component with the rules of ParseWindowsPath.
void AppendComponent(WindowsPath& path, const std::string& component);

} // namespace kyv::paths
