// Feeds one input as an XML configuration file: loaded as the engine's
// configuration (sections, values, references to other files) and, when it
// parses, written in the engine's layout, which must parse again.

#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/xml/XmlDocument.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (XmlDocumentHandle document = ParseXmlText(text))
    {
        const std::string written = XmlFileText(document, "Config");
        if (FindCharacterXmlCannotHold(written) == std::string::npos && !ParseXmlText(written))
            std::abort(); // the writer wrote a document its reader refuses
    }
    kyv::fuzz::WriteInput("data/fuzz.xml", data, size);
    ConfigSectionPtr root = XMLConfig::Load("c:\\zqx\\data\\fuzz.xml");
    if (root && root->IsValid())
    {
        for (const ConfigSectionPtr& section : root->GetSections("/Config/*"))
        {
            section->GetStringValue("Name", false);
            section->GetIntValue("Value", 0);
            section->GetBoolValue("Active", false);
            for (const ConfigSectionPtr& child : section->GetSections("*"))
                child->GetSection("Item");
        }
        root->GetSection("/Config/InspectionUnit/Acquisition");
    }
    return 0;
}
