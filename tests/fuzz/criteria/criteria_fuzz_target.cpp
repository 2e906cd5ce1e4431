// Feeds one input as an acceptance criteria file (".crit"): its entries
// read from bounded lines and checked against a few locations. No entry may
// keep a pattern longer than the room, and a check may only answer bits of
// the flags it was given.

#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/verdict/Criteria.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<kyv::results::CriteriaEntry> entries =
        kyv::results::ParseCriteria(kyv::results::SplitLines(input, 100, 1000));
    for (const kyv::results::CriteriaEntry& entry : entries)
        if (entry.pattern.size() > kyv::results::kCriteriaPatternRoom)
            std::abort();
    const struct
    {
        const char* designator;
        const char* type;
        const char* part;
        int flags;
    } locations[] = {
        {"1:R1", "r0603", "PN-7", 0x11}, {"", "", "", 0x7fffffff}, {"C*", "c*", "*", 1}};
    for (const auto& l : locations)
    {
        const int counted =
            kyv::results::CheckCriteria(entries, l.designator, l.type, l.part, l.flags);
        if ((counted & ~l.flags) != 0)
            std::abort();
    }
    return 0;
}

const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {
        "t ", "p ", "d ", "r*",        "H11",        "h",           "*",    "\n", "\t",
        " ",  "0",  "-1", "Hffffffff", "2147483647", "99999999999", "1:R1", "!"};
    return pieces;
}
