/*
 * Reads XML into one flat list of nodes in document order and answers queries on it. `Parse` runs
 * a SAX parser whose events `Builder` turns into nodes linked by index. An `XmlNode` is only a
 * document pointer and an index into that list, so it is valid only while the document stays in
 * place and is not loaded again. A failed load leaves the document empty.
 */
#include "gui/runtime/xml/XmlDocument.h"

#include "gui/runtime/files/TextFile.h"

#include <QFile>
#include <QFileInfo>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace gui
{

// One element or one run of text. For "<a><b>x</b></a>" the list is a, b and the text at 0, 1 and
// 2, and all three have `end` 3.
struct XmlDocument::Node
{
    bool element = true;
    QString name; // tag name of an element
    QString text; // content of a text
    std::vector<std::pair<QString, QString>> attributes;
    // Indexes of the direct children only; deeper nodes are found by walking up to `end`.
    std::vector<int> children;
    int end = 0; // one past the last node inside this one (nodes are in document order)
};

namespace
{

namespace x = xercesc;

// Takes an explicit length because the parser's character data need not end in a null.
QString FromXml(const XMLCh* text, XMLSize_t length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                              static_cast<qsizetype>(length));
}

QString FromXml(const XMLCh* text)
{
    return FromXml(text, x::XMLString::stringLen(text));
}

// Keeps the parser library initialised from the first document on. The
// library counts its initialisations, so other users in the process keep
// theirs.
bool LibraryReady()
{
    // Runs once, and the result is kept: after a failed initialisation every later `Parse` returns
    // false without another try.
    static const bool ready = []
    {
        try
        {
            x::XMLPlatformUtils::Initialize();
            return true;
        }
        catch (const x::XMLException&)
        {
            return false;
        }
    }();
    return ready;
}

// Builds the node list from the parser's events.
class Builder final : public x::DefaultHandler
{
public:
    explicit Builder(std::vector<XmlDocument::Node>& nodes) : nodes_(nodes) {}

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const x::Attributes& attributes) override
    {
        // Text read before this tag must become a node first, so that it gets the lower index and
        // goes to the enclosing element.
        FlushText();
        const int index = static_cast<int>(nodes_.size());
        XmlDocument::Node node;
        node.name = FromXml(qname);
        const XMLSize_t count = attributes.getLength();
        node.attributes.reserve(count);
        for (XMLSize_t i = 0; i < count; ++i)
            node.attributes.emplace_back(FromXml(attributes.getQName(i)),
                                         FromXml(attributes.getValue(i)));
        nodes_.push_back(std::move(node));
        // The root has no open parent, so no child list names it.
        if (!open_.empty())
            nodes_[static_cast<std::size_t>(open_.back())].children.push_back(index);
        // Open elements are held as indexes because `nodes_` may move its contents as it grows.
        open_.push_back(index);
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        // Trailing text has to be stored before `end` is set, or it would fall outside its
        // element.
        FlushText();
        nodes_[static_cast<std::size_t>(open_.back())].end = static_cast<int>(nodes_.size());
        open_.pop_back();
    }

    // The parser may deliver one text in several pieces, so they are joined until the next tag.
    // Collecting only inside an open element also guarantees that `FlushText` finds a parent
    // whenever it stores a node.
    void characters(const XMLCh* const text, const XMLSize_t length) override
    {
        if (!open_.empty())
            pending_ += FromXml(text, length);
    }

    // A document type declaration may define entities and name outside
    // files: such documents are not read at all.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        // The exception ends the parse, and `Parse` turns it into a plain false.
        throw x::SAXException("document type declarations are not accepted");
    }

    x::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        throw x::SAXException("outside entities are not accepted");
    }

    // Throwing makes recoverable errors end the parse just as fatal ones do.
    void fatalError(const x::SAXParseException& error) override { throw error; }
    void error(const x::SAXParseException& error) override { throw error; }

private:
    void FlushText()
    {
        // Indentation between tags makes no node. Other text keeps its outer blanks here;
        // `XmlNode::Text` trims them later.
        if (pending_.trimmed().isEmpty())
        {
            pending_.clear();
            return;
        }
        const int index = static_cast<int>(nodes_.size());
        XmlDocument::Node node;
        node.element = false;
        node.text = std::move(pending_);
        node.end = index + 1;
        pending_.clear();
        nodes_.push_back(std::move(node));
        nodes_[static_cast<std::size_t>(open_.back())].children.push_back(index);
    }

    std::vector<XmlDocument::Node>& nodes_;
    std::vector<int> open_;
    QString pending_;
};

} // namespace

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Load(const QString& windowsPath)
{
    nodes_.clear();
    QFile file(NativePath(windowsPath));
    if (!QFileInfo(file).isFile() || file.size() > kMaxBytes || !file.open(QIODevice::ReadOnly))
        return false;
    // In pieces, not into a buffer of the whole limit: most files hold a few
    // kilobytes, and a buffer of 16 MB for each was most of what a load cost.
    QByteArray bytes;
    // The size is checked again while reading, since the file may grow after the first test. The
    // loop stops at most one piece past the limit.
    while (bytes.size() <= kMaxBytes)
    {
        const QByteArray piece = file.read(kReadPieceBytes);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMaxBytes)
        return false;
    return Parse(bytes, false);
}

bool XmlDocument::LoadXml(const QString& text)
{
    nodes_.clear();
    if (text.size() > kMaxBytes)
        return false;
    return Parse(text.toUtf8(), true);
}

bool XmlDocument::Parse(const QByteArray& bytes, bool forceUtf8)
{
    if (!LibraryReady())
        return false;
    std::unique_ptr<x::SAX2XMLReader> reader(x::XMLReaderFactory::createXMLReader());
    // With namespaces off, a prefixed name such as "a:b" stays one plain name, as `Builder` stores
    // it and searches compare it.
    reader->setFeature(x::XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(x::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(x::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(x::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setFeature(x::XMLUni::fgXercesSchema, false);
    Builder builder(nodes_);
    reader->setContentHandler(&builder);
    reader->setErrorHandler(&builder);
    reader->setEntityResolver(&builder);
    // `startDTD` is a lexical event; without this line the parser would not call it and the
    // refusal of document types would not take effect.
    reader->setLexicalHandler(&builder);
    // The source reads straight from `bytes`, which must stay alive until the parse ends.
    x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()),
                                static_cast<XMLSize_t>(bytes.size()), "xml");
    // The text has just been encoded as UTF-8, so an encoding named in its XML declaration no
    // longer applies and is overridden.
    if (forceUtf8)
        source.setEncoding(x::XMLUni::fgUTF8EncodingString);
    try
    {
        reader->parse(source);
    }
    catch (...)
    {
        // Drops the nodes built before the error, so that `IsLoaded` does not report half a
        // document.
        nodes_.clear();
        return false;
    }
    if (nodes_.empty())
        return false;
    return true;
}

bool XmlDocument::IsLoaded() const
{
    return !nodes_.empty();
}

XmlNode XmlDocument::DocumentElement() const
{
    // Text outside the root is never stored, so node 0 is the root element.
    return nodes_.empty() ? XmlNode() : XmlNode(this, 0);
}

std::vector<XmlNode> XmlDocument::ElementsByTagName(const QString& tag) const
{
    // Index -1 starts the search before node 0, so the root itself can match.
    return nodes_.empty() ? std::vector<XmlNode>() : XmlNode(this, -1).ElementsByTagName(tag);
}

// Does no range check: the index must come from this document's current list.
const XmlDocument::Node& XmlDocument::At(int index) const
{
    return nodes_[static_cast<std::size_t>(index)];
}

bool XmlNode::IsElement() const
{
    return document_ && document_->At(index_).element;
}

QString XmlNode::Name() const
{
    if (!document_)
        return {};
    const auto& node = document_->At(index_);
    return node.element ? node.name : QStringLiteral("#text");
}

int XmlNode::AttributeCount() const
{
    return document_ ? static_cast<int>(document_->At(index_).attributes.size()) : 0;
}

QString XmlNode::AttributeName(int position) const
{
    // A node without a document has a count of 0, so this test covers it too.
    if (position < 0 || position >= AttributeCount())
        return {};
    return document_->At(index_).attributes[static_cast<std::size_t>(position)].first;
}

QString XmlNode::AttributeValue(int position) const
{
    if (position < 0 || position >= AttributeCount())
        return {};
    return document_->At(index_).attributes[static_cast<std::size_t>(position)].second;
}

// The name must match in letter case. A missing attribute gives nothing, while a present but empty
// one gives an empty text.
std::optional<QString> XmlNode::Attribute(const QString& name) const
{
    if (!document_)
        return std::nullopt;
    for (const auto& [attributeName, value] : document_->At(index_).attributes)
        if (attributeName == name)
            return value;
    return std::nullopt;
}

int XmlNode::ChildCount() const
{
    return document_ ? static_cast<int>(document_->At(index_).children.size()) : 0;
}

XmlNode XmlNode::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return {};
    return XmlNode(document_, document_->At(index_).children[static_cast<std::size_t>(index)]);
}

// Finds descendants at any depth in document order, without the node itself. They lie together
// between the node's index and its `end`, so one pass over that range is enough.
std::vector<XmlNode> XmlNode::ElementsByTagName(const QString& tag) const
{
    std::vector<XmlNode> found;
    if (!document_)
        return found;
    // Index -1 stands for the document: every node.
    const int first = index_ + 1;
    const int end =
        index_ < 0 ? static_cast<int>(document_->nodes_.size()) : document_->At(index_).end;
    for (int i = first; i < end; ++i)
    {
        const auto& node = document_->At(i);
        if (node.element && node.name == tag)
            found.push_back(XmlNode(document_, i));
    }
    return found;
}

// Joins the text of all descendants without separators and trims only the whole: "<a>x
// <b>y</b></a>" gives "x y", and "<a>x<b>y</b></a>" gives "xy".
QString XmlNode::Text() const
{
    if (!document_)
        return {};
    const auto& self = document_->At(index_);
    if (!self.element)
        return self.text.trimmed();
    QString text;
    for (int i = index_ + 1; i < self.end; ++i)
        if (const auto& node = document_->At(i); !node.element)
            text += node.text;
    return text.trimmed();
}

} // namespace gui
