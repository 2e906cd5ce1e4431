// Feeds one input to the GUI's XML reader as a text and walks whatever it
// loaded as the windows do: elements by tag, attributes by position and by
// name, children by index, texts. Nothing may crash or hang, and a refused
// input leaves an empty document.

#include "gui/runtime/xml/XmlDocument.h"

#include <cstdint>
#include <cstdlib>

namespace
{

void Walk(const gui::XmlNode& node)
{
    for (int a = 0; a < node.AttributeCount() + 1; ++a)
    {
        (void)node.AttributeName(a);
        (void)node.AttributeValue(a);
    }
    (void)node.Attribute(QStringLiteral("name"));
    (void)node.Text();
    for (int c = 0; c < node.ChildCount() + 1; ++c)
        (void)node.Child(c).Name();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    gui::XmlDocument document;
    const bool loaded = document.LoadXml(text);
    if (loaded != document.IsLoaded())
        std::abort();
    if (!loaded)
    {
        if (!document.ElementsByTagName(QStringLiteral("Event")).empty())
            std::abort();
        return 0;
    }
    Walk(document.DocumentElement());
    for (const char* tag : {"Event", "Param", "Error", "SETTING"})
        for (const gui::XmlNode& element : document.ElementsByTagName(QString::fromLatin1(tag)))
        {
            Walk(element);
            for (const gui::XmlNode& inner : element.ElementsByTagName(QStringLiteral("Param")))
                Walk(inner);
        }
    return 0;
}
