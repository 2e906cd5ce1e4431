#pragma once
// Layout of the shared display surface, the contract between the engine
// (which writes the image) and the GUI (which creates the surface and shows
// it). All header words are 32-bit little-endian integers.
//
//   0 image width        4 image height      8 viewport width   12 viewport height
//  16 scroll x          20 scroll y         24 zoom            28 pan x
//  32 pan y             36 window handle    40 (GUI side only) 44 direct mode
//  48 re-acquire request
//  52 .. 1119  bitmap header block: 40 header bytes, 256 colour entries
//              (blue, green, red, 0) and 4 zero bytes
//  1120 ..     pixels, rows of width x bytes-per-pixel, top row first

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kyv::display
{

inline constexpr const char* kSurfaceName = "ZqxImageMap";
inline constexpr const char* kSubClassEventName = "EvZqxSubClass";

enum SurfaceWord : std::size_t
{
    kWordImageWidth = 0,
    kWordImageHeight = 4,
    kWordViewportWidth = 8,
    kWordViewportHeight = 12,
    kWordScrollX = 16,
    kWordScrollY = 20,
    kWordZoom = 24,
    kWordPanX = 28,
    kWordPanY = 32,
    kWordWindow = 36,
    kWordHostPrivate = 40,
    kWordDirectMode = 44,
    kWordReacquire = 48,
};

inline constexpr std::size_t kBitmapHeaderOffset = 52;
inline constexpr std::size_t kBitmapInfoBytes = 40;
inline constexpr std::size_t kColourEntries = 256;
// The block the engine keeps per palette: header, colour table and 4 spare
// zero bytes.
inline constexpr std::size_t kBitmapHeaderBytes = 1068;
static_assert(kBitmapInfoBytes + 4 * kColourEntries + 4 == kBitmapHeaderBytes);
inline constexpr std::size_t kPixelOffset = kBitmapHeaderOffset + kBitmapHeaderBytes; // 1120

static_assert(kBitmapHeaderBytes == 1068);
static_assert(kPixelOffset == 1120);
// Header words are stored in the machine's own order, which must be the
// contract's little-endian one.
static_assert(std::endian::native == std::endian::little);

// Bytes of one pixel for a bitmap of `bitsPerPixel` (3 for 24 bits, else 1).
constexpr int BytesPerPixel(int bitsPerPixel)
{
    return bitsPerPixel == 24 ? 3 : 1;
}

// The name both sides use for a display object: the name itself, or, when
// the environment variable KYV_DISPLAY_NAMESPACE is set (several engine and
// GUI pairs of one user at once, such as tests run in parallel),
// "<namespace>.<name>".
std::string DisplayObjectName(std::string_view name);

// Size a surface must have for an image; 0 when the size is not positive or
// does not fit in memory.
std::size_t SurfaceBytes(int width, int height, int bytesPerPixel);

} // namespace kyv::display
