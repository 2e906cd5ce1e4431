// "data\AutoBridgeConfig.xml": the AutoBridge switch and its limits, created
// with its default content when missing and read at the start of every load.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <boost/lexical_cast.hpp>

#include "engine/board/BoardLoadServices.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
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

std::string ValueText(const xercesc::DOMNode* section, const char* name, bool& found)
{
    const xercesc::DOMNode* element = FindChildElement(section, name);
    found = element != nullptr;
    return found ? DomStringToString(element->getTextContent()) : std::string();
}

bool ReadBool(const xercesc::DOMNode* section, const char* name, bool fallback)
{
    bool found = false;
    const std::string text = ValueText(section, name, found);
    return found ? text == "true" : fallback;
}

int ReadInt(const xercesc::DOMNode* section, const char* name, int fallback)
{
    bool found = false;
    const std::string text = ValueText(section, name, found);
    if (!found)
    {
        return fallback;
    }
    try
    {
        return boost::lexical_cast<int>(text);
    }
    catch (const boost::bad_lexical_cast&)
    {
        return fallback;
    }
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

    XmlDocumentHandle document;
    ParseXmlFile(path, document);
    const xercesc::DOMNode* section = document ? document->getDocumentElement() : nullptr;
    if (section == nullptr)
    {
        m_services.LogLine(true, "Could not read " + path + ", AutoBridge uses its defaults");
    }

    AutoBridgeFileActive = ReadBool(section, "Active", false);
    AutoBridgeActive = AutoBridgeFileActive ? true : forceAutoBridge;
    MinLongSideToShortSideRatio =
        std::clamp(ReadInt(section, "MinLongSideToShortSideRatioBy100", 250), 0, 10000) * 0.01;
    MaxLongSideMicrons = std::clamp(ReadInt(section, "MaxLongSideMicrons", 3175), 0, 25000);
    MaxBGASizeMicrons = std::clamp(ReadInt(section, "MaxBGASizeMicrons", 750), 0, 25000);
    return true;
}
