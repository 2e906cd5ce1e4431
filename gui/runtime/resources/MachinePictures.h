#pragma once
// The machine pictures of the run dialogs, drawn by the program at 40 x 40:
// 73 the machine with a warning triangle (the emergency stop and the
// fiducial failures), 48 the machine with a question mark (their help
// buttons).

#include <QPixmap>

#include <optional>

namespace gui
{

inline constexpr int kMachineHelpBitmapId = 48;
inline constexpr int kMachineWarningBitmapId = 73;

// Nothing for another id.
std::optional<QPixmap> MachinePicture(int id);

} // namespace gui
