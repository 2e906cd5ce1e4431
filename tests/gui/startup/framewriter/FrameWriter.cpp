// Plays the engine's display for the GUI tests: opens the display surface
// the GUI created and paints one grey frame into it, as the engine's display
// does.
//
//   gui_test_frame_writer WIDTH HEIGHT GREY     (pixel (2, 1) is 255 - GREY)

#include "engine/image/display/SharedDisplayBitmap.h"

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int grey = std::atoi(argv[3]);
    if (width < 3 || height < 2 || grey < 0 || grey > 255)
        return 2;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height),
                                      static_cast<unsigned char>(grey));
    pixels[static_cast<std::size_t>(1 * width + 2)] = static_cast<unsigned char>(255 - grey);
    CSharedDisplayBitmap bitmap(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                static_cast<unsigned>(width), static_cast<unsigned>(height),
                                pixels.data(), 0, 8);
    if (!bitmap.Initialise(false, 0))
        return 1;
    return bitmap.Paint() ? 0 : 1;
}
