#pragma once
// A borrowed 8-bit grey image: pixel buffer, size, row stride and an optional
// region of interest. The paste kernels read and write pixels through it, so
// that they run on any buffer (a CImage's, a frame store's, a test's).

#include <cstddef>
#include <cstdint>

struct PasteRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct GreyImageView
{
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes from one row to the next, at least width
    bool hasRoi = false;
    PasteRect roi;

    // The region of interest, or the whole image when there is none.
    PasteRect Roi() const { return hasRoi ? roi : PasteRect{0, 0, width, height}; }

    std::uint8_t At(int x, int y) const
    {
        return pixels[static_cast<std::ptrdiff_t>(y) * stride + x];
    }
    std::uint8_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The byte at y x stride + x lies inside the buffer (the buffer holds
    // height x stride bytes); how the older code guards a start pixel.
    bool InBuffer(int x, int y) const
    {
        const long long offset = static_cast<long long>(y) * stride + x;
        return pixels != nullptr && offset >= 0 && offset < static_cast<long long>(height) * stride;
    }
};
