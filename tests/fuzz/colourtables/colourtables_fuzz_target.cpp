// Feeds one input, cut into lines as the file reader cuts them, to the
// reader of a colour table file (.cls, .clr), then writes what it read and
// reads that again. It may not crash or hang, may fill no cell beyond the
// table's 4096, and must read its own text back to the same cells and hue
// flag.

#include "fuzz/common/FuzzFailure.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspection/legacy/colour/Colour3dLuts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();)
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, std::min<std::size_t>(end - start, 200)));
        start = end + 1;
    }
    constexpr int kSentinel = -77;
    std::vector<int> table(4100, kSentinel);
    int hue = 0;
    const int cells = read_colour_3d_lut_lines(lines, table, hue);
    if (cells < 0 || cells > kColour3dCells)
        FuzzFail("more cells than the table holds");
    for (std::size_t i = kColour3dCells; i < table.size(); ++i)
        if (table[i] != kSentinel)
            FuzzFail("a cell beyond the table written");
    for (int i = cells; i < kColour3dCells; ++i)
        if (table[static_cast<std::size_t>(i)] != kSentinel)
            FuzzFail("a cell written that was not counted");
    for (int i = cells; i < kColour3dCells; ++i)
        table[static_cast<std::size_t>(i)] = 0;

    const std::string written = colour_3d_lut_text(table, "colour/fuzz.txt", hue);
    std::vector<std::string> again;
    for (std::size_t start = 0; start < written.size();)
    {
        const std::size_t end = written.find('\n', start);
        again.push_back(written.substr(start, end - start));
        start = end + 1;
    }
    std::vector<int> back(4100, 0);
    int hueBack = 0;
    if (read_colour_3d_lut_lines(again, back, hueBack) != kColour3dCells || hueBack != hue)
        FuzzFail("the written table read back as another number of cells or hue flag");
    for (int i = 0; i < kColour3dCells; ++i)
        if (back[static_cast<std::size_t>(i)] != table[static_cast<std::size_t>(i)])
            FuzzFail("the written table read back different");
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "Green ", "Blue  ", "Hue ", "H",  "G",          "!",           "\n",          " ", "\r",
        "  0",    "255",    "-1",   "+7", "2147483647", "-2147483648", "99999999999", "x"};
    return pieces;
}
