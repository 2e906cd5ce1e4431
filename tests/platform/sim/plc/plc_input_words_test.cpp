// The PLC's input words as text: four decimal words, 0 to 65535 each.

#include "platform/sim/plc/PlcInputWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Feeds the parser texts at the edges of what it takes: zero and 65535 pass, while missing, extra,
// empty, spaced, negative, hexadecimal and too large words yield no value.
TEST(PlcInputWords, ExactlyFourBoundedDecimalWords)
{
    using kyv::sim::ParsePlcInputWords;
    EXPECT_EQ(ParsePlcInputWords("24592,0,0,1029"), (std::array<int, 4>{24592, 0, 0, 1029}));
    EXPECT_EQ(ParsePlcInputWords("0,0,0,65535"), (std::array<int, 4>{0, 0, 0, 65535}));
    for (const std::string bad : {"", "1,2,3", "1,2,3,4,5", "1,2,3,65536", "1,2,3,-1", "1,,3,4",
                                  "1,2,3,4,", "1, 2,3,4", "1,2,3,0x10", "99999999999,0,0,0"})
        EXPECT_FALSE(ParsePlcInputWords(bad)) << bad;
}
