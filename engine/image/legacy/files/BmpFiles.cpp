/*
 * Writes a rectangle of an image plane as an 8-bit BMP file and reads such files back into gram.
 * Saving fills the header and palette, sends them, the rows and the trailer to the writer's
 * stream, and names the path only in the final Commit. Loading checks the header, places the rows
 * around a centre point and records the covered box with set_last_image_box. Both row loops handle
 * one row more than the header's height, so they must be changed together.
 */
#include "engine/image/legacy/files/BmpFiles.h"

#include "engine/image/ImageFileWriter.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The three sizes add up to BMP_HEADER_BYTES (14 + 40 + 1024 = 1078); the palette is 256 entries
// of 4 bytes.
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kPaletteBytes = 1024;
// Wider or higher files are refused (no real image comes near).
constexpr int kMaximumSide = 1 << 16;

void Put16(unsigned char* at, unsigned value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

// Stores the lowest byte first, as BMP demands, whatever the machine's own byte order: 1078 (hex
// 436) becomes 36 04 00 00.
void Put32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The bytes are widened to unsigned before the shifts, so a top byte of 128 or more does not
// overflow an int. The result can be negative, which the loader needs for top-down heights.
std::int32_t Get32(const unsigned char* at)
{
    return static_cast<std::int32_t>(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 |
                                     std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24);
}

unsigned Get16(const unsigned char* at)
{
    return unsigned(at[0]) | unsigned(at[1]) << 8;
}

// BMP rows fill whole groups of four bytes: 5 becomes 8, while 8 stays 8.
int RoundUp4(int n)
{
    return (n + 3) / 4 * 4;
}

// Owns the open file, so that each early return of the loader closes it. A copy of the object
// would close the file twice.
struct FileCloser
{
    std::FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

} // namespace

void make_grey_palette(unsigned char* palette)
{
    if (!palette)
        return;
    static const unsigned char overlay[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
    for (int i = 0; i < 256; ++i)
    {
        unsigned char* entry = palette + 4 * i;
        unsigned char red = static_cast<unsigned char>(i);
        unsigned char green = red;
        unsigned char blue = red;
        // Pixel values 1 to 6 show as overlay colours instead of near-black greys, for example 1
        // as red and 4 as yellow.
        if (i >= 1 && i <= 6)
        {
            red = overlay[i - 1][0];
            green = overlay[i - 1][1];
            blue = overlay[i - 1][2];
        }
        entry[0] = blue;
        entry[1] = green;
        entry[2] = red;
        entry[3] = 0;
    }
}

int save_bmp_image(const unsigned char* image, const char* path, const char* trailer, int x1,
                   int y1, int x2, int y2)
{
    // Both corners belong to the rectangle: x1 = 10 and x2 = 14 give a width of 5.
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    if (!image || width <= 0 || height <= 0 || width > kMaximumSide || height > kMaximumSide)
        return 0;
    ImageFileWriter writer;
    std::FILE* file = writer.Stream();
    if (!file)
        return 0;
    const int rowBytes = RoundUp4(width);
    const std::uint32_t pixelBytes = std::uint32_t(rowBytes) * std::uint32_t(height);
    // Fields not set below stay 0, among them the compression, where 0 means plain pixels.
    unsigned char header[BMP_HEADER_BYTES] = {};
    header[0] = 'B';
    header[1] = 'M';
    // The file size at offset 2 covers the headers, the palette and the counted rows, but neither
    // the extra row nor the trailer.
    Put32(header + 2, pixelBytes + BMP_HEADER_BYTES);
    Put32(header + 10, BMP_HEADER_BYTES);
    Put32(header + 14, kInfoHeaderBytes);
    Put32(header + 18, static_cast<std::uint32_t>(width));
    Put32(header + 22, static_cast<std::uint32_t>(height));
    Put16(header + 26, 1);
    Put16(header + 28, 8);
    Put32(header + 34, pixelBytes);
    make_grey_palette(header + kFileHeaderBytes + kInfoHeaderBytes);
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return 0;
    // Rows from y2 up to the row above the rectangle. Bytes that fill a row
    // up to its length are the pixels that follow on the image row; what
    // lies outside the image is written as 0.
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
    // Runs height + 1 times: y1 = 5 and y2 = 7 write rows 7, 6, 5 and 4. Without the last one the
    // loader would take trailer bytes for pixels or run out of file.
    for (int y = y2; y >= y1 - 1; --y)
    {
        std::fill(row.begin(), row.end(), 0);
        if (y >= 0 && y < YS)
        {
            // Clipping to both the image and the row length keeps x - x1 inside the row; a
            // rectangle beside the image gives first >= end and copies nothing.
            const int first = std::max(x1, 0);
            const int end = std::min(x1 + rowBytes, XS);
            for (int x = first; x < end; ++x)
                row[static_cast<std::size_t>(x - x1)] =
                    image[static_cast<std::ptrdiff_t>(y) * image_pitch + x];
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
            return 0;
    }
    const std::size_t trailerLength = trailer ? std::strlen(trailer) : 0;
    if (trailerLength && std::fwrite(trailer, 1, trailerLength, file) != trailerLength)
        return 0;
    return writer.Commit(sanitised_path(path)) == ImageFileWriter::Outcome::Written ? 1 : 0;
}

int load_bmp_image(const char* path, char* trailer, std::size_t trailerSize, int centreX,
                   int centreY, int* width, int* height)
{
    std::FILE* file = open_older_file(path ? path : "", "rb");
    if (!file)
        return 0;
    FileCloser closer{file};
    unsigned char header[BMP_HEADER_BYTES];
    if (std::fread(header, 1, kFileHeaderBytes, file) != kFileHeaderBytes ||
        std::fread(header + kFileHeaderBytes, 1, kInfoHeaderBytes, file) != kInfoHeaderBytes ||
        std::fread(header + kFileHeaderBytes + kInfoHeaderBytes, 1, kPaletteBytes, file) !=
            kPaletteBytes)
        return 0;
    const int w = Get32(header + 18);
    const int h = Get32(header + 22);
    // Negative heights mark top-down rows; the sign is taken off in 64 bits,
    // where the most negative height has a size too.
    const std::int64_t absoluteHeight64 = std::abs(std::int64_t{h});
    // Refused before the outputs or gram are touched. The depth must be 8 because the rows below
    // are read as one byte per pixel.
    if (Get16(header + 28) != 8 || w <= 0 || w > kMaximumSide || h == 0 ||
        absoluteHeight64 > kMaximumSide || !gram || XS <= 0 || YS <= 0)
        return 0;
    const int absoluteHeight = static_cast<int>(absoluteHeight64);
    // An image that would start left of column 0 is moved right rather than cut: centreX = 100
    // with w = 300 gives -50, held to 0. The top may stay negative, since rows outside the image
    // are dropped one by one below.
    const int left = std::max(centreX - w / 2, 0);
    const int top = centreY - h / 2;
    if (width)
        *width = w;
    const int rowBytes = RoundUp4(w);
    // What of each file row goes into the image row: all of it, or as much
    // as fits before the right edge in whole groups of four.
    int intoImage = rowBytes;
    if (left + rowBytes > XS)
    {
        // With XS = 640, left = 601 and rows of 64 bytes, 39 columns remain and 36 bytes are used.
        // A left edge beyond the image gives 0.
        intoImage = std::max((XS - left) / 4 * 4, 0);
        if (width)
            *width = intoImage;
    }
    std::vector<unsigned char> scratch(static_cast<std::size_t>(rowBytes));
    // Bottom-up files start at the lowest row: h = 3 fills top + 3, top + 2, top + 1 and top.
    // Top-down files start at the upper row and step downwards.
    const int firstRow = h > 0 ? top + h : centreY - absoluteHeight / 2;
    const int step = h > 0 ? -1 : 1;
    for (int k = 0; k <= absoluteHeight; ++k)
    {
        const int row = firstRow + step * k;
        // Rows outside 1 to YS - 1 are still read, into scratch, so that the file position stays
        // in step with k.
        const bool inside = row >= 1 && row < YS;
        unsigned char* target =
            inside ? gram + static_cast<std::ptrdiff_t>(row) * gram_pitch + left : scratch.data();
        const int direct = inside ? intoImage : 0;
        // A file that ends early fails the load, but the rows read up to then remain in gram.
        if (direct > 0 && std::fread(target, 1, static_cast<std::size_t>(direct), file) !=
                              static_cast<std::size_t>(direct))
            return 0;
        const std::size_t rest = static_cast<std::size_t>(rowBytes - direct);
        if (rest > 0 && std::fread(scratch.data(), 1, rest, file) != rest)
            return 0;
    }
    std::string text;
    // Reads on to the end of the file and keeps at most trailerSize - 1 characters, which leaves
    // room for the closing zero.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        if (text.size() + 1 < trailerSize)
            text.push_back(static_cast<char>(c));
    copy_bounded(trailer, trailerSize, text);
    if (height)
        *height = absoluteHeight;
    const int boxTop = h > 0 ? top : firstRow;
    int x2 = left + (width ? *width : w);
    int y2 = boxTop + absoluteHeight;
    if (x2 > XS - 1)
        x2 = XS - 1;
    if (y2 > YS - 1)
        y2 = YS - 1;
    // The sizes handed back follow the box after it was held to the image: left = 600 and w = 40
    // with XS = 640 give x2 = 639 and a width of 39.
    if (width)
        *width = x2 - left;
    if (height)
        *height = y2 - boxTop;
    set_last_image_box(left, boxTop, x2, y2);
    return 1;
}
