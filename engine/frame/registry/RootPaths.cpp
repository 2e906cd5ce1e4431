/*
 * Keeps the drive, folder and registry root in one process-wide object and builds every path by
 * plain joining. The setters take no lock, so they must have run before other threads build paths.
 * RunsAsOffLineStation freezes its answer at its first call, so the roots must be set before that
 * too.
 */
#include "engine/frame/registry/RootPaths.h"

#include "engine/frame/registry/RegistryKey.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

const char kProductKey[] = "SOFTWARE\\Tessary Technologies\\QM72\\";
const char kDefaultRegistryRoot[] = "SOFTWARE\\Kyvora\\";
const char kDefaultInstallationRoot[] = "c:\\zqx\\";

// Set before the server starts, read-only afterwards.
struct Roots
{
    std::string drive = "c:";
    std::string folder = "\\zqx\\";
    std::string registry = kDefaultRegistryRoot;
};

Roots& TheRoots()
{
    static Roots roots;
    return roots;
}

} // namespace

void ReadInstallationRoots()
{
    CRegistryKey key(nullptr);
    bool open = key.Connect(HKEY_LOCAL_MACHINE, nullptr) && key.Open(kProductKey, KEY_READ);
    std::string value;
    SetRegistryRoot(open && key.ReadStringValue("RegRoot", value) ? value : kDefaultRegistryRoot);
    value.clear();
    // A stored path without a ":" is turned down by SetInstallationRoot, and the roots then stay
    // as they were.
    SetInstallationRoot(open && key.ReadStringValue("ZqxRoot", value) ? value
                                                                      : kDefaultInstallationRoot);
    key.Close();
}

void SetRegistryRoot(const std::string& registryRoot)
{
    // Stored as given: the text must end in a backslash, because MakeRegistryKeyPath adds none.
    TheRoots().registry = registryRoot;
}

bool SetInstallationRoot(const std::string& path)
{
    std::string::size_type colon = path.find(':');
    if (colon == std::string::npos)
        return false;
    Roots& roots = TheRoots();
    // "d:\insp" has its colon at 1, which gives the drive "d:" and the folder "\insp", closed
    // below to "\insp\".
    roots.drive = path.substr(0, colon + 1);
    roots.folder = path.substr(colon + 1);
    if (roots.folder.empty() || roots.folder.back() != '\\')
        roots.folder += '\\';
    return true;
}

std::string MakeRootedPath(const std::string& relative)
{
    const Roots& roots = TheRoots();
    return roots.drive + roots.folder + relative;
}

std::string MakeRootFolderPath(const std::string& relative)
{
    return TheRoots().folder + relative;
}

std::string MakeRegistryKeyPath(const std::string& subkey)
{
    return TheRoots().registry + subkey;
}

char* make_rooted_path(char* buffer, std::size_t bufferSize, const char* relative)
{
    if (!buffer || bufferSize == 0)
        return buffer;
    std::string path = MakeRootedPath(relative ? relative : "");
    // One byte is kept for the terminator: a buffer of 8 takes 7 characters of the path.
    std::size_t length = std::min(path.size(), bufferSize - 1);
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
    return buffer;
}

bool RunsAsOffLineStation()
{
    // A later SetRegistryRoot does not change this answer.
    static const bool offLine = []
    {
        std::string key = MakeRegistryKeyPath("KT-4\\FrameStore");
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return key.find("software\\kyvora\\kt-4") == std::string::npos;
    }();
    return offLine;
}
