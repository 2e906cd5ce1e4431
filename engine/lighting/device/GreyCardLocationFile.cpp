/*
 * Converts the grey card's stage position to and from its XML document. Building writes both
 * coordinates as integer text beside the conveyor width; reading finds those two texts and passes
 * each through the same strict range check. Neither direction touches the disk here: callers
 * handle the document.
 */
#include "engine/lighting/device/GreyCardLocationFile.h"

#include "engine/frame/utilities/SystemUtilities.h"

#include <cstdint>
#include <limits>

namespace kyv::lighting
{

XmlDocumentHandle BuildGreyCardLocation(int x, int y, double conveyorWidth)
{
    // A null handle is passed back as it is, so the caller must test it before saving.
    XmlDocumentHandle document = CreateBareXmlDocument(kGreyCardLocationRoot);
    if (!document)
        return document;
    xercesc::DOMElement* plate = AppendXmlElement(document, "CalibrationPlatePosition", {}, {});
    CreateTextElement(document, plate, "AWAConveyorWidth", DoubleToString(conveyorWidth));
    CreateTextElement(document, plate, "PhysicalPositionX", IntToString(x));
    CreateTextElement(document, plate, "PhysicalPositionY", IntToString(y));
    return document;
}

// Parses in three steps over one index: blanks, one optional sign, digits. " -35um" gives -35,
// "12.7" gives 12 and "abc" gives 0, so a result of 0 does not prove that a number was there.
std::optional<int> GreyCardCoordinate(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // Accumulated as a magnitude in 64 bits: one digit past the range of an
    // int is refused before it could overflow.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > kLimit)
            return std::nullopt;
    }
    // The limit lets 2147483648 through for the sake of the minus sign: negated it is the smallest
    // int, while unsigned it is refused by the next test.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<GreyCardPosition> ReadGreyCardLocation(const XmlDocumentHandle& document)
{
    if (!document)
        return std::nullopt;
    const std::optional<std::string> xText = FirstElementText(document, "PhysicalPositionX");
    const std::optional<std::string> yText = FirstElementText(document, "PhysicalPositionY");
    if (!xText || !yText)
        return std::nullopt;
    // Both coordinates must parse; a half-read position is never returned, as it could send the
    // stage to a mixed place.
    const std::optional<int> x = GreyCardCoordinate(*xText);
    const std::optional<int> y = GreyCardCoordinate(*yText);
    if (!x || !y)
        return std::nullopt;
    return GreyCardPosition{*x, *y};
}

} // namespace kyv::lighting
