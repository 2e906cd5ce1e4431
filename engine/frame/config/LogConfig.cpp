/*
 * Reads the general log's settings from an XML file into the shared settings object and the log
 * mask, then opens the log. The opening comes last so that it happens with the settings already in
 * place. An element that is missing from the file leaves its setting as it was.
 */
#include "engine/frame/config/LogConfig.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/frame/xml/XmlDocument.h"

#include <optional>
#include <string>

namespace
{

constexpr int kDefaultFileSizeMB = 20;

// The text of the first child of an element, or nothing.
std::optional<std::string> ChildText(const xercesc::DOMElement* element)
{
    // No element gives nothing, while an element without children gives an empty text. Otherwise
    // only the first child node is read.
    if (!element)
        return std::nullopt;
    const xercesc::DOMNode* child = element->getFirstChild();
    if (!child)
        return std::string();
    return XmlStringToNarrow(child->getNodeValue());
}

xercesc::DOMNodeList* ElementsNamed(const XmlDocumentHandle& document, const char* name)
{
    return document->getElementsByTagName(NarrowToXmlString(name).c_str());
}

// The value of the first element of that name anywhere in the document.
std::optional<std::string> FirstValue(const XmlDocumentHandle& document, const char* name)
{
    return FirstElementText(document, name);
}

void ApplySettings(const XmlDocumentHandle& document)
{
    GeneralLogSettings& settings = TheGeneralLogSettings();
    // The switches differ in how they treat unexpected text: this one is on for anything but
    // "false", while CrashArguments needs exactly "true" and Screen exactly "1".
    if (std::optional<std::string> value = FirstValue(document, "CrashLogActive"))
        settings.crashLogActive = *value != "false";
    if (std::optional<std::string> value = FirstValue(document, "CrashArguments"))
        settings.crashArguments = *value == "true";
    if (std::optional<std::string> value = FirstValue(document, "Screen"))
        settings.screen = *value == "1";
    if (xercesc::DOMNodeList* levels = ElementsNamed(document, "Level"))
    {
        // Each Level element counts, not just the first one as for the other settings; an empty
        // one passes an empty word on.
        for (XMLSize_t i = 0; i < levels->getLength(); ++i)
        {
            std::optional<std::string> word =
                ChildText(static_cast<const xercesc::DOMElement*>(levels->item(i)));
            if (word)
                set_log_mask(LogLevelBitFromWord(word->c_str()), false);
        }
    }
    if (std::optional<std::string> value = FirstValue(document, "FileSize"))
    {
        int megabytes = ParseIntOrDefault(*value, kDefaultFileSizeMB);
        // Both limits are exclusive, so 3 to 1023 is accepted and other sizes leave the current
        // maximum. The shift turns megabytes into bytes: 20 becomes 20,971,520.
        if (megabytes > 2 && megabytes < 1024)
            settings.maximumSize = static_cast<std::uint64_t>(megabytes) << 20;
    }
}

} // namespace

void LoadLogConfig()
{
    XmlDocumentHandle document;
    if (!ParseXmlFile(MakeRootedPath("config\\logConfig.xml"), document))
        return;
    if (document)
    {
        try
        {
            // Settings are stored one at a time, so those applied before an exception stay in
            // force.
            ApplySettings(document);
        }
        catch (...)
        {
            // A settings file that cannot be read leaves the defaults.
        }
    }
    OpenGeneralLog();
}
