#pragma once
// The grey card's location file "data\GrayCardLocation.xml": where the
// stage must stand for the automatic light calibration, in microns, with the
// conveyor width the engineer gave (kept for the engineer, never read).
//
//   <AutoCalibration><CalibrationPlatePosition>
//     <AWAConveyorWidth>..</AWAConveyorWidth>
//     <PhysicalPositionX>..</PhysicalPositionX>
//     <PhysicalPositionY>..</PhysicalPositionY>
//   </CalibrationPlatePosition></AutoCalibration>

#include "engine/frame/xml/XmlDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace kyv::lighting
{

inline constexpr const char* kGreyCardLocationFile = "data\\GrayCardLocation.xml";
inline constexpr const char* kGreyCardLocationRoot = "AutoCalibration";

struct GreyCardPosition
{
    int x = 0;
    int y = 0;
};

// The document the file holds for (x, y) and the conveyor width.
XmlDocumentHandle BuildGreyCardLocation(int x, int y, double conveyorWidth);

// The position the document holds: the first PhysicalPositionX and
// PhysicalPositionY anywhere in it, each read as a decimal integer (leading
// blanks and a sign allowed, reading stops at the first other character, no
// digits at all is 0). Nothing when either element is missing or a value
// does not fit an int.
std::optional<GreyCardPosition> ReadGreyCardLocation(const XmlDocumentHandle& document);

// The integer a position text starts with, as above; nothing beyond an int.
std::optional<int> GreyCardCoordinate(std::string_view text);

} // namespace kyv::lighting
