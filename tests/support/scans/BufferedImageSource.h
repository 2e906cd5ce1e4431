#pragma once
// A scan held in memory and shown to one 3-D channel: a source that acquires
// nothing and answers every step at once, for code that cuts the blocks of a
// scan (the ready control's tests and benchmark). The caller fills `pixels`.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/ImageSource.h"

#include <cstddef>
#include <vector>

namespace kyv::testing
{

class BufferedImageSource : public ImageSource
{
public:
    BufferedImageSource(int width, int lines)
        : pixels(static_cast<std::size_t>(width) * lines), image{nullptr, width, lines}
    {
        image.buffer = pixels.data();
        channel.ImageSlot = &image;
    }
    void Start(AcquisitionPoint& point) { RememberAcquire(&channel, &point); }

    bool Initialise(ConfigSectionPtr) override { return true; }
    bool Release() override { return true; }
    bool SetMode(int) override { return true; }
    bool ValidateAcquire(Channel*, AcquisitionPoint*, int&, int) override { return true; }
    bool StartAcquire(Channel*, AcquisitionPoint*, int, int) override { return true; }
    bool WaitForAcquireEnd(int) override { return true; }
    bool IsAcquiring() override { return false; }
    bool StopAcquire() override { return true; }
    int GetWidth() override { return image.width; }
    int GetSurfacesProcessed() override { return 0; }
    void SetSurfacesProcessed(int) override {}
    bool HasExactLength() override { return true; }
    void SetCameraAlgorithm(ConfigSectionPtr) override {}
    int GetLaserNominalY() override { return 0; }

    std::vector<unsigned char> pixels;
    ScanImage image;
    Channel channel{"3D", nullptr, nullptr, true};
};

} // namespace kyv::testing
