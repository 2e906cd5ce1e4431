// Feeds one input as a pad table (cad/<board>.tpp). The reader may not
// crash or hang; the table holds at most 1000 types and 10000 pads, every
// name and class code is terminated inside its field, and every type's pad
// range lies inside the pads read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/components/pads/PadTable.h"

namespace
{

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

template <std::size_t N> void CheckField(const std::array<char, N>& field)
{
    if (strnlen(field.data(), N) >= N)
        Fail("a name is not terminated inside its field");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    PadTable table;
    const int pads = parse_pad_table(in, table, "cad/fuzz.tpp");
    if (pads != static_cast<int>(table.pads.size()) || pads > kMaxPads)
        Fail("the pad count is not the pads held");
    if (table.types.size() > static_cast<std::size_t>(kMaxPadTypes))
        Fail("more types than the table holds");
    for (const PadType& t : table.types)
    {
        CheckField(t.name);
        if (t.firstPad < 0 || t.padCount < 0 || t.firstPad + t.padCount > pads)
            Fail("a type's pads lie outside the pads read");
    }
    for (const Pad& p : table.pads)
    {
        CheckField(p.name);
        CheckField(p.classCode);
    }
    return 0;
}
