#pragma once
// The display-window parameters: the frame size and bytes per pixel that a
// window binds the engine's frame display with, read once from the machine's
// frame-store and display settings. All three stay 0 when no frame-store
// width is configured.

#include <cstdint>

namespace gui
{

class Vistrel
{
public:
    // Reads the registry (a width or height that is not a number raises
    // error 13).
    Vistrel();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t bytesPerPixel() const { return bytesPerPixel_; }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bytesPerPixel_ = 0;
};

class Form;

// Binds the engine's frame display to the window with the sizes of
// theDisplayWindow now and whenever the window becomes active again.
void AttachDisplayOnActivation(Form& window);

} // namespace gui
