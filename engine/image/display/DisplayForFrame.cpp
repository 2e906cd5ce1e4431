#include "engine/image/display/DisplayForFrame.h"

#include "engine/image/display/ColourDisplay.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace
{

constexpr int kDirectColourMode = 0;

// The colour buffer, made before the display that draws into it.
struct ColourBuffer
{
    std::vector<unsigned char> bytes;
};

class OwnedColourDisplay final : private ColourBuffer, public CColourDisplay
{
public:
    OwnedColourDisplay(std::vector<unsigned char> buffer, int frameWidth, int frameHeight,
                       int viewWidth, int viewHeight, std::int32_t window, int colourMode)
        : ColourBuffer{std::move(buffer)},
          CColourDisplay(frameWidth, frameHeight, viewWidth, viewHeight, window, bytes.data(),
                         colourMode)
    {
    }
};

} // namespace

DevicePtr<CBaseDisplay> DisplayForFrame::MakeDirect(int frameWidth, int frameHeight, int viewWidth,
                                                    int viewHeight, std::int32_t window,
                                                    unsigned char* displayBuffer)
{
    return MakeDevicePtr<CBaseDisplay>(new CDirectDisplay(frameWidth, frameHeight, viewWidth,
                                                          viewHeight, window, displayBuffer,
                                                          kDirectColourMode),
                                       &DeleteDevice<CBaseDisplay>);
}

DevicePtr<CBaseDisplay> DisplayForFrame::MakeColour(int frameWidth, int frameHeight, int viewWidth,
                                                    int viewHeight, std::int32_t window,
                                                    int colourMode)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return {};
    const auto pixels =
        static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight);
    if (pixels > std::numeric_limits<std::size_t>::max() / 3)
        return {};
    std::vector<unsigned char> buffer;
    try
    {
        buffer.assign(pixels * 3, 0);
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
    auto* display = new OwnedColourDisplay(std::move(buffer), frameWidth, frameHeight, viewWidth,
                                           viewHeight, window, colourMode);
    display->SetPlanes(vram, vram2, vram3);
    gram = vram4;
    return MakeDevicePtr<CBaseDisplay>(display, &DeleteDevice<CBaseDisplay>);
}

int DisplayForFrame::Initialise(CBaseDisplay& display)
{
    return display.Initialise();
}

int DisplayForFrame::Close(CBaseDisplay& display)
{
    return display.Close();
}

void DisplayForFrame::AttachToOlderCode(CBaseDisplay* display)
{
    set_frame_display(display);
    display_attach(0, 0, 0, 0);
}
