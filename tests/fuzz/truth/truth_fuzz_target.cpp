// Feeds one input to the truth file reader. It may not crash or hang, a
// refused input must say why, and what it takes must be written back as the
// same records.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/boardsynth/lib/BoardSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kyv::boardsynth;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<ComponentTruth> components;
    const auto records = ParseTruth(text, error, &components);
    if (!records)
    {
        if (error.empty())
        {
            std::fprintf(stderr, "the reader refused a truth file without saying why\n");
            std::abort();
        }
        return 0;
    }
    // What was read, written and read again, is the same.
    SynthBoard board;
    board.truth = *records;
    board.componentTruth = components;
    std::vector<ComponentTruth> componentsAgain;
    const auto again = ParseTruth(TruthText(board), error, &componentsAgain);
    if (!again || again->size() != records->size() || componentsAgain.size() != components.size())
        std::abort();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (componentsAgain[i].name != components[i].name ||
            componentsAgain[i].type != components[i].type ||
            componentsAgain[i].kind != components[i].kind ||
            componentsAgain[i].bits != components[i].bits)
            std::abort();
    for (std::size_t i = 0; i < records->size(); ++i)
        if ((*again)[i].location != (*records)[i].location ||
            (*again)[i].bit != (*records)[i].bit ||
            (*again)[i].volumePct10 != (*records)[i].volumePct10)
            std::abort();
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "location,kind,bit,height_um,area_pct10,volume_pct10,offset_x_um,offset_y_um\n",
        ",",
        "\n",
        "\r\n",
        "clean",
        "missing",
        "bridge",
        "offset_x",
        "0x",
        "0x200",
        "1:r1",
        "-",
        "100000000",
        "99999999999",
        "0",
        "ff"};
    return pieces;
}
