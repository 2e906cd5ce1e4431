#pragma once
// The text of the report and layout documents, built in order: the engine's
// XML file layout (declaration line, one element per line, one more tab per
// level, CR LF line ends) with attributes in the order given, which the
// reports' readers rely on and a DOM would not keep.

#include <string>
#include <vector>

class ReportXmlText
{
public:
    explicit ReportXmlText(const std::string& rootName);

    // <name> ... </name> around the leaves added in between.
    void Open(const std::string& name);
    void Close(const std::string& name);
    // <name>text</name>; `text` escaped.
    void Leaf(const std::string& name, const std::string& text);
    // <name a="v" .../> with names[i] = values[i] in that order.
    void Attributes(const std::string& name, const std::vector<std::string>& names,
                    const std::vector<std::string>& values);

    // The whole document (the root element closed).
    std::string Text() const;
    // Written temp-then-rename to the Windows-style path; false (nothing
    // changed) when it cannot be written or a value holds a character XML
    // cannot hold.
    bool WriteTo(const std::string& fileName) const;

private:
    void Indent();

    std::string root_;
    std::string text_;
    int depth_ = 1;
};
