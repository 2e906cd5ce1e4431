/*
 * Looks up the text of a PLC code by walking the elements of an XML document in order and stopping
 * at the first match. The public calls load the file and pass it to the walks, which work on any
 * loaded document. An unknown code gives empty text, while a malformed element raises a runtime
 * error that the caller must expect.
 */
#include "gui/startup/inspection/PlcTexts.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/runtime/xml/XmlDocument.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui::General
{

namespace
{

// A missing or unreadable file is an empty document.
XmlDocument LoadCodes(const char* file)
{
    XmlDocument document;
    document.Load(dataFolder + QLatin1String(file));
    return document;
}

// The attribute at a position; a shorter element is a failure of the file.
QString AttributeAt(const XmlNode& element, int position)
{
    if (position >= element.AttributeCount())
        Raise(kErrSubscript);
    return element.AttributeValue(position);
}

} // namespace

QString ErrorTextIn(const XmlDocument& document, std::int32_t code, QString& fix)
{
    const QString key = QString::number(code);
    for (const XmlNode& element : document.ElementsByTagName(QStringLiteral("Error")))
    {
        // An element without attributes is skipped, but a matching one needs three, or AttributeAt
        // raises.
        if (element.AttributeCount() == 0 || element.AttributeValue(0) != key)
            continue;
        const QString text = AttributeAt(element, 1);
        fix = AttributeAt(element, 2);
        return text;
    }
    // Clearing keeps the caller from showing the fix of an earlier code.
    fix.clear();
    return {};
}

QString EventTextIn(const XmlDocument& document, std::int32_t code)
{
    for (const XmlNode& element : document.ElementsByTagName(QStringLiteral("Event")))
    {
        const std::optional<double> value = NumberFromText(AttributeAt(element, 0));
        // Elements ahead of the match are checked too, so one with a non-numeric code raises even
        // if a later element would match.
        if (!value)
            Raise(kErrTypeMismatch);
        if (*value == static_cast<double>(code))
            return AttributeAt(element, 1);
    }
    return {};
}

QString GetError(std::int32_t code, QString& fix)
{
    TraceScope trace("General::GetError", Procedure::Function, "Entering with parameters (%, %)",
                     code, fix);
    // The window, when there is one, gets the code before the lookup and so even for an unknown
    // code.
    if (PLCErrorWindowLink* window = SeamOf<PLCErrorWindowLink>().Find())
        window->SetErrorCode(code);
    return ErrorTextIn(LoadCodes("ErrorCodes.xml"), code, fix);
}

QString GetEvent(std::int32_t code)
{
    TraceScope trace("General::GetEvent", Procedure::Function, "Entering with parameters (%)",
                     code);
    return EventTextIn(LoadCodes("EventCodes.xml"), code);
}

} // namespace gui::General
