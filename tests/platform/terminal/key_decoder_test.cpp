// The bytes an xterm sends for each key, decoded.

#include "platform/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using kyv::terminal::DecodeKey;

// Every key of the bytes, with the input complete.
std::vector<int> KeysOf(std::string bytes)
{
    std::vector<int> keys;
    // The view looks into the by-value parameter, which outlives the loop.
    std::string_view rest = bytes;
    while (!rest.empty())
    {
        // Passing false says no more bytes will come, so a lone Escape is decoded instead of being
        // waited on.
        const auto decoded = DecodeKey(rest, false);
        if (!decoded)
            break;
        // A result without a key is a sequence to skip. For "\033[2~x" the first pass uses four
        // bytes and adds nothing, and the second adds 'x'.
        if (decoded->key)
            keys.push_back(*decoded->key);
        rest.remove_prefix(decoded->used);
    }
    return keys;
}

TEST(KeyDecoder, XtermKeysBecomeTheOlderConsoleCodes)
{
    // Several spellings lead to one code: "\033OP", "\033[11~" and the modified "\033[1;2P" all
    // give 1001. The modifier after the semicolon is dropped.
    const struct
    {
        const char* bytes;
        int key;
    } cases[] = {
        {"\033OP", 1001},   {"\033OQ", 1002},   {"\033OR", 1003},    {"\033OS", 1004},
        {"\033[11~", 1001}, {"\033[15~", 1005}, {"\033[17~", 1006},  {"\033[18~", 1007},
        {"\033[19~", 1008}, {"\033[20~", 1009}, {"\033[21~", 1010},  {"\033[23~", 1011},
        {"\033[24~", 1012}, {"\033[A", 1013},   {"\033[B", 1014},    {"\033[C", 1015},
        {"\033[D", 1016},   {"\033OA", 1013},   {"\033[1;5D", 1016}, {"\033[1;2P", 1001},
        {"\033", 27},       {"\x7f", 127},      {"\b", 8},           {"\r", 13},
        {"\n", 10},         {"\x01", 1},        {"\x04", 4},         {"a", 'a'},
        {"~", '~'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(KeysOf(c.bytes), std::vector<int>{c.key});
    }
}

TEST(KeyDecoder, UnknownSequencesAndOtherBytesAreSkipped)
{
    EXPECT_EQ(KeysOf("\033[2~x"), std::vector<int>{'x'});    // Insert: no key
    EXPECT_EQ(KeysOf("\033[?1;2cy"), std::vector<int>{'y'}); // a terminal report
    EXPECT_EQ(KeysOf("\xc3\xa9z"), std::vector<int>{'z'});   // outside ASCII
    EXPECT_EQ(KeysOf("\033x"), (std::vector<int>{27, 'x'})); // Escape, then x
    // An overlong sequence is swallowed up to its final "~", so none of its forty digits turns up
    // as a typed key.
    EXPECT_EQ(KeysOf("\033[" + std::string(40, '1') + "~q"), std::vector<int>{'q'});
}

TEST(KeyDecoder, AnUnfinishedSequenceWaitsForMore)
{
    // The same bytes are tried both ways: nothing while more may follow, and at least one byte
    // used once the input is complete. A result that used no bytes would keep a loop such as the
    // one in KeysOf from ending.
    for (const char* partial : {"\033", "\033[", "\033[1", "\033[1;5", "\033O"})
    {
        SCOPED_TRACE(testing::PrintToString(std::string(partial)));
        EXPECT_FALSE(DecodeKey(partial, true).has_value());
        const auto alone = DecodeKey(partial, false);
        ASSERT_TRUE(alone.has_value());
        EXPECT_GE(alone->used, 1u);
    }
    EXPECT_EQ(DecodeKey("\033", false)->key, 27);
}

} // namespace
