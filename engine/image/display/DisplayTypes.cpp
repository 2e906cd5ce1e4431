// The displays by the registry's Type name: a new display is a row here.

#include "engine/image/display/DisplayForFrame.h"

#include "engine/image/display/ColourDisplay.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/ImagePlanes.h"

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace kyv::display
{

namespace
{

using kyv::devices::DeviceMade;
using kyv::devices::DeviceSettings;

constexpr int kDirectColourMode = 0;

// The colour buffer, made before the display that draws into it.
struct ColourBuffer
{
    std::vector<unsigned char> bytes;
};

class OwnedColourDisplay final : private ColourBuffer, public CColourDisplay
{
public:
    OwnedColourDisplay(std::vector<unsigned char> buffer,
                       const kyv::devices::DisplayRequest& request, int colourMode)
        : ColourBuffer{std::move(buffer)},
          CColourDisplay(request.frameWidth, request.frameHeight, request.viewWidth,
                         request.viewHeight, request.window, bytes.data(), colourMode)
    {
    }
};

// The key's "ColourMode" as the colour display takes it.
int ColourMode(const std::string& text)
{
    if (text == "RGB8")
        return 1;
    if (text == "RGB24")
        return 2;
    if (text == "RGBPseudo")
        return 3;
    return 0;
}

// Draws into the frame store's display buffer.
DeviceMade<CBaseDisplay> MakeDirect(const kyv::devices::DisplayRequest& request,
                                    DeviceSettings& /*settings*/)
{
    return {MakeDevicePtr<CBaseDisplay>(new CDirectDisplay(request.frameWidth, request.frameHeight,
                                                           request.viewWidth, request.viewHeight,
                                                           request.window, request.displayBuffer,
                                                           kDirectColourMode),
                                        &DeleteDevice<CBaseDisplay>)};
}

// A colour buffer of its own over the three image planes (vram, vram2,
// vram3); gram becomes vram4. Nothing when the buffer cannot be had.
DeviceMade<CBaseDisplay> MakeColour(const kyv::devices::DisplayRequest& request,
                                    DeviceSettings& settings)
{
    const std::optional<std::string> colourMode = settings.Text("ColourMode");
    if (!colourMode)
        return DeviceMade<CBaseDisplay>::Missing("Couldn't get 'ColourMode'");
    if (request.frameWidth <= 0 || request.frameHeight <= 0)
        return {};
    const auto pixels = static_cast<std::size_t>(request.frameWidth) *
                        static_cast<std::size_t>(request.frameHeight);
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
    auto* display = new OwnedColourDisplay(std::move(buffer), request, ColourMode(*colourMode));
    display->SetPlanes(vram, vram2, vram3);
    gram = vram4;
    return {MakeDevicePtr<CBaseDisplay>(display, &DeleteDevice<CBaseDisplay>)};
}

const kyv::devices::DisplayType kDisplayTypes[] = {
    {"direct", &MakeDirect},
    {"colour", &MakeColour},
};

} // namespace

std::span<const kyv::devices::DisplayType> DisplayForFrame::Types() const
{
    return kDisplayTypes;
}

} // namespace kyv::display
