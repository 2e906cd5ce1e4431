/*
 * Copies a DOM element and its descendants into plain EventConfigElement values, which no longer
 * need the document, and looks up attributes and children in them.
 */
#include "engine/results/events/EventConfigElement.h"

#include "engine/frame/xml/XmlDocument.h"

#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>

std::string EventConfigElement::Attribute(const std::string& attribute) const
{
    const auto found = attributes.find(attribute);
    return found == attributes.end() ? std::string() : found->second;
}

// The pointer refers into children, so it is valid only while that vector is unchanged.
const EventConfigElement* EventConfigElement::FirstChild(const std::string& childName) const
{
    for (const EventConfigElement& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

EventConfigElement CopyEventConfigElement(const xercesc::DOMElement& element, int depth)
{
    EventConfigElement copy;
    copy.name = DomStringToString(element.getNodeName());
    GetXmlAttributes(&element, copy.attributes);
    // Only the first child node gives the value: a<b/>c yields "a".
    if (const xercesc::DOMNode* first = element.getFirstChild())
        copy.firstChildValue = DomStringToString(first->getNodeValue());
    // The Event itself is depth 0. An element at depth 64 keeps its name, attributes and value but
    // loses its children.
    if (depth >= kMaxEventNesting)
        return copy;
    for (const xercesc::DOMNode* child = element.getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            copy.children.push_back(
                CopyEventConfigElement(*static_cast<const xercesc::DOMElement*>(child), depth + 1));
    return copy;
}
