// The forwarders' own conversions: record arrays, typed algorithm values and
// the dual-lane lists.

#include "engine/comobject/Forwarding.h"
#include "support/ComArrays.h"

#include <gtest/gtest.h>

using namespace kyv::com;

using kyv::testing::Ints;
using kyv::testing::Texts;

// Stores two descriptions as records and reads them back. The choice text comes back without its
// closing semicolon, and a description without a text yields an empty string.
TEST(Forwarding, ParameterRecordsLoseTheChoiceTextsLastCharacter)
{
    ParameterDescription onOff{"Mode", kyvEnum, true, 12, kyvPolarities, "0 - Off;1 - On;"};
    ParameterDescription plain{"Size", kyvInteger, false, 13, kyvGeneral, std::nullopt};
    // The target already holds a number, to show that storing replaces the whole variant, type
    // included.
    Variant target = Variant::I4(1);
    StoreParameterRecords({onOff, plain}, &target);
    ASSERT_EQ(target.Type(), VT_ARRAY | VT_VARIANT);
    ASSERT_EQ(target.GetArray().Count(), 2u);
    EXPECT_EQ(target.GetArray().LowerBound(), 0);
    SAlgorithmProperty first, second;
    ASSERT_TRUE(FromRecord(target.GetArray().At(0).GetRecord(), first));
    ASSERT_TRUE(FromRecord(target.GetArray().At(1).GetRecord(), second));
    EXPECT_EQ(first.extra.str(), "0 - Off;1 - On");
    EXPECT_EQ(first.readOnly, VARIANT_TRUE);
    EXPECT_EQ(first.category, kyvPolarities);
    EXPECT_EQ(second.extra.str(), "");
    EXPECT_EQ(second.readOnly, VARIANT_FALSE);

    Variant none;
    StoreAlgorithmRecords({}, &none);
    // An empty list still gives an array, one with no elements, so a client can ask for its count
    // without first testing the type.
    EXPECT_EQ(none, Variant(SafeArray(VT_VARIANT, 0)));
}

TEST(Forwarding, TypedAlgorithmValuesBothWays)
{
    SafeArray values(VT_VARIANT, 4);
    values.Set(0, Variant::I2(-5));
    values.Set(1, Variant::I4(7));
    values.Set(2, Variant(Bstr("q")));
    values.Set(3, Variant::Bool(VARIANT_TRUE));
    // Values and indices are paired by position, -5 with 3 up to the boolean with 6. The kind
    // comes from the type each variant holds.
    const auto list = ReadAlgorithmValues(Variant(values), Ints({3, 4, 5, 6}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].kind, kyvInteger);
    EXPECT_EQ(list[0].value, -5);
    EXPECT_EQ(list[0].index, 3);
    EXPECT_EQ(list[1].value, 7);
    EXPECT_EQ(list[2].kind, kyvString);
    EXPECT_EQ(list[2].text, "q");
    EXPECT_EQ(list[3].kind, kyvBoolean);
    // VARIANT_TRUE is -1 in COM but is kept as 1 in the list. Storing the list below turns it back
    // into VARIANT_TRUE.
    EXPECT_EQ(list[3].value, 1);
    EXPECT_EQ(list[3].index, 6);

    // The 16-bit -1 leaves its parameter as it is and is not read; the
    // 32-bit -1 is a value.
    SafeArray minusOnes(VT_VARIANT, 2);
    minusOnes.Set(0, Variant::I2(-1));
    minusOnes.Set(1, Variant::I4(-1));
    const auto typed = ReadAlgorithmValues(Variant(minusOnes), Ints({8, 9}));
    ASSERT_EQ(typed.size(), 1u);
    // The skipped value takes its index 8 with it, so the only entry is the one for 9. Positions
    // in the result need not match those in the input.
    EXPECT_EQ(typed[0].index, 9);
    EXPECT_EQ(typed[0].value, -1);

    // Fewer indices than values: nothing is read past them.
    EXPECT_EQ(ReadAlgorithmValues(Variant(values), Ints({1})).size(), 1u);
    // Integers from the index helper do not count as a list of values. The result is empty even
    // though the lengths agree.
    EXPECT_TRUE(ReadAlgorithmValues(Ints({1}), Ints({1})).empty());

    Variant outValues, outIndices;
    StoreAlgorithmValues(list, &outValues, &outIndices);
    EXPECT_EQ(outIndices, Ints({3, 4, 5, 6}));
    // The value came in as a 16-bit integer and goes out as a 32-bit one. The round trip keeps the
    // number but not the width.
    EXPECT_EQ(outValues.GetArray().At(0), Variant::I4(-5));
    EXPECT_EQ(outValues.GetArray().At(2), Variant(Bstr("q")));
    EXPECT_EQ(outValues.GetArray().At(3), Variant::Bool(VARIANT_TRUE));
}

TEST(Forwarding, DualFileListsJoinOnlyWhenAllFourMatch)
{
    // The four lists are joined by position: the second record takes b.plx, d.plx, 16 and 2.
    const auto records = JoinDualFileLists(Texts({"a.plx", "b.plx"}), Texts({"c.plx", "d.plx"}),
                                           Ints({1, 16}), Ints({0, 2}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].firstFile, "b.plx");
    EXPECT_EQ(records[1].secondFile, "d.plx");
    EXPECT_EQ(records[1].triggerMode, 16);
    EXPECT_EQ(records[1].blockSkipCount, 2);
    // One list is shorter, and the whole join is dropped, not cut to the shortest as the algorithm
    // values are. Four empty lists give the same empty result, so a caller cannot tell the two
    // cases apart by it.
    EXPECT_TRUE(
        JoinDualFileLists(Texts({"a", "b"}), Texts({"c"}), Ints({1, 2}), Ints({0, 0})).empty());
    EXPECT_TRUE(JoinDualFileLists(Texts({}), Texts({}), Ints({}), Ints({})).empty());

    Variant target;
    StoreDualFileRecords(records, &target);
    SCOMDualFileParams second;
    ASSERT_TRUE(FromRecord(target.GetArray().At(1).GetRecord(), second));
    // None of the four lists carries a mode, yet the stored record must say dual lane.
    EXPECT_EQ(second.mode, kyvDualLane);
    EXPECT_EQ(second.BlockSkipCount, 2);
}
