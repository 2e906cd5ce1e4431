// Feeds one input to the colour table file reader, then writes what it read
// and reads that again. It may not crash or hang, must keep every slot's
// tables at its cells and at most 256 slots, and must read its own text
// back to the same tables.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspection/legacy/colour/PaclText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PaclReadResult read = read_pacl_text(text);
    if (read.slots.size() > static_cast<std::size_t>(kMaxColourLuts))
        FuzzFail("more slots than the table holds");
    for (const ColourLut& lut : read.slots)
    {
        if (lut.cells != lut.hueLevels * lut.satLevels * lut.lightLevels ||
            lut.presence.size() != static_cast<std::size_t>(lut.cells) ||
            lut.absence.size() != static_cast<std::size_t>(lut.cells))
            FuzzFail("a slot's tables differ from its cells");
        if (lut.name.empty() || lut.name.size() > kColourLutNameChars)
            FuzzFail("a slot name empty or beyond 39 characters");
    }
    if (read.trainingMode < -1 || read.trainingMode > 3)
        FuzzFail("a training mode beyond 0-3");
    // Names with a line end, a nul or blanks at their end cannot come back
    // the same.
    for (const ColourLut& lut : read.slots)
        if (lut.name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos ||
            lut.name.back() == ' ' || lut.name.back() == '\t')
            return 0;
    const PaclReadResult again = read_pacl_text(pacl_text(read.slots, 0, size % 2));
    if (again.slots.size() != read.slots.size())
        FuzzFail("the written tables read back as another number of slots");
    for (std::size_t i = 0; i < read.slots.size(); ++i)
        if (again.slots[i].presence != read.slots[i].presence ||
            again.slots[i].absence != read.slots[i].absence)
            FuzzFail("the written tables read back different");
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "Lut ", "Size ",      "Pr ",         "Ab ",         "Mode ", "Blue ", "!",
        "\n",   " ",          "\r",          "16",          "32",    "99999", "-1",
        "0",    "2147483647", "-2147483648", "99999999999", "r0805", "x"};
    return pieces;
}
