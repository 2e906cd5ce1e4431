/*
 * Flattens a small settings file into two parallel lists, looking no deeper than the children of
 * the root's children. GetXmlValues walks the root's children and uses HasElementChild to choose
 * between AppendElementChildren for a section and AppendValue for a plain value. Both end in
 * AppendValue, which adds a tag and its value together, so equal indexes belong to one element.
 * ReadProXmlValues runs the same walk on the path that ProXmlPathFor builds for the loaded board.
 */
#include "engine/paste/settings/XmlValueLists.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/xml/XmlDocument.h"

namespace kyv::paste
{
namespace
{

bool HasElementChild(const xercesc::DOMNode* node)
{
    // The whole child list is searched, because an indented section normally starts with a
    // whitespace text node before its first element.
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            return true;
    return false;
}

// A value element: its name and the text of its first child node.
void AppendValue(const xercesc::DOMNode* element, XmlValueLists& lists)
{
    const xercesc::DOMNode* first = element->getFirstChild();
    // An element without children adds nothing to either list, so an empty text never stands in
    // the middle as a false end.
    if (first == nullptr)
        return;
    lists.tags.push_back(DomStringToString(element->getNodeName()));
    lists.values.push_back(DomStringToString(first->getNodeValue()));
}

void AppendElementChildren(const xercesc::DOMNode* parent, XmlValueLists& lists)
{
    for (const xercesc::DOMNode* child = parent->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            AppendValue(child, lists);
}

} // namespace

XmlValueLists GetXmlValues(const std::string& path)
{
    XmlValueLists lists;
    XmlDocumentHandle document;
    if (ParseXmlFile(path, document) && document && document->getDocumentElement() != nullptr)
    {
        const xercesc::DOMElement* root = document->getDocumentElement();
        for (const xercesc::DOMNode* child = root->getFirstChild(); child != nullptr;
             child = child->getNextSibling())
        {
            if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
                continue;
            if (HasElementChild(child))
                AppendElementChildren(child, lists);
            else
                AppendValue(child, lists);
        }
    }
    lists.tags.emplace_back();
    lists.values.emplace_back();
    return lists;
}

std::string ProXmlPathFor(const std::string& viewFileName)
{
    std::string path = MakeRootedPath("cad\\" + viewFileName);
    const std::size_t nameStart = path.find_last_of("\\/");
    // The search starts after the last separator, so a dot in a directory name cannot cut the
    // path. With the file name "demo.v1.cad" the cut falls at ".v1.cad" and the result ends in
    // "demo.pro.xml".
    const std::size_t dot = path.find('.', nameStart == std::string::npos ? 0 : nameStart + 1);
    if (dot != std::string::npos)
        path.erase(dot);
    return path + ".pro.xml";
}

XmlValueLists ReadProXmlValues()
{
    return GetXmlValues(ProXmlPathFor(get_view_file_name()));
}

} // namespace kyv::paste
