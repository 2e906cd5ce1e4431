/*
 * Moves colour pictures between binary P6 files and the screen planes, one plane per colour. A
 * load goes from header to size check to a single read of all pixels and only then touches the
 * planes, so a failed load leaves the picture on them as it was. It also sets third_image_present,
 * which a later save consults before it writes blue. A save goes row by row through an
 * ImageFileWriter and hands over the target path only at the end. dual_image_load_save chains two
 * loads and a save over the same planes.
 */
#include "engine/image/legacy/files/PpmFiles.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/ImageFileWriter.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{

// Larger images than this are refused before anything is allocated.
constexpr std::uint64_t kMaximumPpmBytes = std::uint64_t{1} << 30;

struct FileCloser
{
    std::FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

// Sets the mask bits first and applies the floor afterwards: value 4 with mask 1 and minimum 16
// gives 5, then 16. Both marks have to lie in 0..255, because the cast keeps only the low byte.
unsigned char MarkedPpmByte(unsigned char value, int mask, int minimum)
{
    const int marked = value | mask;
    return static_cast<unsigned char>(std::max(marked, minimum));
}

} // namespace

int load_ppm_image(const char* path, char* comment, std::size_t commentSize, int centreX,
                   int centreY, int* width, int* height)
{
    const std::string name = path ? path : "";
    log_printf("About to load ppm image %s", name.c_str());
    std::FILE* file = open_older_file(name, "rb");
    if (!file)
    {
        log_printf("Error: failed to load ppm image %s", name.c_str());
        return -1;
    }
    FileCloser closer{file};
    std::string header;
    std::string commentText;
    if (!read_pnm_header(file, header, commentText))
    {
        log_printf("Error: failed to open ppm image header");
        return -2;
    }
    // Copied before the header fields are parsed, so the caller has the comment even when the load
    // then ends with -3 or a later code; after -1 and -2 the buffer is not touched.
    copy_bounded(comment, commentSize, commentText);
    char magic[16] = {};
    int w = 0;
    int h = 0;
    int maximum = 0;
    if (std::sscanf(header.c_str(), "%15s %d %d %d", magic, &w, &h, &maximum) < 4 || w <= 0 ||
        h <= 0)
    {
        log_printf("Error: failed to read ppm image header");
        return -3;
    }
    if (std::string(magic) != "P6" && std::string(magic) != "p6")
    {
        log_printf("load_ppm_image: Bad magic number %s in %s  Should be P6", magic, name.c_str());
        if (magic[1] == '5')
            log_printf("load_ppm_image: %s looks like a PGM file, load it as PGM", name.c_str());
        return -4;
    }
    // Formed in 64 bits: two positive ints times 3 stay below 2^64, so the product cannot wrap
    // past the limit test. A 20000 x 20000 image needs 1,200,000,000 bytes and is refused against
    // 1,073,741,824.
    const std::uint64_t bytes = std::uint64_t(w) * std::uint64_t(h) * 3u;
    std::vector<unsigned char> pixels;
    if (bytes <= kMaximumPpmBytes)
    {
        try
        {
            pixels.resize(static_cast<std::size_t>(bytes));
        }
        catch (const std::bad_alloc&)
        {
            pixels.clear();
        }
    }
    // Covers both the refused size and the failed allocation: the vector is then empty, while
    // bytes is at least 3 because w and h are positive.
    if (pixels.size() != bytes)
    {
        log_printf("load_ppm_image: Can't malloc %lld bytes for %s", static_cast<long long>(bytes),
                   name.c_str());
        return -5;
    }
    const std::size_t got = std::fread(pixels.data(), 1, pixels.size(), file);
    if (got != pixels.size())
    {
        log_printf("load_ppm_image: fread error - only got %d of %d bytes from %s",
                   static_cast<int>(got), static_cast<int>(bytes), name.c_str());
        return std::feof(file) ? -6 : -7;
    }

    // The top left corner may be negative: a 640 wide image centred on 300 starts at -20, and its
    // first 20 columns are skipped below.
    const int x = centreX - w / 2;
    const int y = centreY - h / 2;
    log_printf("Load ppm: x= %d y= %d XS= %d YS= %d, Ox= %d", x, y, XS, YS, centreX);
    third_image_present = vram3 ? 1 : 0;
    for (int j = 0; j < h; ++j)
    {
        const int row = y + j;
        if (row < 0 || row >= YS)
            continue;
        for (int i = 0; i < w; ++i)
        {
            const int column = x + i;
            if (column < 0 || column >= XS)
                continue;
            const unsigned char* rgb = pixels.data() + (static_cast<std::size_t>(j) * w + i) * 3;
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(row) * image_pitch + column;
            // With a third plane the display gets all three colours; without one, gram, which has
            // a pitch of its own, gets the red byte.
            if (vram3)
            {
                display_put_pixel_rgb(column, row, rgb[0], rgb[1], rgb[2]);
                vram3[at] = rgb[2];
            }
            else if (gram)
            {
                gram[static_cast<std::ptrdiff_t>(row) * gram_pitch + column] = rgb[0];
            }
            if (vram)
                vram[at] = rgb[0];
            if (vram2)
                vram2[at] = rgb[1];
        }
    }
    // Reports the size given in the file, not the part that fell on the screen. The box below is
    // unclipped too, with exclusive right and lower edges.
    if (width)
        *width = w;
    if (height)
        *height = h;
    set_last_image_box(x, y, x + w, y + h);
    if (std::abs(centreX - XS / 2) <= 10 && std::abs(centreY - YS / 2) <= 10)
        draw_border_rings(vram, vram2, x - 1, y - 1, x + w, y + h, 0, 20);
    return 1;
}

int read_ppm_comment(const char* path, char* comment, std::size_t commentSize)
{
    std::FILE* file = open_older_file(path ? path : "", "rb");
    if (!file)
        return -1;
    FileCloser closer{file};
    std::string header;
    std::string commentText;
    const bool complete = read_pnm_header(file, header, commentText) != nullptr;
    copy_bounded(comment, commentSize, commentText);
    // The brace count belongs to the header read last, so no other header may be read in between.
    return complete ? last_pnm_header_braces() : -2;
}

int save_ppm_image(const char* path, const char* comment, int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Each end is clamped with its start as the lower bound, so the size cannot go negative: with
    // XS = 1000, 1200..1500 becomes the empty 1000..1000.
    x1 = std::clamp(x1, 0, std::max(XS, 0));
    x2 = std::clamp(x2, x1, std::max(XS, 0));
    y1 = std::clamp(y1, 0, std::max(YS, 0));
    y2 = std::clamp(y2, y1, std::max(YS, 0));
    const std::string cleaned = sanitised_path(path);
    log_printf("about to save ppm_image <%s> %d %d %d %d", cleaned.c_str(), x1, y1, x2, y2);
    ImageFileWriter writer;
    std::FILE* file = writer.Stream();
    int mask = 0;
    int minimum = 0;
    get_pgm_save_marks(&mask, &minimum);
    // Without a third plane in use, blue is written as plain 0, without the save marks.
    const bool third = vram3 && third_image_present;
    const int width = x2 - x1;
    // The single blank after 255 ends the header; the next byte is already the first pixel's red.
    // A null stream skips the print and ends in -2.
    bool written = file && std::fprintf(file, "P6 #%s\n%d %d\n255 ", comment ? comment : "", width,
                                        y2 - y1) > 0;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    const auto mark = [&](const unsigned char* plane, std::ptrdiff_t at) -> unsigned char
    { return plane ? MarkedPpmByte(plane[at], mask, minimum) : 0; };
    for (int y = y1; written && y < y2; ++y)
    {
        for (int x = x1; x < x2; ++x)
        {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * image_pitch + x;
            unsigned char* rgb = row.data() + static_cast<std::size_t>(x - x1) * 3;
            rgb[0] = mark(vram, at);
            rgb[1] = mark(vram2, at);
            rgb[2] = third ? mark(vram3, at) : 0;
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    if (!written)
        return -2;
    switch (writer.Commit(cleaned))
    {
    case ImageFileWriter::Outcome::Written:
        return 1;
    case ImageFileWriter::Outcome::NotCreated:
        log_printf("error: can't save ppm image <%s>", cleaned.c_str());
        return -1;
    case ImageFileWriter::Outcome::NotWritten:
        break;
    }
    return -2;
}

int dual_image_load_save(const char* firstPath, const char* secondPath, const char* outputPath)
{
    char comment[256];
    int width = 0;
    int height = 0;
    int result =
        load_ppm_image(firstPath, comment, sizeof comment, XS / 2, YS / 2, &width, &height);
    if (result < 0)
    {
        ConsolePrintf("Error Loading FN1 <%s> %d\n", firstPath ? firstPath : "", result);
        return -1;
    }
    refresh_screen();
    ConsolePrintf("\n%s is loaded %d x %d\n", firstPath, width, height);
    // Centred on the right edge, so its right half is clipped: with XS = 1000 and two images 1000
    // wide, it replaces columns 500..999 of the first.
    result = load_ppm_image(secondPath, comment, sizeof comment, XS, YS / 2, &width, &height);
    if (result < 0)
    {
        ConsolePrintf("Error Loading FN2 <%s> %d\n", secondPath ? secondPath : "", result);
        return -1;
    }
    refresh_screen();
    ConsolePrintf("\n%s is loaded %d x %d\n", secondPath, width, height);
    ConsolePrintf("\nSaving %s %d x %d\n", outputPath ? outputPath : "", XS, YS);
    result = save_ppm_image(outputPath, "dual image", 0, 0, XS - 2, YS - 2);
    ConsolePrintf("\n%s is Saved: Res=  %d\n", outputPath ? outputPath : "", result);
    return 0;
}
