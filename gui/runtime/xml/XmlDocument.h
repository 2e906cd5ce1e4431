#pragma once
// The XML reader of the window code: a document loaded from a file or a
// text, its elements by tag name anywhere in document order, attributes by
// name and by their position in the element as written, child nodes by
// index, and node texts.
//
// Child nodes are the elements and texts of an element in document order; a
// text that is only white space is dropped, as are comments and processing
// instructions, so `<a> <b/> <c/> </a>` has two children. A node's text is
// all the text inside it, run together, without leading and trailing white
// space.
//
// Files come from outside: a document with a document type declaration is
// refused (no DTD is loaded and no entity of one is expanded), and a file or
// text above kMaxBytes is not read.

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace gui
{

class XmlDocument;

// A node of a loaded document (an element or a text), or the null node that
// a lookup gives when there is nothing.
class XmlNode
{
public:
    XmlNode() = default;

    bool IsNull() const { return !document_; }
    bool IsElement() const;
    // The element's tag name; "#text" for a text.
    QString Name() const;

    int AttributeCount() const;
    // By 0-based position in the order written; empty past the last.
    QString AttributeName(int position) const;
    QString AttributeValue(int position) const;
    // By name (exact); nothing when the element has no such attribute.
    std::optional<QString> Attribute(const QString& name) const;

    int ChildCount() const;
    // By 0-based index; the null node past the last.
    XmlNode Child(int index) const;
    // The elements of that tag inside this one, at any depth, in document order.
    std::vector<XmlNode> ElementsByTagName(const QString& tag) const;

    QString Text() const;

private:
    friend class XmlDocument;
    XmlNode(const XmlDocument* document, int index) : document_(document), index_(index) {}

    const XmlDocument* document_ = nullptr;
    int index_ = 0;
};

class XmlDocument
{
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Loads a document from a Windows-style path; false (and an empty
    // document) when the file is missing, unreadable, too large or not
    // well-formed.
    bool Load(const QString& windowsPath);
    // Loads a document from a text; false as above.
    bool LoadXml(const QString& text);

    bool IsLoaded() const;
    // The root element; the null node when nothing is loaded.
    XmlNode DocumentElement() const;
    // The elements of that tag anywhere in the document, in document order.
    std::vector<XmlNode> ElementsByTagName(const QString& tag) const;

    static constexpr qint64 kMaxBytes = 16 << 20;
    static constexpr qint64 kReadPieceBytes = 64 << 10;

    struct Node;

private:
    friend class XmlNode;
    bool Parse(const QByteArray& bytes, bool forceUtf8);
    const Node& At(int index) const;

    std::vector<Node> nodes_; // node 0 is the root element when loaded
};

} // namespace gui
