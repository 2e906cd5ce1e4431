/*
 * Turns one current table of the initialisation document into name and value pairs, leaving the
 * value as text for the caller to convert.
 */
#include "engine/lighting/device/Lqc410Initialisation.h"

namespace kyv::lighting
{

std::vector<CurrentOutput> ReadCurrentOutputs(const XmlDocumentHandle& document,
                                              const std::string& table,
                                              const std::string& valueAttribute)
{
    std::vector<CurrentOutput> outputs;
    const xercesc::DOMElement* element = FirstElementByName(document, table);
    if (!element)
        return outputs;
    // The limit counts stored rings, so skipped text nodes do not use it up.
    for (const xercesc::DOMNode* child = element->getFirstChild();
         child && outputs.size() < kMostCurrentOutputs; child = child->getNextSibling())
    {
        if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
            continue;
        // A fresh map for each ring keeps attributes of the previous one out.
        XmlAttributeMap attributes;
        GetXmlAttributes(child, attributes);
        outputs.push_back({attributes["Name"], attributes[valueAttribute]});
    }
    return outputs;
}

} // namespace kyv::lighting
