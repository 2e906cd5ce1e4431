/*
 * Turns the FileDetails elements of a parsed document into a list of backup sets. One working set
 * is filled, copied to the list and reused for the next element, which is how folders carry over
 * from set to set. Two bounds limit the result: one on the sets, one on the entries of the whole
 * document.
 */
#include "engine/results/backup/BackupSets.h"

namespace
{

// The value of the node's first child; empty when it has none.
std::string FirstChildValue(const xercesc::DOMNode* node)
{
    // An element without content yields an empty string, and the caller stores it, so an empty
    // folder element replaces the folder carried over.
    const xercesc::DOMNode* child = node->getFirstChild();
    return child != nullptr ? DomStringToString(child->getNodeValue()) : std::string();
}

std::string Attribute(const xercesc::DOMElement* element, const char* name)
{
    return DomStringToString(element->getAttribute(NarrowToXmlString(name).c_str()));
}

// The element children at positions 1, 3, 5 ...; other nodes there are
// passed over.
template <class Visit> void VisitOddChildren(const xercesc::DOMNode* parent, Visit visit)
{
    // In an indented file the children run text, element, text, element, so the elements sit at 1
    // and 3. Without whitespace between them they sit at 0, 1, 2, and only the one at 1 is
    // visited.
    const xercesc::DOMNodeList* children = parent->getChildNodes();
    const XMLSize_t count = children != nullptr ? children->getLength() : 0;
    for (XMLSize_t i = 1; i < count; i += 2)
    {
        const xercesc::DOMNode* child = children->item(i);
        if (child != nullptr && child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            visit(static_cast<const xercesc::DOMElement*>(child));
    }
}

} // namespace

std::vector<BackupSet> ReadBackupSets(const XmlDocumentHandle& document)
{
    std::vector<BackupSet> sets;
    if (!document)
        return sets;
    const xercesc::DOMNodeList* details =
        document->getElementsByTagName(NarrowToXmlString("FileDetails").c_str());
    const XMLSize_t count = details != nullptr ? details->getLength() : 0;
    // Counts across all sets and is not reset in the loop below.
    std::size_t entries = 0;
    BackupSet current;
    for (XMLSize_t i = 0; i < count && sets.size() < kMostBackupSets; ++i)
    {
        // Only the entries start afresh. If the first set names a source folder and the second has
        // no SourceDirectory, the second keeps the first one's.
        current.entries.clear();
        VisitOddChildren(details->item(i),
                         [&](const xercesc::DOMElement* child)
                         {
                             const std::string name = DomStringToString(child->getNodeName());
                             if (name == "FilesToSave")
                                 VisitOddChildren(child,
                                                  [&](const xercesc::DOMElement* file)
                                                  {
                                                      // Skips just this entry: the walk goes on, so later
                                                      // sets are still listed with their folders, but
                                                      // without entries.
                                                      if (entries >= kMostBackupEntries)
                                                          return;
                                                      ++entries;
                                                      current.entries.push_back(
                                                          {Attribute(file, "name"),
                                                           Attribute(file, "targetdir")});
                                                  });
                             else if (name == "SourceDirectory")
                                 current.sourceDir = FirstChildValue(child);
                             else
                                 current.targetDir = FirstChildValue(child);
                         });
        sets.push_back(current);
    }
    return sets;
}
