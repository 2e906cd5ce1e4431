#pragma once
// The build-type warnings of the engineering window's toolbar, drawn by the
// program at 200 x 70: the product family name in black over a red band
// with the build kind in white (165 internal build, 164 beta, 170 alpha).

#include <QPixmap>

#include <optional>

namespace gui
{

inline constexpr int kBetaBuildBitmapId = 164;
inline constexpr int kInternalBuildBitmapId = 165;
inline constexpr int kAlphaBuildBitmapId = 170;

// Nothing for another id.
std::optional<QPixmap> BuildWarningPicture(int id);

} // namespace gui
