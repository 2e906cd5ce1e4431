#pragma once
// Image headers of our image-processing layer: what an image looks like in
// memory (depth, channels, data order, row step), its optional region of
// interest and, when the layer allocated them, its pixels.
//
// Coordinates are top-left based. Pixel operations work on the region of
// interest (the whole image when there is none); neighbourhood filters read
// the pixels around the region too and replicate the image's edge pixels
// beyond its borders.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace kyv::ipl
{

// Channel depth. S32 carries the sign bit in its code, as the callers expect.
enum class Depth : std::uint32_t
{
    U1 = 1,
    U8 = 8,
    U16 = 16,
    S32 = 0x80000020u,
};

// Pixel: channels of one pixel side by side. Plane: one plane per channel,
// each widthStep x height bytes, one after the other.
enum class DataOrder : int
{
    Pixel = 0,
    Plane = 1
};

enum class Origin : int
{
    TopLeft = 0,
    BottomLeft = 1
};

enum class Status : int
{
    Ok = 0,
    BadArgument = -1,
    NoMemory = -2,
    Unsupported = -3,
};

// coi 0 means every channel; 1..n one channel.
struct Roi
{
    int coi = 0;
    int xOffset = 0;
    int yOffset = 0;
    int width = 0;
    int height = 0;
};

struct HeaderSpec
{
    int channels = 1;
    Depth depth = Depth::U8;
    std::string_view colorModel = "GRAY";
    std::string_view channelSeq = "GRAY";
    DataOrder dataOrder = DataOrder::Pixel;
    Origin origin = Origin::TopLeft;
    int align = 8; // row alignment in bytes: 4 or 8
    int width = 0;
    int height = 0;
    std::optional<Roi> roi; // none: the whole image
};

struct FreeDeleter
{
    void operator()(std::uint8_t* p) const noexcept;
};
using PixelStorage = std::unique_ptr<std::uint8_t[], FreeDeleter>;

struct ImageHeader
{
    int nChannels = 1;
    Depth depth = Depth::U8;
    char colorModel[5] = {};
    char channelSeq[5] = {};
    DataOrder dataOrder = DataOrder::Pixel;
    Origin origin = Origin::TopLeft;
    int align = 8;
    int width = 0;
    int height = 0;
    std::optional<Roi> roi;
    int imageSize = 0;                 // bytes the pixel buffer holds
    std::uint8_t* imageData = nullptr; // first pixel (not owned unless storage holds it)
    int widthStep = 0;                 // bytes per row (of one plane for Plane order)
    PixelStorage storage;              // pixels this layer allocated; freed with the header
};

// Bytes one channel value takes in a row; 0 for U1 (bits are packed).
int BytesPerChannel(Depth depth);

// Builds a header without pixels. Null with status BadArgument for sizes
// below 1, an unknown alignment, a channel count other than 1..4, a region
// outside the image, or a buffer size that does not fit an int.
std::unique_ptr<ImageHeader> CreateImageHeader(const HeaderSpec& spec, Status* status = nullptr);

// Allocates the header's pixels (imageSize bytes, zeroed unless fill is
// given) and points imageData at them. Replaces pixels allocated earlier.
Status AllocateImage(ImageHeader& image, std::optional<std::uint8_t> fill = std::nullopt);

// A new header with the same description and region and a copy of every
// pixel byte, owning its pixels. Null when the pixels cannot be allocated.
std::unique_ptr<ImageHeader> CloneImage(const ImageHeader& image);

// The region of interest, or the whole image when there is none.
Roi EffectiveRoi(const ImageHeader& image);

// True when the header describes a buffer (data present and sizes consistent).
bool HasPixels(const ImageHeader& image);

} // namespace kyv::ipl
