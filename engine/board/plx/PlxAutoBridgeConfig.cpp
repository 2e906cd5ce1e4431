// "data\AutoBridgeConfig.xml": the AutoBridge switch and its limits, created
// with its default content when missing and read at the start of every load.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/board/BoardLoadServices.h"
#include "engine/board/plx/AutoBridgeDefaults.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/xml/XmlDocument.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

bool PLXBoardInfoSource::ReadAutoBridgeConfig(bool forceAutoBridge)
{
    const std::string path = MakeRootedPath(kAutoBridgeConfigFile);
    if (!std::ifstream(kyv::paths::ToNative(path)))
    {
        std::string error;
        if (!WriteDefaultAutoBridgeConfig(path, error))
            m_services.LogLine(true, "Could not create " + path + " - " + error);
    }

    // Read with the configuration files' own rules: "true" in any case and
    // "1" switch AutoBridge on, numbers are taken from the start of the text.
    const ConfigSectionPtr config = XMLConfig::Load(path);
    if (!config->IsValid())
    {
        m_services.LogLine(true, "Could not read " + path + ", AutoBridge uses its defaults");
    }

    AutoBridgeFileActive = config->GetBoolValue("Active", false);
    AutoBridgeActive = AutoBridgeFileActive ? true : forceAutoBridge;
    const auto limited = [&config](const AutoBridgeLimit& limit) {
        return std::clamp(config->GetIntValue(limit.tag, limit.fallback), limit.lowest,
                          limit.highest);
    };
    MinLongSideToShortSideRatio = limited(kAutoBridgeLimits[0]) * 0.01;
    MaxLongSideMicrons = limited(kAutoBridgeLimits[1]);
    MaxBGASizeMicrons = limited(kAutoBridgeLimits[2]);
    return true;
}
