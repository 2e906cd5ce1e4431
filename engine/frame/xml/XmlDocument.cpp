/*
 * Builds, reads and parses XML documents through the Xerces DOM, with narrow strings on the
 * engine's side. Each document is made in NewDocument or ParseXmlText and passes through
 * AdoptDocument, which ties its release to the handle. The nodes handed out as plain pointers
 * belong to their document and are valid only while a handle keeps it alive. For a results file,
 * CreateXmlDocument writes the header, the caller adds its elements, and SetResultsCount fills in
 * the count afterwards. Failures give an empty handle or a null pointer, which the functions
 * taking a document or parent node accept.
 */
#include "engine/frame/xml/XmlDocument.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/frame/xml/XmlLog.h"
#include "platform/paths/Paths.h"

using namespace xercesc;

namespace
{

// The engine's software version as results files name it.
constexpr const char* kEngineSoftwareVersion = "3.1.6.02.KRV";

// The deleter holds its own copy of use, so that copy still exists when release() runs, however
// long the handle lives. Xerces documents are given back with release(), not delete.
XmlDocumentHandle AdoptDocument(DOMDocument* document, const XmlLibraryUse& use)
{
    if (document == nullptr)
    {
        return {};
    }
    return XmlDocumentHandle(document, [use](DOMDocument* d) { d->release(); });
}

XmlDocumentHandle NewDocument(const std::string& rootName)
{
    XmlLibraryUse use;
    if (!use.IsReady())
    {
        return {};
    }
    try
    {
        // The feature name "Core" spelled as zero-terminated XMLCh, the form the registry takes.
        static const XMLCh core[] = {u'C', u'o', u'r', u'e', 0};
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(core);
        if (implementation == nullptr)
        {
            return {};
        }
        return AdoptDocument(
            implementation->createDocument(nullptr, NarrowToXmlString(rootName).c_str(), nullptr),
            use);
    }
    catch (const DOMException&)
    {
        // An element name the library refuses: no document.
        return {};
    }
}

// Thrown out of the parse at the first entity declaration.
struct EntityDeclared
{
};

// Configuration, plan and package files never declare entities; a document
// that does is refused at its declaration, before any expansion (one
// declaration nested ten deep expands a few hundred bytes into gigabytes).
class EntityRefusingParser : public XercesDOMParser
{
public:
    // The exception leaves parser.parse() at once and is caught in ParseXmlText, which logs it and
    // returns no document.
    void entityDecl(const DTDEntityDecl&, const bool, const bool) override
    {
        throw EntityDeclared{};
    }
};

} // namespace

std::string DomStringToString(const XMLCh* text)
{
    return XmlStringToNarrow(text);
}

// Adds to the map: an attribute of the same name is overwritten, other entries stay. Nodes that
// are not elements have no attribute list and change nothing.
void GetXmlAttributes(const DOMNode* node, XmlAttributeMap& attributes)
{
    if (node == nullptr)
    {
        return;
    }
    const DOMNamedNodeMap* list = node->getAttributes();
    if (list == nullptr)
    {
        return;
    }
    for (XMLSize_t i = 0; i < list->getLength(); ++i)
    {
        const DOMNode* attribute = list->item(i);
        attributes[DomStringToString(attribute->getNodeName())] =
            DomStringToString(attribute->getNodeValue());
    }
}

XmlDocumentHandle CreateXmlDocument(const std::string& rootName)
{
    XmlDocumentHandle document = NewDocument(rootName);
    if (document)
    {
        AppendResultsHeader(document);
    }
    return document;
}

XmlDocumentHandle CreateBareXmlDocument(const std::string& rootName)
{
    return NewDocument(rootName);
}

// Pairs names and values by position up to the shorter list; with three names and two values the
// third name is not set. An attribute already there gets the new value.
void SetXmlAttributes(DOMElement* element, const XmlTextList& names, const XmlTextList& values)
{
    if (element == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
    {
        element->setAttribute(NarrowToXmlString(names[i]).c_str(),
                              NarrowToXmlString(values[i]).c_str());
    }
}

// The element goes directly under the root, after what is already there.
DOMElement* AppendXmlElement(const XmlDocumentHandle& document, const std::string& name,
                             const XmlTextList& names, const XmlTextList& values)
{
    if (!document || document->getDocumentElement() == nullptr)
    {
        return nullptr;
    }
    DOMElement* element = document->createElement(NarrowToXmlString(name).c_str());
    document->getDocumentElement()->appendChild(element);
    SetXmlAttributes(element, names, values);
    return element;
}

DOMElement* CreateTextElement(const XmlDocumentHandle& document, DOMNode* parent,
                              const std::string& name, const std::string& text)
{
    if (!document || parent == nullptr)
    {
        return nullptr;
    }
    DOMElement* element = document->createElement(NarrowToXmlString(name).c_str());
    // An empty text adds no text node; FirstElementText reads such an element as an empty string.
    if (!text.empty())
    {
        element->appendChild(document->createTextNode(NarrowToXmlString(text).c_str()));
    }
    parent->appendChild(element);
    return element;
}

// Searches the whole document in document order, the root included, unlike FindChildElement.
DOMElement* FirstElementByName(const XmlDocumentHandle& document, const std::string& name)
{
    if (!document)
        return nullptr;
    DOMNodeList* elements = document->getElementsByTagName(NarrowToXmlString(name).c_str());
    if (!elements || elements->getLength() == 0)
        return nullptr;
    // A search by tag name returns only elements, which makes the cast valid.
    return static_cast<DOMElement*>(elements->item(0));
}

// No value means that the element is missing; an empty string means that it is there without
// content. Only its first child node is read.
std::optional<std::string> FirstElementText(const XmlDocumentHandle& document,
                                            const std::string& name)
{
    const DOMElement* element = FirstElementByName(document, name);
    if (!element)
        return std::nullopt;
    const DOMNode* child = element->getFirstChild();
    return child ? XmlStringToNarrow(child->getNodeValue()) : std::string();
}

// Looks at direct children only and returns the first with that name; deeper levels are not
// searched.
DOMNode* FindChildElement(const DOMNode* node, const std::string& name)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    const XmlString wanted = NarrowToXmlString(name);
    for (DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (wanted == child->getNodeName())
        {
            return child;
        }
    }
    return nullptr;
}

// Appends at the end of the root, so it comes first only when called before other elements are
// added, as CreateXmlDocument does.
void AppendResultsHeader(const XmlDocumentHandle& document)
{
    if (!document || document->getDocumentElement() == nullptr)
    {
        return;
    }
    const std::string date = CurrentDateText("/");
    const std::string time = CurrentTimeText(":", false);

    DOMElement* header = document->createElement(u"Header");
    document->getDocumentElement()->appendChild(header);
    CreateTextElement(document, header, "Date", date);
    CreateTextElement(document, header, "Time", time);
    CreateTextElement(document, header, "SoftwareVersion", kEngineSoftwareVersion);
    CreateTextElement(document, header, "MachineType", "RW");
}

// Writes into the ResultsCount child of the first element under the root that is not the Header.
// The number is appended as a text node, not put in place of an old one, so this is for one call
// per document on an empty ResultsCount.
void SetResultsCount(const XmlDocumentHandle& document, int count)
{
    if (!document || document->getDocumentElement() == nullptr)
    {
        return;
    }
    for (DOMNode* child = document->getDocumentElement()->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
    {
        if (child->getNodeType() != DOMNode::ELEMENT_NODE ||
            XmlString(u"Header") == child->getNodeName())
        {
            continue;
        }
        if (DOMNode* target = FindChildElement(child, "ResultsCount"))
        {
            target->appendChild(
                document->createTextNode(NarrowToXmlString(std::to_string(count)).c_str()));
        }
        // Ends at the first such element, with or without a ResultsCount; later ones are not
        // looked at.
        return;
    }
}

XmlDocumentHandle ParseXmlText(const std::string& text)
{
    XmlLibraryUse use;
    if (!use.IsReady())
    {
        return {};
    }
    try
    {
        EntityRefusingParser parser;
        parser.setValidationScheme(XercesDOMParser::Val_Never);
        // Without namespace handling a prefix stays part of the name, so an element written "a:b"
        // is found as "a:b".
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        // Files may come from outside (board packages): never fetch or expand
        // anything the text points at.
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        parser.setCreateEntityReferenceNodes(false);
        // The source reads the caller's bytes in place, so text must stay unchanged until the
        // parse is over.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "xml");
        parser.parse(source);
        // Errors may also be only counted, not thrown, so a parse that returns normally still has
        // to be checked.
        if (parser.getErrorCount() != 0)
        {
            return {};
        }
        // adoptDocument takes the document away from the parser, which would otherwise destroy it
        // at the end of this block.
        return AdoptDocument(parser.adoptDocument(), use);
    }
    catch (const EntityDeclared&)
    {
        kXmlLog.Line("ParseXmlText", "the document declares entities: refused");
        return {};
    }
    catch (...)
    {
        // The parser reports malformed text by exceptions of several kinds;
        // every one means "not a document".
        return {};
    }
}

// False means there is no such file, and document is left alone. True with an empty handle means
// that the file was refused or is not XML, so callers must check both.
bool ParseXmlFile(const std::string& fileName, XmlDocumentHandle& document,
                  std::uint64_t largestBytes)
{
    const std::filesystem::path path = kyv::paths::ToNative(fileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The limit itself is still allowed: with 1000, a file of 1000 bytes is parsed and one of 1001
    // refused. A size that cannot be read is refused too.
    if (error || size > largestBytes)
    {
        kXmlLog.Line("ParseXmlFile", "%s is larger than %llu bytes: refused", fileName.c_str(),
                     static_cast<unsigned long long>(largestBytes));
        // Clears what the caller's handle held, so an earlier document is not taken for this
        // file's.
        document.reset();
        return true;
    }
    return ParseXmlFile(fileName, document);
}

// True says that the file was opened, not that it parsed; malformed text leaves an empty handle.
bool ParseXmlFile(const std::string& fileName, XmlDocumentHandle& document)
{
    const std::filesystem::path path = kyv::paths::ToNative(fileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
    {
        return false;
    }
    // The extra parentheses make this a variable; without them the line would declare a function.
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    document = ParseXmlText(text);
    return true;
}
