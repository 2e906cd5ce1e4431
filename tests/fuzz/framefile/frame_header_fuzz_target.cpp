// Feeds one input as the image file of the single-file frame store: its
// header parsed as grey and as colour (an accepted header must describe the
// rest of the file exactly), and the store initialised from it and snapped.

#include "engine/acquisition/framestore/FrameFileHeader.h"
#include "engine/acquisition/framestore/SingleFileFS.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    for (const bool colour : {false, true})
    {
        std::string error;
        const auto header = kyv::acquisition::ParseFrameFileHeader(data, size, colour, error);
        if (header &&
            (header->width <= 0 || header->height <= 0 ||
             header->dataOffset + std::size_t(header->width) * header->height * (colour ? 3 : 1) !=
                 size))
            std::abort();
        if (!header && error.empty())
            std::abort(); // refused without a reason
    }
    // The store reads the file only when it is an image of one of its kinds.
    if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6'))
    {
        const bool colour = data[1] == '6';
        kyv::fuzz::WriteInput(colour ? "img/frame.ppm" : "img/frame.pgm", data, size);
        CSingleFileFS store(colour ? "c:\\zqx\\img\\frame.ppm" : "c:\\zqx\\img\\frame.pgm", 64, 48,
                            0, 8);
        if (store.Initialise(1) == 1)
        {
            store.SelectAcquireBuffer(0);
            store.Snap();
        }
        store.Release();
    }
    return 0;
}
