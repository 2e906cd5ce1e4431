/*
 * Builds an XML document by appending to one string that starts with the declaration and the open
 * root tag. Open and Close move the depth that sets the tabs of each line, so the caller must pair
 * them by name. WriteTo takes the finished text and stores it in one step.
 */
#include "engine/results/reports/ReportXmlText.h"

#include "engine/frame/xml/XmlDocument.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

ReportXmlText::ReportXmlText(const std::string& rootName) : root_(rootName)
{
    text_ = std::string("<?xml version=\"1.0\" ?>") + kXmlLineEnd + "<" + root_ + ">" + kXmlLineEnd;
}

void ReportXmlText::Indent()
{
    text_.append(static_cast<std::size_t>(depth_), '\t');
}

void ReportXmlText::Open(const std::string& name)
{
    Indent();
    text_ += "<" + name + ">" + kXmlLineEnd;
    ++depth_;
}

void ReportXmlText::Close(const std::string& name)
{
    // The depth drops before the indent so that the end tag lines up with its start tag.
    --depth_;
    Indent();
    text_ += "</" + name + ">" + kXmlLineEnd;
}

void ReportXmlText::Leaf(const std::string& name, const std::string& text)
{
    Indent();
    text_ += "<" + name + ">" + EscapeXmlText(text) + "</" + name + ">" + kXmlLineEnd;
}

void ReportXmlText::Attributes(const std::string& name, const std::vector<std::string>& names,
                               const std::vector<std::string>& values)
{
    Indent();
    text_ += "<" + name;
    // Stops at the end of the shorter list, so a name without a value is left out.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
    {
        text_ += " " + names[i] + "=\"";
        text_ += EscapeXmlAttribute(values[i]);
        text_ += "\"";
    }
    text_ += "/>";
    text_ += kXmlLineEnd;
}

std::string ReportXmlText::Text() const
{
    // The root is closed in a copy only, so elements can still be added after a call.
    return text_ + "</" + root_ + ">" + kXmlLineEnd;
}

bool ReportXmlText::WriteTo(const std::string& fileName) const
{
    const std::string text = Text();
    if (FindCharacterXmlCannotHold(text) != std::string::npos)
        return false;
    std::error_code error;
    return kyv::files::WriteFileAtomic(kyv::paths::ToNative(fileName), text, error);
}
