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
    MinLongSideToShortSideRatio =
        std::clamp(config->GetIntValue("MinLongSideToShortSideRatioBy100", 250), 0, 10000) * 0.01;
    MaxLongSideMicrons = std::clamp(config->GetIntValue("MaxLongSideMicrons", 3175), 0, 25000);
    MaxBGASizeMicrons = std::clamp(config->GetIntValue("MaxBGASizeMicrons", 750), 0, 25000);
    return true;
}
