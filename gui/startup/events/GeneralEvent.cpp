/*
 * Turns the XML text of an event into a name and a keyed set of parameters for the handlers.
 * Create clears both before parsing, so a failed parse leaves nothing from an earlier event.
 */
#include "gui/startup/events/GeneralEvent.h"

#include "gui/runtime/xml/XmlDocument.h"

namespace gui
{

bool GeneralEvent::Create(const QString& eventDetails)
{
    name_.clear();
    parameters_.Clear();
    XmlDocument document;
    if (!document.LoadXml(eventDetails))
        return false;
    const std::vector<XmlNode> events = document.ElementsByTagName(QStringLiteral("Event"));
    // Well-formed XML without an Event element still counts as success; the empty name shows the
    // difference.
    if (events.empty())
        return true;
    const XmlNode& event = events.front();
    name_ = event.Attribute(QStringLiteral("name")).value_or(QString());
    for (const XmlNode& param : event.ElementsByTagName(QStringLiteral("Param")))
    {
        const std::optional<QString> name = param.Attribute(QStringLiteral("name"));
        const std::optional<QString> value = param.Attribute(QStringLiteral("value"));
        // An empty value is kept, unlike an empty name, so a handler can receive a Message that is
        // present but blank.
        if (!name || !value || name->isEmpty() || parameters_.Contains(*name))
            continue;
        parameters_.Add(*value, *name);
    }
    return true;
}

QString GeneralEvent::GetParameter(const QString& name)
{
    return parameters_.Item(name);
}

} // namespace gui
