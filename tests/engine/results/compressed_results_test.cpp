// The compressed results' tables read from their files stop at their stated
// sizes: the hot list's first 1000 lines, the position differences' 3000
// entries.

#include "engine/results/legacy/compressed/CompressedResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using kyv::results::HotComponents;
using kyv::results::ParseDifferences;
using kyv::results::PositionDifference;

TEST(CompressedResultTables, TheHotListReadsItsFirstThousandLines)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 1001; ++i)
        lines.push_back(i % 2 == 0 || i >= 999 ? "n C" + std::to_string(i) : "# note");
    const std::vector<std::string> names = HotComponents(lines);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "C2");
    EXPECT_EQ(names.back(), "C1000") << "line 1000 is read, line 1001 is not";
    EXPECT_EQ(names.size(), 500u + 1u) << "the even lines and line 999";
}

TEST(CompressedResultTables, ThePositionDifferencesHoldAtMost3000Entries)
{
    for (const int count : {2999, 3000, 3001})
    {
        SCOPED_TRACE(count);
        // The leading line gives no entry and uses up none of the limit: with 3000 differences the
        // list has 3001 lines and still yields 3000 entries. At 3001 the last entry is C3000, so
        // entries are kept from the front.
        std::vector<std::string> lines{"x not a difference"};
        for (int i = 1; i <= count; ++i)
            lines.push_back("d skipped C" + std::to_string(i) + " 1 2 3 " + std::to_string(i));
        const std::vector<PositionDifference> entries = ParseDifferences(lines);
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(std::min(count, 3000)));
        EXPECT_EQ(entries.back().name, "C" + std::to_string(entries.size()));
    }
}

} // namespace
