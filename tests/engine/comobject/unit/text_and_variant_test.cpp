// Text conversion and the variant types.

#include "platform/com/Bstr.h"
#include "platform/com/Text.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kyv::com;

TEST(Text, Utf8ValidityTable)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},      // euro sign
        {"\xF0\x9F\x98\x80", true},  // four bytes
        {"caf\xE9", false},          // Latin-1 e acute
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past the last code point
        {"\x80", false},             // lone continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << "text: " << c.text;
}

TEST(Text, BstrTakesUtf8AsItStandsAndLatin1Converted)
{
    EXPECT_EQ(Bstr("caf\xC3\xA9").str(), "caf\xC3\xA9");
    EXPECT_EQ(Bstr("caf\xE9").str(), "caf\xC3\xA9");
    EXPECT_EQ(Bstr("\xB0\xFF").str(), "\xC2\xB0\xC3\xBF");
    EXPECT_EQ(Bstr("caf\xC3\xA9 \xB0").str(), "caf\xC3\xA9 \xC2\xB0"); // mixed
    EXPECT_EQ(Bstr(std::string("ab\0cd", 5)).str(), "ab");             // ends at the first zero
    EXPECT_TRUE(Bstr(static_cast<const char*>(nullptr)).empty());
}

TEST(Variant, TypesAndValues)
{
    EXPECT_EQ(Variant().Type(), VT_EMPTY);
    EXPECT_EQ(Variant::I2(-5).GetI2(), -5);
    EXPECT_EQ(Variant::Bool(1).GetBool(), 1); // a VARIANT_BOOL passes as it stands
    EXPECT_TRUE(Variant::Missing().IsMissing());
    EXPECT_FALSE(Variant::Error(E_FAIL).IsMissing());
    EXPECT_EQ(Variant(SafeArray(VT_BSTR, 2)).Type(), VT_ARRAY | VT_BSTR);
    EXPECT_EQ(Variant::ZeroOf(static_cast<VarType>(VT_ARRAY | VT_I4)).Type(), VT_ARRAY | VT_I4);
}

TEST(Variant, TypedArraysRefuseOtherTypesAndRedimKeepsValues)
{
    SafeArray array(VT_I4, 2, 1);
    EXPECT_EQ(array.LowerBound(), 1);
    EXPECT_EQ(array.UpperBound(), 2);
    EXPECT_TRUE(array.Set(0, Variant::I4(7)));
    EXPECT_FALSE(array.Set(1, Variant("text")));
    EXPECT_FALSE(array.Set(2, Variant::I4(1))); // past the end
    array.Redim(3, 0);
    EXPECT_EQ(array.At(0), Variant::I4(7));
    EXPECT_EQ(array.At(2), Variant::I4(0));
    EXPECT_EQ(array.LowerBound(), 0);

    SafeArray variants(VT_VARIANT, 2);
    EXPECT_TRUE(variants.Set(0, Variant("a")));
    EXPECT_TRUE(variants.Set(1, Variant(Record{"r", {Variant::I4(1)}})));
    EXPECT_EQ(variants.At(1).GetRecord().typeName, "r");
}

TEST(Variant, BlockArraysEqualTheSameElementsSetOneByOne)
{
    // Arrays made from a block of values and arrays filled element by
    // element are the same array; the block reads back as it went in.
    SafeArray filled(VT_BOOL, 3, 2);
    filled.Set(0, Variant::Bool(VARIANT_TRUE));
    filled.Set(2, Variant::Bool(VARIANT_TRUE));
    const SafeArray block = SafeArray::OfBool({VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE}, 2);
    EXPECT_EQ(block, filled);
    EXPECT_EQ(block.At(1), Variant::Bool(VARIANT_FALSE));
    EXPECT_NE(SafeArray::OfI2({-1, 0, -1}, 2), block); // same bits, another type
    EXPECT_THROW(block.At(3), std::out_of_range);

    const SafeArray doubles = SafeArray::OfR8({0.5, -2.0});
    ASSERT_EQ(doubles.Values<double>().size(), 2u);
    EXPECT_EQ(doubles.Values<double>()[1], -2.0);
    EXPECT_TRUE(doubles.Values<std::int32_t>().empty());
    EXPECT_TRUE(doubles.Variants().empty());
    EXPECT_EQ(SafeArray(VT_BSTR, 2).Variants()[1], Variant(Bstr()));
}
