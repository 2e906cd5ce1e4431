#pragma once
// Colours as the window code writes them: 0x00BBGGRR, or a system colour
// (0x80000000 plus its index; 0x8000000F is the button face).

#include <QColor>

#include <cstdint>

namespace gui
{

inline constexpr std::uint32_t kButtonFace = 0x8000000Fu;

QColor FromVbColour(std::uint32_t colour);
std::uint32_t ToVbColour(const QColor& colour);

} // namespace gui
