#pragma once
// The PLC link's frame text as the simulated PLCs write and check it: the
// exclusive-or of every character from the "@" through the data as two
// upper-case hexadecimal digits. Written here from the link's rules, apart
// from the engine's own code, so that the two check each other.

#include <cstdio>
#include <string>
#include <string_view>

namespace kyv::sim
{

inline std::string PlcCheck(std::string_view text)
{
    unsigned check = 0;
    for (unsigned char c : text)
        check ^= c;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", check & 0xFFu);
    return digits;
}

} // namespace kyv::sim
