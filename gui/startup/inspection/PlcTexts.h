#pragma once
// The texts of the PLC's error and event codes, from ErrorCodes.xml and
// EventCodes.xml in the data folder (read afresh on every call). Attributes
// are taken by their position in the element: an "Error" element holds the
// code, the error text and the fix; an "Event" element the code and the
// text. Error codes match as text ("012" is not 12), event codes as numbers.

#include <QString>

#include <cstdint>

namespace gui
{
class XmlDocument;
}

namespace gui::General
{

// The error text (empty when not found); fix receives the fix text.
QString GetError(std::int32_t code, QString& fix);
QString GetEvent(std::int32_t code);

// The same walks over a loaded document (the fuzz target's entry).
QString ErrorTextIn(const XmlDocument& document, std::int32_t code, QString& fix);
QString EventTextIn(const XmlDocument& document, std::int32_t code);

} // namespace gui::General
