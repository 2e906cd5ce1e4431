// Feeds one input as an odd-part file. The reader may not crash or hang,
// must keep its tables within their sizes and their fields within their
// lengths, and what it read must read back the same once written.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/board/legacy/cad/OddParts.h"

namespace
{

// Prints the reason before aborting, so that the broken rule can be told from the output of the
// crashed run.
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Checks the shared table after each of the two parses. The counts come first, because the loops
// below use them as bounds for indexing.
void CheckTable()
{
    const kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    if (table.typeCount < 0 || table.typeCount > kyv::cad::kMaxOddTypes || table.rulerCount < 0 ||
        table.rulerCount > kyv::cad::kMaxOddRulers)
        Fail("odd-part table beyond its size");
    for (int t = 0; t < table.typeCount; ++t)
    {
        const kyv::cad::OddPartType& type = table.types[static_cast<size_t>(t)];
        if (type.name.size() > 19 || type.comment.size() > 37 ||
            type.comment.find(' ') != std::string::npos)
            Fail("odd-part type field beyond its length");
        // The rulers of a type run from firstRuler up to but not including rulerEnd, so equal
        // values mean none. With 5 rulers in the table, 3 to 5 passes and 3 to 6 fails.
        if (type.firstRuler < 0 || type.firstRuler > type.rulerEnd ||
            type.rulerEnd > table.rulerCount)
            Fail("odd-part type's rulers outside the ruler table");
    }
    for (int r = 0; r < table.rulerCount; ++r)
    {
        if (table.rulers[static_cast<size_t>(r)].name.size() > 19)
            Fail("ruler name beyond its length");
    }
}

} // namespace

// Parses the input, writes the table as text, then parses that text into a freshly reset table.
// The table is shared by all these calls, so the text must be taken before the second reset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::cad::reset_odd_parts();
    // Set after the reset and before the parse, so that the table counts as loaded and holds just
    // what the parse puts there.
    kyv::cad::odd_parts_table().loadNeeded = false;
    kyv::cad::ParseOddParts(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    CheckTable();
    const std::string written = kyv::cad::FormatOddParts(kyv::cad::odd_parts_table());
    kyv::cad::reset_odd_parts();
    kyv::cad::odd_parts_table().loadNeeded = false;
    kyv::cad::ParseOddParts(written, "fuzz again");
    CheckTable();
    // The two written texts are compared, not the input with the first one, so the reader may drop
    // or shorten what it does not accept as long as the result is stable.
    if (kyv::cad::FormatOddParts(kyv::cad::odd_parts_table()) != written)
        Fail("a written odd-part file reads back differently");
    return 0;
}

// Holds the line keywords with their blank, and a 26-letter word that is longer than the 19
// characters a type or ruler name may keep.
const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {"comment ",    "type ",
                                                    "ruler ",      "t",
                                                    "r",           "c",
                                                    " ",           "\n",
                                                    "\r",          "-",
                                                    "0",           "90",
                                                    "2147483647",  "-2147483648",
                                                    "99999999999", "abcdefghijklmnopqrstuvwxyz",
                                                    "\t",          "!"};
    return pieces;
}
