// Feeds one input to the reader of the good/bad list of types. It may not
// crash or hang; it keeps at most 250 types, only 'd', 'l' and 'x' lines,
// nothing after the first 'x', a type for every 'd' line, and no word with
// a blank in it.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <sstream>
#include <string>

#include "engine/inspection/legacy/savedimages/TrainingSets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<GoodBadListLine> lines = read_good_bad_list(in);
    std::size_t types = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const GoodBadListLine& line = lines[i];
        if (line.letter != 'd' && line.letter != 'l' && line.letter != 'x')
            FuzzFail("a line of another letter kept");
        if (line.letter == 'x' && i + 1 != lines.size())
            FuzzFail("a line kept after the end line");
        if (line.letter == 'd' && line.word.empty())
            FuzzFail("a type line without its type");
        if (line.word.find_first_of(" \t\n\v\f\r") != std::string::npos)
            FuzzFail("a word with a blank");
        types += line.letter == 'd' ? 1 : 0;
    }
    if (types > kGoodBadMostTypes)
        FuzzFail("more types than the list keeps");
    return 0;
}
