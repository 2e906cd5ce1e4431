/*
 * Converts between packed colour numbers, with red in the lowest byte, and QColor. System colours
 * are looked up in the application palette at each call, so a stored QColor does not follow later
 * palette changes.
 */
#include "gui/runtime/controls/VbColour.h"

#include <QGuiApplication>
#include <QPalette>

namespace gui
{

QColor FromVbColour(std::uint32_t colour)
{
    if (colour & 0x80000000u)
    {
        const QPalette palette = QGuiApplication::palette();
        switch (colour & 0xFF)
        {
        case 0x05: // window background
            return palette.color(QPalette::Base);
        case 0x08: // window text
        case 0x12: // button text
            return palette.color(QPalette::Text);
        default: // 0x0F button face and the others
            return palette.color(QPalette::Button);
        }
    }
    // For example 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t ToVbColour(const QColor& colour)
{
    // Alpha is dropped, and the result is a plain colour, never a system one.
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

} // namespace gui
