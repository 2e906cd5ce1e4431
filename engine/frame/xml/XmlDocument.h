#pragma once
// XML documents of the engine: building, parsing, finding, and the engine's
// own serialiser, whose layout is the file format of every XML file the
// engine writes (one element per line, one more tab per level, leaf values
// on one line as <Name>value</Name>, CR LF line ends).
//
// The functions keep no state between calls. Documents are shared handles:
// copies share one document, the last copy releases it. Nodes returned here
// belong to their document.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "engine/frame/xml/XmlLibrary.h"

using XmlDocumentHandle = std::shared_ptr<xercesc::DOMDocument>;
using XmlAttributeMap = std::map<std::string, std::string>;
using XmlTextList = std::vector<std::string>;

// Node kinds returned by WriteXmlNodeText.
enum XmlNodeKind : int
{
    XML_KIND_NONE = 0,
    XML_KIND_ELEMENT = 1,
    XML_KIND_TEXT = 3,
    XML_KIND_CDATA = 4,
    XML_KIND_COMMENT = 8,
};

// The line end of every file the serialiser writes.
inline constexpr const char* kXmlLineEnd = "\r\n";

std::string DomStringToString(const XMLCh* text);

// map[name] = value for every attribute of the node; a node without
// attributes leaves the map unchanged.
void GetXmlAttributes(const xercesc::DOMNode* node, XmlAttributeMap& attributes);

// A new document whose document element has that name, followed by the
// results header. Null when the XML library is not usable.
XmlDocumentHandle CreateXmlDocument(const std::string& rootName);
// A new document with that document element and nothing else.
XmlDocumentHandle CreateBareXmlDocument(const std::string& rootName);

// Appends a new element as the last child of the document element and sets
// its attributes pairwise (names[i] with values[i], for every value).
xercesc::DOMElement* AppendXmlElement(const XmlDocumentHandle& document, const std::string& name,
                                      const XmlTextList& names, const XmlTextList& values);
void SetXmlAttributes(xercesc::DOMElement* element, const XmlTextList& names,
                      const XmlTextList& values);

// Appends element `name` to `parent`; a non-empty text becomes its only child.
xercesc::DOMElement* CreateTextElement(const XmlDocumentHandle& document, xercesc::DOMNode* parent,
                                       const std::string& name, const std::string& text);

// The first element of that name anywhere in the document (document order);
// null when none.
xercesc::DOMElement* FirstElementByName(const XmlDocumentHandle& document, const std::string& name);
// The text of that element's first child ("" when it has no child); nothing
// when the document has no such element.
std::optional<std::string> FirstElementText(const XmlDocumentHandle& document,
                                            const std::string& name);

// The first direct child whose node name equals `name`; null when none.
xercesc::DOMNode* FindChildElement(const xercesc::DOMNode* node, const std::string& name);

// Appends Header (Date, Time, SoftwareVersion, MachineType) to the document element.
void AppendResultsHeader(const XmlDocumentHandle& document);

// Appends the decimal count as a text node of the ResultsCount child of the
// first element after Header.
void SetResultsCount(const XmlDocumentHandle& document, int count);

// False when the file does not exist; otherwise true, with `document` null
// when the text is not well-formed XML or declares entities (refused, and
// logged). `fileName` is a Windows-style path.
bool ParseXmlFile(const std::string& fileName, XmlDocumentHandle& document);
// The same for a file from outside: one larger than `largestBytes` is
// refused (true, `document` null, logged) before it is read.
bool ParseXmlFile(const std::string& fileName, XmlDocumentHandle& document,
                  std::uint64_t largestBytes);
// The same for a text in memory (`document` null when not well-formed).
XmlDocumentHandle ParseXmlText(const std::string& text);

// Serialises the document under `rootName` (the document element's own name
// is not used). The file is written to a temporary file and renamed into
// place; false (and nothing changed on disk) when it cannot be written or
// when a value holds a character XML cannot hold (logged).
bool WriteXmlFile(const XmlDocumentHandle& document, const std::string& fileName,
                  const std::string& rootName);
// The text WriteXmlFile writes.
std::string XmlFileText(const XmlDocumentHandle& document, const std::string& rootName);

// Appends one element and its subtree in the file layout.
void WriteXmlNode(std::string& buffer, const xercesc::DOMNode* node, bool indent, int depth);
// Appends ' name="value"' for every attribute, in the library's order.
void AppendAttributeText(std::string& buffer, const xercesc::DOMNamedNodeMap* attributes);

// Writes one node and its subtree in compact form; returns its XmlNodeKind.
int WriteXmlNodeText(std::ostream& stream, const xercesc::DOMNode* node, bool indent,
                     bool omitComments, int depth);
// The compact text of the node and its subtree, comments included.
std::string XmlNodeToString(const xercesc::DOMNode* node);

// Text and attribute values as they are written: & < > " (and, in attribute
// values, tab and line ends; in text, carriage returns) as references, so
// every value reads back exactly.
std::string EscapeXmlText(const std::string& text);

// The place of the first character that an XML 1.0 document cannot hold,
// escaped or not (a control character other than tab, line feed and
// carriage return); npos when there is none. A file holding one would not
// load again, so writers refuse such a text.
std::size_t FindCharacterXmlCannotHold(std::string_view text);
std::string EscapeXmlAttribute(const std::string& value);
