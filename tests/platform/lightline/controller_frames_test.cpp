/*
 * Checks a bounded record of controller frames that readers follow with a count of their own. A
 * read returns the frames recorded after that count and moves the count on, so a second read finds
 * nothing. Frames beyond the kept number push out the oldest.
 */
#include "platform/lightline/ControllerFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using kyv::lightline::ControllerFramesAfter;
using kyv::lightline::kKeptControllerFrames;
using kyv::lightline::RecordControllerFrame;

TEST(ControllerFrames, AReaderGetsTheNewFramesInOrderAndAFarBehindOneTheNewestKept)
{
    std::uint64_t seen = 0;
    ControllerFramesAfter(seen); // whatever came before
    RecordControllerFrame("@1SC400*");
    RecordControllerFrame("01FF*");
    EXPECT_EQ(ControllerFramesAfter(seen), (std::vector<std::string>{"@1SC400*", "01FF*"}));
    EXPECT_TRUE(ControllerFramesAfter(seen).empty());

    std::uint64_t behind = seen;
    for (std::size_t i = 0; i < kKeptControllerFrames + 10; ++i)
        RecordControllerFrame("@1SC" + std::to_string(i) + "*");
    const std::vector<std::string> kept = ControllerFramesAfter(behind);
    ASSERT_EQ(kept.size(), kKeptControllerFrames);
    // The burst numbers its frames from 0 to kKeptControllerFrames + 9, ten more than are kept, so
    // 0 to 9 are lost and 10 is the oldest left.
    EXPECT_EQ(kept.front(), "@1SC10*");
    EXPECT_EQ(kept.back(), "@1SC" + std::to_string(kKeptControllerFrames + 9) + "*");
    EXPECT_TRUE(ControllerFramesAfter(behind).empty());
    // A count beyond the record reads nothing and is brought back to it.
    std::uint64_t ahead = behind + 5;
    EXPECT_TRUE(ControllerFramesAfter(ahead).empty());
    EXPECT_EQ(ahead, behind);
}

} // namespace
