/*
 * Reads the configuration file's name from the registry and copies that file to a backup name.
 * Each failed step of the lookup logs its own exit line and gives nothing; a successful lookup
 * logs nothing here.
 */
#include "engine/frame/config/InspUnitConfigStore.h"

#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

std::optional<std::string> FindInspUnitConfigFile(const kyv::log::Logger& log, const char* function)
{
    const std::string keyPath = MakeRegistryKeyPath("QMSeries");
    CRegistryKey key;
    std::string fileName;
    if (!key.Connect(HKEY_LOCAL_MACHINE))
    {
        log.Exiting(function, "Can't connect to 'HKEY_LOCAL_MACHINE'");
        return std::nullopt;
    }
    // KEY_READ is enough because the lookup never writes to the registry.
    if (!key.Open(keyPath.c_str(), KEY_READ))
    {
        log.Exiting(function, "Can't access '%s'", keyPath.c_str());
        return std::nullopt;
    }
    if (!key.ReadStringValue("ConfigFilePirra", fileName))
    {
        log.Exiting(function, "Couldn't get ConfigFilePirra");
        return std::nullopt;
    }
    if (IsNonDefaultRegistryRoot())
        fileName = MakeRootedPath(fileName);
    return fileName;
}

bool BackUpInspUnitConfig(const std::string& fileName, const std::string& backupName)
{
    // The error code goes no further than this function; the caller learns only true or false.
    std::error_code error;
    return kyv::files::CopyFileAtomic(kyv::paths::ToNative(fileName),
                                      kyv::paths::ToNative(backupName), error);
}
