// The engine's XML file layout. Values are escaped so that every value reads
// back exactly; the layout is otherwise that of the files the engine has
// always written, so existing files stay readable and re-write unchanged.

#include <sstream>
#include <system_error>

#include "engine/frame/xml/XmlDocument.h"
#include "engine/frame/xml/XmlLog.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using namespace xercesc;

namespace
{

// Deeper elements are left out (and logged) so that a pathological document
// cannot exhaust the stack; real files are a handful of levels deep.
constexpr int kMaxWrittenDepth = 1000;

// A parser hands back the line ends and tabs between elements as text nodes, with CR LF already
// turned into a line feed, so a tab or line feed at the start is enough to recognise them.
// WriteElement and XmlFileText leave such a text out and set their own layout.
bool BeginsWithLayoutWhitespace(const std::string& text)
{
    return !text.empty() && (text[0] == '\t' || text[0] == '\n');
}

// A comment is written as "<!-- text -->"; a text that already carries its
// framing blanks (as every parsed comment does) is not framed again, so
// comments do not grow each time a file is read and written.
std::string CommentText(const DOMNode* node)
{
    const std::string text = DomStringToString(node->getNodeValue());
    // A lone blank cannot serve as both framing blanks, hence the length test: it is framed once
    // to three blanks and then stays at three.
    if (text.size() >= 2 && text.front() == ' ' && text.back() == ' ')
    {
        return "<!--" + text + "-->";
    }
    return "<!-- " + text + " -->";
}

// The blank the writer puts in front of a comment inside an element comes
// back from the parser as a text node of its own; it is layout, not a value.
bool IsBlankBeforeComment(const DOMNode* node, const std::string& text)
{
    const DOMNode* next = node->getNextSibling();
    return next != nullptr && next->getNodeType() == DOMNode::COMMENT_NODE &&
           text.find_first_not_of(' ') == std::string::npos;
}

void LogDepthLimit(const DOMNode* node, int depth)
{
    kXmlLog.Line("WriteXmlNode",
                 "element <%s> at depth %d is below the deepest level written (%d); it and its "
                 "subtree are left out",
                 DomStringToString(node->getNodeName()).c_str(), depth, kMaxWrittenDepth);
}

// The two layout flags of one serialisation.
struct LayoutState
{
    // Set after a text has been written, so that the closing tag stays on the line of the value.
    bool lastContentWasText = false;
    // Set when an element with children has been closed; the next such element then puts a line
    // end at the front of the buffer it was given.
    bool elementJustClosed = false;
};

// Writes one element and recurses for its child elements, all sharing one state and one buffer. In
// a file, depth 0 is a child of the document element, which is why the closing tag gets depth + 1
// tabs and a child element depth + 2.
void WriteElement(LayoutState& state, std::string& buffer, const DOMNode* node, bool indent,
                  int depth)
{
    if (depth >= kMaxWrittenDepth)
    {
        LogDepthLimit(node, depth);
        return;
    }
    const std::string name = DomStringToString(node->getNodeName());
    buffer += "<";
    buffer += name;
    AppendAttributeText(buffer, node->getAttributes());
    if (!node->hasChildNodes())
    {
        buffer += "/>";
        return;
    }
    if (state.elementJustClosed)
    {
        // The line end goes to the front of the whole buffer, not before this tag, so only the
        // outermost element of a buffer may get here with the flag set; the loop below clears it
        // after each child element.
        buffer.insert(0, kXmlLineEnd);
        state.elementJustClosed = false;
    }
    buffer += ">";
    for (const DOMNode* child = node->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
    {
        switch (child->getNodeType())
        {
        case DOMNode::TEXT_NODE:
        {
            const std::string text = DomStringToString(child->getNodeValue());
            // Writing the blank before a comment as a value would add one more blank per read and
            // write, since the comment case puts its own in front.
            if (!BeginsWithLayoutWhitespace(text) && !IsBlankBeforeComment(child, text))
            {
                buffer += EscapeXmlText(text);
                state.lastContentWasText = true;
                state.elementJustClosed = false;
            }
            break;
        }
        case DOMNode::COMMENT_NODE:
            buffer += " ";
            buffer += CommentText(child);
            break;
        case DOMNode::ELEMENT_NODE:
            // The child starts a new line only straight after a tag or comment. A text cannot end
            // in a bare closing bracket because it is escaped, so after a value the child stays on
            // the same line.
            if (!buffer.empty() && buffer.back() == '>' && indent)
            {
                buffer += kXmlLineEnd;
                buffer.append(static_cast<size_t>(depth) + 2, '\t');
            }
            WriteElement(state, buffer, child, indent, depth + 1);
            // Both flags are cleared here because a childless or too deep child returns early. A
            // text followed by an empty element would otherwise still count as ending in text and
            // keep the closing tag on that line.
            state.lastContentWasText = false;
            state.elementJustClosed = false;
            break;
        default:
            break;
        }
    }
    if (!state.lastContentWasText && indent)
    {
        buffer += kXmlLineEnd;
        buffer.append(static_cast<size_t>(depth) + 1, '\t');
    }
    buffer += "</";
    buffer += name;
    buffer += ">";
    state.lastContentWasText = false;
    state.elementJustClosed = true;
}

// Returns the kind of node handled, so that the call one level up can tell whether its last child
// was text or CDATA and place its closing tag. With indent, an element holding one element with a
// value takes three lines: opening tag, child one tab deeper, closing tag.
int WriteCompact(std::ostream& stream, const DOMNode* node, bool indent, bool omitComments,
                 int depth)
{
    auto newLine = [&]
    {
        if (indent)
        {
            stream << kXmlLineEnd << std::string(static_cast<size_t>(depth), '\t');
        }
    };
    switch (node->getNodeType())
    {
    case DOMNode::TEXT_NODE:
        stream << EscapeXmlText(DomStringToString(node->getNodeValue()));
        return XML_KIND_TEXT;
    case DOMNode::CDATA_SECTION_NODE:
        // Markup characters are literal inside a CDATA section, so an escaped value would read
        // back changed.
        stream << "<![CDATA[" << DomStringToString(node->getNodeValue()) << "]]>";
        return XML_KIND_CDATA;
    case DOMNode::COMMENT_NODE:
        if (!omitComments)
        {
            newLine();
            stream << CommentText(node);
        }
        // An omitted comment returns its kind too, so the closing tag is placed as if it had been
        // written.
        return XML_KIND_COMMENT;
    case DOMNode::ELEMENT_NODE:
    {
        if (depth >= kMaxWrittenDepth)
        {
            LogDepthLimit(node, depth);
            return XML_KIND_NONE;
        }
        newLine();
        const std::string name = DomStringToString(node->getNodeName());
        std::string attributes;
        AppendAttributeText(attributes, node->getAttributes());
        stream << "<" << name << attributes;
        if (!node->hasChildNodes())
        {
            stream << "/>";
            return XML_KIND_ELEMENT;
        }
        stream << ">";
        int lastKind = XML_KIND_NONE;
        for (const DOMNode* child = node->getFirstChild(); child != nullptr;
             child = child->getNextSibling())
        {
            lastKind = WriteCompact(stream, child, indent, omitComments, depth + 1);
        }
        if (lastKind != XML_KIND_TEXT && lastKind != XML_KIND_CDATA)
        {
            newLine();
        }
        stream << "</" << name << ">";
        return XML_KIND_ELEMENT;
    }
    default:
        return XML_KIND_NONE;
    }
}

} // namespace

std::string EscapeXmlText(const std::string& text)
{
    return kyv::text::EscapeXml(text,
                                kyv::text::kXmlEscapeQuote | kyv::text::kXmlEscapeCarriageReturn);
}

std::string EscapeXmlAttribute(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value)
    {
        // A parser turns a literal tab or line end in an attribute value into a blank; a character
        // reference keeps the character.
        switch (c)
        {
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += EscapeXmlText(std::string(1, c));
            break;
        }
    }
    return out;
}

void AppendAttributeText(std::string& buffer, const DOMNamedNodeMap* attributes)
{
    if (attributes == nullptr)
    {
        return;
    }
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
    {
        const DOMNode* attribute = attributes->item(i);
        buffer += " ";
        buffer += DomStringToString(attribute->getNodeName());
        buffer += "=\"";
        buffer += EscapeXmlAttribute(DomStringToString(attribute->getNodeValue()));
        buffer += "\"";
    }
}

void WriteXmlNode(std::string& buffer, const DOMNode* node, bool indent, int depth)
{
    if (node == nullptr || node->getNodeType() != DOMNode::ELEMENT_NODE)
    {
        return;
    }
    // Both flags start false, so no line end is pushed to the front and the buffer may already
    // hold text.
    LayoutState state;
    WriteElement(state, buffer, node, indent, depth);
}

// With a null document or no document element, the result is still the declaration and an empty
// element named rootName.
std::string XmlFileText(const XmlDocumentHandle& document, const std::string& rootName)
{
    std::string out = "<?xml version=\"1.0\" ?>";
    out += kXmlLineEnd;
    out += "<" + rootName;
    const DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (root != nullptr)
    {
        AppendAttributeText(out, root->getAttributes());
    }
    out += ">";
    LayoutState state;
    // The first element of the file starts a line of its own, as every later one does.
    state.elementJustClosed = true;
    for (const DOMNode* child = root != nullptr ? root->getFirstChild() : nullptr; child != nullptr;
         child = child->getNextSibling())
    {
        switch (child->getNodeType())
        {
        case DOMNode::ELEMENT_NODE:
            if (child->hasChildNodes())
            {
                // The child gets its own buffer because WriteElement puts its line end at the
                // front of what it is given; passing the whole output would move it before the XML
                // declaration. The buffer ends up starting with CR LF, a tab and the opening tag.
                std::string buffer = "\t";
                WriteElement(state, buffer, child, true, 0);
                out += buffer;
            }
            else
            {
                out += "<" + DomStringToString(child->getNodeName());
                AppendAttributeText(out, child->getAttributes());
                out += "/>";
            }
            break;
        case DOMNode::COMMENT_NODE:
            out += CommentText(child);
            break;
        case DOMNode::TEXT_NODE:
        {
            const std::string text = DomStringToString(child->getNodeValue());
            if (!BeginsWithLayoutWhitespace(text))
            {
                out += EscapeXmlText(text);
            }
            break;
        }
        default:
            break;
        }
    }
    out += kXmlLineEnd;
    out += "</" + rootName + ">";
    return out;
}

std::size_t FindCharacterXmlCannotHold(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // As signed values, the bytes of multi-byte UTF-8 characters would be negative and pass
        // for control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return i;
    }
    return std::string_view::npos;
}

bool WriteXmlFile(const XmlDocumentHandle& document, const std::string& fileName,
                  const std::string& rootName)
{
    const std::string text = XmlFileText(document, rootName);
    // The whole text is checked before the disk is touched. The layout itself adds only tabs, CR
    // and LF, which pass the check.
    if (const std::size_t at = FindCharacterXmlCannotHold(text); at != std::string::npos)
    {
        kXmlLog.Line("WriteXmlFile",
                     "%s not saved: a value holds the control character 0x%02x, which an XML "
                     "file cannot hold; the file is left as it was",
                     fileName.c_str(), static_cast<unsigned>(static_cast<unsigned char>(text[at])));
        return false;
    }
    std::error_code error;
    return kyv::files::WriteFileAtomic(kyv::paths::ToNative(fileName), text, error);
}

int WriteXmlNodeText(std::ostream& stream, const DOMNode* node, bool indent, bool omitComments,
                     int depth)
{
    if (node == nullptr)
    {
        return XML_KIND_NONE;
    }
    return WriteCompact(stream, node, indent, omitComments, depth);
}

std::string XmlNodeToString(const DOMNode* node)
{
    std::ostringstream stream;
    // Without indent and with comments kept, the result has no added line ends.
    WriteXmlNodeText(stream, node, false, false, 0);
    return stream.str();
}
