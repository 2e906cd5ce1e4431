/*
 * Reads and writes the auto-bridge settings as value lists, first creating the default file when
 * it cannot be opened. Both entry points get their path from the same helper.
 */
#include "engine/paste/settings/AutoBridgeValues.h"

#include "engine/board/plx/AutoBridgeDefaults.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/settings/XmlValueWriter.h"
#include "platform/paths/Paths.h"

#include <fstream>

namespace kyv::paste
{
namespace
{

bool WriteAutoBridgeDefault(const std::string& path)
{
    std::string error;
    if (WriteDefaultAutoBridgeConfig(path, error))
        return true;
    LogMessage("AutoBridgeConfig", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Could not create %s - %s", path.c_str(), error.c_str());
    return false;
}

// The rooted path, with the default written when the file does not open.
std::string AutoBridgePath()
{
    const std::string path = MakeRootedPath(kAutoBridgeConfigFile);
    // The temporary stream closes before the default is written. A failed write is only logged,
    // and the path is returned regardless.
    if (!std::ifstream(kyv::paths::ToNative(path)))
        WriteAutoBridgeDefault(path);
    return path;
}

} // namespace

XmlValueLists ReadAutoBridgeConfig()
{
    const std::string path = AutoBridgePath();
    std::lock_guard lock(SettingsFileLock(path));
    return GetXmlValues(path);
}

bool WriteAutoBridgeConfig(const XmlValueLists& lists)
{
    // Passing the default writer lets SetXmlValues restore this file's own defaults.
    return SetXmlValues(AutoBridgePath(), lists, WriteAutoBridgeDefault);
}

} // namespace kyv::paste
