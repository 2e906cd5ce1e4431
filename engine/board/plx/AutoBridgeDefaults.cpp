/*
 * Supplies the default AutoBridge configuration as XML text and writes it to a path the caller
 * gives.
 */
#include "engine/board/plx/AutoBridgeDefaults.h"

#include "engine/frame/xml/XmlDocument.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <system_error>

std::string DefaultAutoBridgeText()
{
    std::string text;
    // The three numbers repeat the fallbacks in kAutoBridgeLimits, so change both together.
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

bool WriteDefaultAutoBridgeConfig(const std::string& path, std::string& error)
{
    std::error_code code;
    // Only a failure sets error; success leaves the caller's text as it was.
    if (kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), DefaultAutoBridgeText(), code))
        return true;
    error = code.message();
    return false;
}
