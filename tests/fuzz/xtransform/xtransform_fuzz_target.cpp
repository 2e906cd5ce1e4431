// Feeds one input as the rectification's X transform file (four columns, so
// that a whole table is 1024 numbers), then converts a small scan with the
// table it gave. The reading may take the file or fall back to the computed
// table, but every column it gives must be a number within the scan, and the
// conversion must stay inside its images.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/acquisition/rectify/ScanRectifier.h"
#include "fuzz/driver/FuzzWorkspace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int kColumns = 4;
    kyv::fuzz::WriteInput("data/XTransformArray.txt", data, size);
    RectifierSettings settings;
    settings.greyToHeight = 0.5;
    settings.micronsPerPixelX = 7;
    settings.columnCount = kColumns;
    settings.transformX = true;
    settings.xTransformFile = (kyv::fuzz::Installation() / "data" / "XTransformArray.txt").string();
    ScanRectifier rectifier;
    if (!rectifier.Update(settings))
        std::abort();
    for (int column = 0; column < kColumns; ++column)
        for (int grey = 0; grey < 256; ++grey)
        {
            const double x = rectifier.XTransformAt(column, grey);
            if (!std::isfinite(x) || x < -1 || x > kColumns)
                std::abort();
        }
    // The input's own bytes as greys of a small scan.
    constexpr int kLines = 40;
    std::vector<unsigned char> raw(kColumns * kLines, 60);
    for (std::size_t i = 0; i < raw.size() && i < size; ++i)
        raw[i] = data[i];
    std::vector<unsigned char> out(kColumns * (kLines + 10), 0);
    ScanImage in{raw.data(), kColumns, kLines};
    ScanImage sink{out.data(), kColumns, kLines + 10};
    rectifier.ConvertBlock(in, sink, 0, 1000, kLines, size % 2 == 1);
    return 0;
}
