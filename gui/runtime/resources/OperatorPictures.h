#pragma once
// The pictures of the operator screen, drawn by the program: its command
// buttons' pictures (32 x 32, transparent where the design's bitmaps have
// their green mask colour) with their disabled grey copies, and the
// progress bar's purple gradient (1 x 20, resource 25).

#include <QPixmap>

#include <optional>

namespace gui
{

inline constexpr int kProgressBarBitmapId = 25;

// Resources 25 and 135-163 but 145; nothing for another id.
std::optional<QPixmap> OperatorPicture(int id);

} // namespace gui
