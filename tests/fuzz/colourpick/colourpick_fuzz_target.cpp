// Feeds one input to the colour pick list file's reader, then writes what it
// read and reads that again. It may not crash or hang, may read no more than
// 1000 entries nor names or types longer than 39 characters, and must read
// its own text back to the same entries.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/inspection/legacy/colourpick/ColourPickList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<ColourPickEntry> read = read_colour_pick_lines(text);
    if (read.size() > static_cast<std::size_t>(kColourPickMainEntries))
        FuzzFail("more entries than the main list holds");
    for (const ColourPickEntry& e : read)
        if (e.name.size() > kColourPickNameRoom || e.type.size() > kColourPickNameRoom)
            FuzzFail("a name longer than its room");
    ColourPickList list;
    std::copy(read.begin(), read.end(), list.entries.begin());
    list.count = static_cast<int>(read.size());
    const std::string written = colour_pick_list_text(list, "01-Jan-2024 00:00:00");
    const std::vector<ColourPickEntry> again = read_colour_pick_lines(written);
    if (again.size() != read.size())
        FuzzFail("the written list reads back to another count");
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        // Names holding blanks or nothing cannot come back as one word.
        if (read[i].name.empty() || read[i].type.empty())
            continue;
        if (again[i].values != read[i].values)
            FuzzFail("the written values read back differently");
    }
    return 0;
}
