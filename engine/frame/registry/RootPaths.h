#pragma once
// The engine's installation folder and registry root, read once at start-up
// from the product key; every file path and registry key of the engine is
// built from them here.

#include <cstddef>
#include <string>

// Reads RegRoot and ZqxRoot from HKEY_LOCAL_MACHINE
// "SOFTWARE\Tessary Technologies\QM72\" (defaults when missing).
void ReadInstallationRoots();

void SetRegistryRoot(const std::string& registryRoot);
// Takes "d:\insp\" or "d:\insp"; false (roots unchanged) without a ":".
bool SetInstallationRoot(const std::string& path);

// "log\generalLog.log" -> "c:\zqx\log\generalLog.log".
std::string MakeRootedPath(const std::string& relative);
// "data\" -> "\zqx\data\" (no drive).
std::string MakeRootFolderPath(const std::string& relative);
// "KT-4\FrameStore" -> "SOFTWARE\Kyvora\KT-4\FrameStore".
std::string MakeRegistryKeyPath(const std::string& subkey);

// The engine runs as an off-line station: the frame store's key path,
// lower-cased, does not hold "software\kyvora\kt-4". Decided on the first
// call and kept for the whole process.
bool RunsAsOffLineStation();

// The older code's form: the rooted path into the caller's buffer of
// bufferSize bytes, cut to fit and always terminated. Returns buffer.
char* make_rooted_path(char* buffer, std::size_t bufferSize, const char* relative);
template <std::size_t N> char* make_rooted_path(char (&buffer)[N], const char* relative)
{
    return make_rooted_path(buffer, N, relative);
}
