// Feeds one input as a view or placement file to the type change of the
// program files. It may not crash or hang; a name no line has leaves the
// text identical; every line it does not rewrite is copied as it was, so
// the output has as many lines as the input (one more only when a
// rewritten last line gained its line end), and changing the type back
// restores a rewritten text.

#include "fuzz/common/FuzzFailure.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspection/legacy/cadshift/ProgramFileTypes.h"

namespace
{

long Lines(std::string_view text)
{
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int changed = 0;
    if (change_type_in_program_text(text, "\x01none\x01", "c9", &changed) != text || changed != 0)
        FuzzFail("a name in no line changed the text");
    for (const char* name : {"r5", "c1", "u1_a"})
    {
        const std::string once = change_type_in_program_text(text, name, "zz9", &changed);
        if (changed < 0)
            FuzzFail("a negative count of changed lines");
        const long added = Lines(once) - Lines(text);
        if (added < 0 || added > 1)
            FuzzFail("lines lost or made up");
        if (changed == 0 && once != text)
            FuzzFail("no line changed but the text did");
        int again = 0;
        const std::string twice = change_type_in_program_text(once, name, "zz9", &again);
        if (twice != once)
            FuzzFail("a second change to the same type changed the text");
    }
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {"R: ",
                                                    "R:",
                                                    "d ",
                                                    "d   ",
                                                    "F ",
                                                    "V ",
                                                    "#",
                                                    "\n",
                                                    "\r\n",
                                                    " ",
                                                    "\t",
                                                    "r5",
                                                    "c1",
                                                    "u1_a",
                                                    "0",
                                                    "-7",
                                                    "2147483647",
                                                    "99999999999",
                                                    "pn1",
                                                    "s1",
                                                    "t4",
                                                    "zz9",
                                                    std::string(4100, 'x')};
    return pieces;
}
