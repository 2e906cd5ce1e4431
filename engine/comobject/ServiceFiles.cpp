/*
 * Writes and removes the per-user D-Bus service files and picks the registration switch out of a
 * command line. Registering and unregistering go through the same two names and the same folder
 * lookup, so one deletes what the other wrote. An empty folder path means that neither environment
 * variable was usable, and both calls then fail before touching the disk.
 */
#include "engine/comobject/ServiceFiles.h"

#include "platform/bus/BusNames.h"
#include "platform/paths/Files.h"

#include <cstdlib>
#include <strings.h>
#include <system_error>

namespace
{

// The program path as an Exec line: quoted unless it is plain.
bool ExecText(const std::filesystem::path& program, std::string* text)
{
    // /opt/engine/run stays as it is, while /opt/my engine/run contains a space and becomes
    // '/opt/my engine/run'.
    const std::string path = program.string();
    bool plain = true;
    for (char c : path)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                        c == '+';
        // A single quote would close the quoting and a line break would end the Exec entry;
        // RegisterServer answers E_INVALIDARG for such a path.
        if (c == '\'' || c == '\n' || c == '\r' || c == '\\')
            return false; // not expressible safely
        plain = plain && ok;
    }
    *text = plain ? path : "'" + path + "'";
    return true;
}

std::filesystem::path ServiceFilePath(const char* name)
{
    return ServiceFileFolder() / (std::string(name) + ".service");
}

} // namespace

std::filesystem::path ServiceFileFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // A variable set to an empty text counts as unset.
    if (dataHome && *dataHome)
        base = dataHome;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    return base / "dbus-1" / "services";
}

HRESULT RegisterServer(const std::filesystem::path& program)
{
    std::string exec;
    if (!program.is_absolute() || !ExecText(program, &exec) || ServiceFileFolder().empty())
        return E_INVALIDARG;
    std::error_code error;
    std::filesystem::create_directories(ServiceFileFolder(), error);
    if (error)
        return E_FAIL;
    for (const char* name : {kyv::bus::kEngineServiceName, kyv::bus::kEngineAliasServiceName})
    {
        const std::string content =
            std::string("[D-BUS Service]\nName=") + name + "\nExec=" + exec + "\n";
        if (!kyv::files::WriteFileAtomic(ServiceFilePath(name), content, error))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT UnregisterServer()
{
    if (ServiceFileFolder().empty())
        return E_FAIL;
    HRESULT result = S_OK;
    for (const char* name : {kyv::bus::kEngineServiceName, kyv::bus::kEngineAliasServiceName})
    {
        std::error_code error;
        // A missing file leaves the error clear; after a real failure the loop still tries the
        // other name.
        std::filesystem::remove(ServiceFilePath(name), error);
        if (error)
            result = E_FAIL;
    }
    return result;
}

ServerSwitch ScanServerSwitch(const std::string& commandLine)
{
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t mark = commandLine.find_first_of("-/", from);
        if (mark == std::string::npos)
            return ServerSwitch::None;
        // The candidate runs to the end of the text, so "engine -RegServer" matches but "engine
        // -RegServer -x" does not. With "--RegServer" the first dash fails and the second matches.
        const char* rest = commandLine.c_str() + mark + 1;
        if (strcasecmp(rest, "UnregServer") == 0)
            return ServerSwitch::UnregServer;
        if (strcasecmp(rest, "RegServer") == 0)
            return ServerSwitch::RegServer;
        from = mark + 1;
    }
}
