// "data\AutoBridgeConfig.xml": the AutoBridge switch and its limits, created
// with its default content when missing and read at the start of every load.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/board/BoardLoadServices.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/xml/XmlDocument.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

namespace
{

const char* const kAutoBridgeFile = "data\\AutoBridgeConfig.xml";

std::string DefaultAutoBridgeText()
{
    std::string text;
    for (const char* line :
         {"<?xml version=\"1.0\" ?>", "<Config>", "\t<Active>FALSE</Active>",
          "\t<MinLongSideToShortSideRatioBy100>250</MinLongSideToShortSideRatioBy100>",
          "\t<MaxLongSideMicrons>3175</MaxLongSideMicrons>",
          "\t<MaxBGASizeMicrons>750</MaxBGASizeMicrons>", "</Config>"})
    {
        text += line;
        text += kXmlLineEnd;
    }
    return text;
}

} // namespace

bool PLXBoardInfoSource::ReadAutoBridgeConfig(bool forceAutoBridge)
{
    const std::string path = MakeRootedPath(kAutoBridgeFile);
    const std::filesystem::path native = kyv::paths::ToNative(path);
    if (!std::ifstream(native))
    {
        std::error_code error;
        if (!kyv::files::WriteFileAtomic(native, DefaultAutoBridgeText(), error))
        {
            m_services.LogLine(true, "Could not create " + path + " - " + error.message());
        }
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
