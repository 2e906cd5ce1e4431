// The parameters of a type read from the engine: the three answers joined
// entry by entry, answers that do not fit refused whole with a message, and
// the write-back that tells "unchanged" (16-bit -1) from a typed -1 (32-bit).

#include "GuiTest.h"

#include "gui/deviceeditor/client/DeviceEditorClient.h"

#include "Veskor/VeskorTypes.h"

using namespace gui;
using guitest::GuiTest;

namespace
{

// The elements are themselves variants, so one list can mix numbers, texts and booleans, as the
// value answers here need.
kyv::com::Variant VariantList(const std::vector<kyv::com::Variant>& values)
{
    kyv::com::SafeArray array(kyv::com::VT_VARIANT, values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        array.Set(i, values[i]);
    return kyv::com::Variant(array);
}

kyv::com::Variant Description(const char* name, PropertyType type, const char* extra = "")
{
    SAlgorithmProperty record{};
    record.name = kyv::com::Bstr(name);
    record.type = type;
    record.readOnly = VARIANT_FALSE;
    record.category = kyvThresholds;
    record.extra = kyv::com::Bstr(extra);
    return kyv::com::Variant(ToRecord(record));
}

// Keeps three descriptions fixed, a number, an enum and a yes/no, while each test supplies the
// values and indices to join with them. A fitting answer therefore holds a number, a number and a
// boolean, in that order.
class EditorParameters : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        engine.Returns("IAlgorithm::GetAlgorithmProperties",
                       {{"properties", VariantList({Description("Upper Height (um)", kyvInteger),
                                                    Description("Blob Mode", kyvEnum,
                                                                "0 - One Blob;1 - All Blobs"),
                                                    Description("Enabled", kyvBoolean)})}});
    }
    // The lists are passed on as given, with no check that their lengths agree, because some tests
    // need them to differ.
    void Values(std::vector<kyv::com::Variant> values, std::vector<std::int32_t> indices)
    {
        engine.Returns("IAlgorithm::GetAlgorithmValues",
                       {{"values", VariantList(values)},
                        {"indices", kyv::com::Variant(kyv::com::SafeArray::OfI4(indices))}});
    }

    DeviceEditorClient client;
};

// The indices 17, 3 and 40 are neither positions nor sorted, so a parameter's index can only have
// come from the engine's answer. The enum's choice text must also survive the join.
TEST_F(EditorParameters, TheThreeAnswersJoinEntryByEntry)
{
    Values(
        {kyv::com::Variant::I4(200), kyv::com::Variant::I4(1), kyv::com::Variant::FromBool(true)},
        {17, 3, 40});
    const AlgorithmTable table = client.Parameters("Paste", "pa_0400x0200f100");
    ASSERT_TRUE(table.error.isEmpty()) << table.error.toStdString();
    ASSERT_EQ(table.parameters.size(), 3u);
    EXPECT_EQ(table.parameters[0].name, "Upper Height (um)");
    EXPECT_EQ(table.parameters[0].value, QVariant(200));
    EXPECT_EQ(table.parameters[0].index, 17);
    EXPECT_EQ(table.parameters[1].extra, "0 - One Blob;1 - All Blobs");
    EXPECT_EQ(table.parameters[2].value, QVariant(true));
}

// One bad entry refuses the whole table: the parameters stay empty and the error names the reason.
// Text "200" is not converted for a number parameter, and I4(1) is not taken as yes.
TEST_F(EditorParameters, AnswersThatDoNotFitGiveAMessageAndNoParameters)
{
    const auto I4 = [](int value) { return kyv::com::Variant::I4(value); };
    struct Case
    {
        const char* what;
        std::vector<kyv::com::Variant> values;
        std::vector<std::int32_t> indices;
        const char* message;
    };
    // The first two cases break the lengths, and the message gives all three counts. The last two
    // have matching lengths but one value of the wrong kind; the message counts parameters from 1,
    // so the first description is "parameter 1".
    const Case cases[] = {
        {"a value short", {I4(1), I4(1)}, {1, 2}, "3 descriptions, 2 values and 2 indices"},
        {"an index short",
         {I4(1), I4(1), kyv::com::Variant::FromBool(true)},
         {1, 2},
         "3 descriptions, 3 values and 2 indices"},
        {"text for a number",
         {kyv::com::Variant("200"), I4(1), kyv::com::Variant::FromBool(true)},
         {1, 2, 3},
         "parameter 1 (\"Upper Height (um)\") is not a whole number"},
        {"number for yes/no", {I4(1), I4(1), I4(1)}, {1, 2, 3}, "is not yes or no"},
    };
    for (const Case& c : cases)
    {
        // Replaces the previous case's answer, while the same client and descriptions serve each
        // case.
        Values(c.values, c.indices);
        const AlgorithmTable table = client.Parameters("Paste", "pa_0400x0200f100");
        EXPECT_TRUE(table.parameters.empty()) << c.what;
        EXPECT_TRUE(table.error.contains(QLatin1String(c.message))) << table.error.toStdString();
    }
    // Choices without " - " and a description that does not read.
    EXPECT_TRUE(
        JoinAlgorithmTable({{"Blob Mode", kyvEnum, false, 0, "0 One;1 All"}}, {QVariant(0)}, {3})
            .error.contains(QLatin1String("choices without")));
    // A default-made description has matching counts, one of each, so the refusal comes from the
    // description itself and not from the lengths.
    EXPECT_TRUE(JoinAlgorithmTable({{}}, {QVariant(0)}, {3})
                    .error.contains(QLatin1String("does not read")));
}

// Both entries carry the number -1, so only the variant's kind separates them: std::nullopt must
// go out as VT_I2 and a typed QVariant(-1) as VT_I4. Sending the typed one as 16 bits would make
// it read as unchanged.
TEST_F(EditorParameters, UnchangedIsA16BitMinusOneAndATypedMinusOneIs32Bit)
{
    client.SetAlgorithmValues("pa_0400x0200f100", {std::nullopt, QVariant(-1), QVariant(150)},
                              {17, 31, 18});
    const auto calls = engine.CallsOf("IAlgorithm::SetAlgorithmValues");
    ASSERT_EQ(calls.size(), 1u);
    const kyv::com::SafeArray& sent = calls[0].Input("values")->GetArray();
    ASSERT_EQ(sent.Count(), 3u);
    EXPECT_EQ(sent.At(0).Type(), kyv::com::VT_I2);
    EXPECT_EQ(sent.At(0).GetI2(), -1);
    EXPECT_EQ(sent.At(1).Type(), kyv::com::VT_I4);
    EXPECT_EQ(sent.At(1).GetI4(), -1);
    EXPECT_EQ(sent.At(2).GetI4(), 150);
    // An unchanged entry keeps its place in both lists, so position 1 still pairs the typed -1
    // with index 31.
    EXPECT_EQ(calls[0].Input("indices")->GetArray().At(1).GetI4(), 31);
}

} // namespace
