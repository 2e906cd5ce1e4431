/*
 * Feeds a ReplyReader one character at a time and checks where a reply ends, which payload it
 * keeps and that a reply without a star is cut off.
 */
#include "engine/lighting/device/ReplyReader.h"

#include <gtest/gtest.h>

namespace
{

using kyv::lighting::ReplyReader;

struct ReplyCase
{
    std::string input;
    bool ends;
    std::string payload;
};

} // namespace

TEST(ReplyReader, PayloadBetweenAtRVAndTheStar)
{
    const ReplyCase cases[] = {
        {"@RV1.2R4*", true, "1.2R4"}, {"noise@RV12*", true, "12"},
        {"R@xRV5*", true, "5"},       // R and V before "@" count for nothing
        {"@RVa@RVb*", true, "a@RVb"}, // once capturing, everything to the star
        {"@RV*", true, ""},           {"*", true, ""},
        {"@RV12", false, "12"},
    };
    for (const ReplyCase& c : cases)
    {
        ReplyReader reader;
        bool ended = false;
        // Stops at the first true, so nothing after the end is fed; for "@RV12" the input runs out
        // first and ended stays false.
        for (char ch : c.input)
            if ((ended = reader.Feed(ch)))
                break;
        EXPECT_EQ(ended, c.ends) << c.input;
        EXPECT_EQ(reader.Payload(), c.payload) << c.input;
    }
}

TEST(ReplyReader, EndlessRepliesAreCutOff)
{
    ReplyReader reader;
    std::size_t fed = 0;
    bool ended = reader.Feed('@') || reader.Feed('R') || reader.Feed('V');
    // The bound makes a reader that never ends fail the checks below instead of looping for ever.
    while (!ended && fed < 10 * ReplyReader::kLongestReply)
    {
        ended = reader.Feed('x');
        ++fed;
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(reader.TooLong());
    EXPECT_EQ(reader.Payload().size(), ReplyReader::kLongestPayload);
}
