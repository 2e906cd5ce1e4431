// CPLCMachineIO::GetInputOutputStatusFromFile: the saved output states of
// data\PLCInputOutputStatus.xml.

#include "engine/machineio/plc/PLCMachineIO.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/xml/XmlDocument.h"

namespace
{

// Switches outputs to the states saved in an XML file; Initialise runs it once the handshake has
// succeeded. The Name and State texts of each Output element go through SetOutputByName, so a
// change is sent as it is read and not collected into one write.
constexpr const char* kTag = "GetInputOutputStatusFromFile";

void Trace(int direction)
{
    LogMessage(kTag, "PLC Machine IO", LOG_LEVEL_GENERAL, direction, nullptr);
}

// The text of an element's children; "" when it has none.
std::string ElementText(const xercesc::DOMNode* element)
{
    const XMLCh* text = element->getTextContent();
    return text ? DomStringToString(text) : std::string();
}

} // namespace

bool CPLCMachineIO::GetInputOutputStatusFromFile()
{
    Trace(LOG_ENTERING);
    const std::string path = MakeRootedPath("data\\PLCInputOutputStatus.xml");
    Info("About to open the status file: " + path);
    XmlDocumentHandle document;
    if (!ParseXmlFile(path, document))
    {
        Info(path + " doesn't exist!");
        Trace(LOG_EXITING);
        return false;
    }
    if (document)
    {
        const XmlString outputTag = NarrowToXmlString("Output");
        xercesc::DOMNodeList* outputs = document->getElementsByTagName(outputTag.c_str());
        for (XMLSize_t i = 0; outputs && i < outputs->getLength(); ++i)
        {
            const xercesc::DOMNode* output = outputs->item(i);
            const xercesc::DOMNode* name = FindChildElement(output, "Name");
            const xercesc::DOMNode* state = FindChildElement(output, "State");
            // An element lacking either child is skipped and the rest still apply.
            if (!name || !state)
                continue;
            // Values are inverted: "Active" passes false, which sets the bit and switches the
            // output on. Other text, even empty or in another case, switches it off. An unknown
            // name is refused and changes nothing.
            SetOutputByName(ElementText(name), ElementText(state) != "Active");
        }
    }
    Trace(LOG_EXITING);
    return true;
}
