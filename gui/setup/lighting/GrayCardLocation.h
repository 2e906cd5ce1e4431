#pragma once
// The grey-card location file that the engine writes when the card's place
// is set: data\GrayCardLocation.xml under the installation root, holding
// the stage position of the calibration plate.

#include <QString>

#include <optional>

namespace gui::GrayCardLocation
{

// The file's Windows-style path and the path on this machine.
QString File();
QString RealPath();
bool Exists();

struct Position
{
    int x = 0;
    int y = 0;
};
// The first "PhysicalPositionX" and "PhysicalPositionY" as whole numbers;
// nothing when the file cannot be read or either is no number.
std::optional<Position> Read();

} // namespace gui::GrayCardLocation
