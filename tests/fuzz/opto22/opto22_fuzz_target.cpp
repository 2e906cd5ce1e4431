// Feeds one input as each of the OPTO22 module's files: the bit map
// "data/opto_new.cfg" and the flexible events "data/flex_events.txt". Neither
// may crash, hang or keep more than its table holds, and the mapping of
// every output word stays within 16 bits.

#include "engine/machineio/opto22/Opto22Files.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void BitMap(const std::string& input)
{
    WriteFuzzFile("data/opto_new.cfg", input);
    IoMap map;
    if (read_io_map("data/opto_new.cfg", map, false) != kOptoBits)
        std::abort();
    for (const IoEntry& entry : map)
        if (entry.name.size() > kOptoNameLimit ||
            (!entry.name.empty() && entry.kind != 'i' && entry.kind != 'o'))
            std::abort();
}

void FlexibleEvents(const std::string& input)
{
    WriteFuzzFile("data/flex_events.txt", input);
    FlexEvents events;
    const int outputs = read_flex_file("data/flex_events.txt", events, false);
    if (outputs < 0 || outputs > kFlexOutputLimit || events.maxOperators > kFlexInputs)
        std::abort();
    for (const FlexOutput& output : events.outputs)
        if (output.name.size() > kFlexNameLimit ||
            output.operators.size() > static_cast<std::size_t>(kFlexInputs) + 1)
            std::abort();
    for (int word = 0; word < 0x10000; word += 0x111)
        if (map_output_word(events, word) & ~0xffff)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    const std::string input(reinterpret_cast<const char*>(data), size);
    BitMap(input);
    FlexibleEvents(input);
    return 0;
}
