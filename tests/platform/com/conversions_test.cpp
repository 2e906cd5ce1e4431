// The interface conversions: lists in array variables, and texts that pass
// out and back unchanged.

#include "platform/com/Conversions.h"
#include "platform/com/Text.h"
#include "support/ComArrays.h"

#include <gtest/gtest.h>

using namespace kyv::com;

using kyv::testing::Ints;
using kyv::testing::Texts;

TEST(Conversions, StoringAListFollowsTheVariablesArray)
{
    Variant empty;
    ASSERT_TRUE(VariantFromIntVector({1, 2}, &empty));
    EXPECT_EQ(empty, Ints({1, 2}));

    Variant shorter = Ints({9}, 1);
    ASSERT_TRUE(VariantFromIntVector({1, 2, 3}, &shorter));
    EXPECT_EQ(shorter, Ints({1, 2, 3})); // grown, lower bound 0

    Variant longer = Ints({9, 9, 9, 9}, 1);
    ASSERT_TRUE(VariantFromIntVector({1, 2}, &longer));
    EXPECT_EQ(longer, Ints({1, 2, 9, 9}, 1)); // length, bounds and the rest kept

    Variant scalar = Variant::I4(5);
    EXPECT_FALSE(VariantFromIntVector({1}, &scalar));
    EXPECT_EQ(scalar, Variant::I4(5));
    Variant texts = Texts({"a"});
    EXPECT_FALSE(VariantFromIntVector({1}, &texts)); // another element type
}

TEST(Conversions, ReadingAListTakesOnlyArraysOfItsType)
{
    std::vector<std::int32_t> ints;
    IntVectorFromVariant(Ints({4, 5}, 7), ints);
    EXPECT_EQ(ints, (std::vector<std::int32_t>{4, 5}));
    IntVectorFromVariant(Variant::I4(3), ints);
    IntVectorFromVariant(Texts({"x"}), ints);
    EXPECT_EQ(ints.size(), 2u);

    std::vector<std::string> texts;
    StringVectorFromVariant(Texts({"Stra\xDF"
                                   "e",
                                   ""}),
                            texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"Stra\xC3\x9F"
                                               "e",
                                               ""}));
    Variant out;
    ASSERT_TRUE(VariantFromStringVector({"caf\xE9"}, &out));
    EXPECT_EQ(out, Texts({"caf\xC3\xA9"}));
}

TEST(Conversions, EngineTextPassesOutAndBackUnchanged)
{
    // Engine text is UTF-8: what a reader took in (a Latin-1 file's bytes
    // included, once made UTF-8 there) is what comes back.
    const std::string texts[] = {"C7",
                                 "~~1500~~x?",
                                 "#a#b",
                                 "R\xC3\x98"
                                 "1",
                                 ToUtf8Text("R\xD8"
                                            "1"),
                                 ""};
    for (const std::string& text : texts)
    {
        Bstr out;
        BstrFromString(text, &out);
        std::string back = "old";
        StringFromBstr(out, back);
        EXPECT_EQ(back, text);
    }
    // A Latin-1 byte that no reader converted still goes out readable.
    Bstr out;
    BstrFromString("R\xD8", &out);
    EXPECT_EQ(out.str(), "R\xC3\x98");
}

TEST(Text, AFixedFieldNeverCutsASequence)
{
    struct Case
    {
        std::string text;
        std::size_t limit;
        std::size_t length;
    };
    const Case cases[] = {
        {"abc", 5, 3},
        {"abc", 2, 2},
        {"a\xC3\x98"
         "b",
         2, 1}, // would cut the two-byte sequence
        {"a\xC3\x98"
         "b",
         3, 3},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, 3}, // two three-byte sequences
        {"\xF0\x9F\x98\x80x", 3, 0},
        {"a\xD8\xD8\xD8", 2, 2}, // not UTF-8: cut where asked
        {"a\x98\x98\x98\x98", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8PrefixLength(c.text, c.limit), c.length) << c.text << " " << c.limit;
}
