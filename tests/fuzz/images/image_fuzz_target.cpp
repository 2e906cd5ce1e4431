// Feeds one input as an image file to every image reader: the older PGM
// loader in each of its placement modes, the PPM and BMP loaders, the PNM
// header and comment readers, CImage's PNM reader and the mapped PGM header.
// Small padded planes stand in for the screen, so any write outside them
// shows under AddressSanitizer.

#include "engine/image/CImage.h"
#include "engine/image/PnmFile.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/files/BmpFiles.h"
#include "engine/image/legacy/files/MappedPgm.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "fuzz/driver/FuzzPlanes.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = kyv::fuzz::kPlaneWidth;
constexpr int kHeight = kyv::fuzz::kPlaneHeight;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    kyv::fuzz::UseSmallPlanes();
    kyv::fuzz::WriteInput("img/in.pgm", data, size);
    char comment[128];
    int width = 0;
    int height = 0;
    for (const int x : {0, -1, -2, -3, -40})
        load_pgm_image("img/in.pgm", comment, x, x == -40 ? -30 : 5, &width, &height);
    load_ppm_image("img/in.pgm", comment, sizeof comment, kWidth / 2, kHeight / 2, &width, &height);
    load_ppm_image("img/in.pgm", comment, sizeof comment, kWidth - 3, 0, &width, &height);
    read_ppm_comment("img/in.pgm", comment, sizeof comment);
    load_bmp_image("img/in.pgm", comment, sizeof comment, 20, 20, &width, &height);
    load_bmp_image("img/in.pgm", comment, sizeof comment, kWidth - 2, kHeight, &width, &height);

    PnmImageRecord record;
    if (read_pnm_image("img/in.pgm", record))
    {
        const int channels = (record.flags & IMAGE_RGB) ? 3 : 1;
        if (record.data.size() != std::size_t(record.width) * record.height * channels)
            std::abort(); // the reader promised exactly the pixels of its header
    }

    const auto* begin = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* pixels = nullptr;
    std::string text;
    if (parse_pgm_header(begin, begin + size, &pixels, &width, &height, &text) &&
        (pixels < begin || pixels + std::size_t(width) * height > begin + size))
        std::abort(); // the header parser promised pixels inside the input
    return 0;
}
