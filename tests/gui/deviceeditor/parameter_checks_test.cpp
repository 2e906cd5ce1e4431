// The checks of typed parameter values, chosen by the parameter's name: the
// blocking checks of an ended edit, the corrective pass, the range check
// and the key filter.

#include "gui/deviceeditor/checks/ParameterChecks.h"

#include <gtest/gtest.h>

using namespace gui;

namespace
{

// All blocking checks of an ended edit, in their order, as the list runs
// them; partner: the value of the other limit of the same quantity.
bool EditAccepted(const QString& name, QVariant value, const QVariant& partner = QVariant(0))
{
    // Runs before the numeric check and ends the whole sequence, so a value such as "32768" gets
    // no further.
    if (!OverflowCheck(name, value))
        return false;
    // Takes the value by reference and turns accepted text into a number, so the checks after it
    // see 7 rather than "007". The caller's value is untouched because this function holds its own
    // copy.
    const bool numeric = NumericCheck(name, value);
    return numeric && NonNegativeCheck(name, value) && NonPositiveCheck(name, value) &&
           CrossoverCheck(name, value, partner);
}

} // namespace

TEST(ParameterChecks, BlockingChecksOfAnEndedEdit)
{
    struct Case
    {
        const char* name;
        const char* value;
        int partner;
        bool accepted;
    };
    // Limits may meet but not cross: an upper height of 100 passes against a lower one of 100,
    // while 99 fails. The lower offset takes 0 and -1 but not 5.
    const Case cases[] = {
        {"Upper Height (um)", "99", 100, false},
        {"Upper Height (um)", "100", 100, true},
        {"Lower Height (um)", "101", 100, false},
        {"Lower X Offset (um)", "5", -90, false},
        {"Lower X Offset (um)", "0", 90, true},
        {"Lower X Offset (um)", "-1", 90, true},
        {"Paste Size X (um)", "32768", 0, false},
        {"Paste Size X (um)", "-32767", 0, false}, // in range, but negative
        {"Paste Size X (um)", "1.5", 0, false},
        {"Paste Size X (um)", "1e3", 0, false},
        {"Paste Size X (um)", " 12", 0, false},
        {"Paste Size X (um)", "007", 0, true},
        {"X Dimension(Yellow) +/- (um)", "-40", 0, true},
        {"Outlier Threshold (um)", "abc", 0, true}, // not a checked parameter
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditAccepted(c.name, QString::fromLatin1(c.value), c.partner), c.accepted)
            << c.name << " " << c.value;
    QVariant value = QStringLiteral("007");
    ASSERT_TRUE(NumericCheck("Paste Size X (um)", value));
    EXPECT_EQ(value, QVariant(7));
}

TEST(ParameterChecks, CorrectivePassAndRangeCheck)
{
    // Out-of-range numbers go to the nearest end, 40000 to 32767, and text that is no number
    // becomes 0.
    EXPECT_EQ(CorrectValue("Paste Size X (um)", QStringLiteral("40000")), QVariant(32767));
    EXPECT_EQ(CorrectValue("Paste Size X (um)", QStringLiteral("-40000")), QVariant(-32767));
    EXPECT_EQ(CorrectValue("Paste Size X (um)", QStringLiteral("abc")), QVariant(0));
    EXPECT_EQ(CorrectValue("Copper Thickness (um)", QStringLiteral("-3")), QVariant(0));

    ParameterBounds bounds{120, 300, {}};
    bounds.bridgeBoxLimits[0] = -30; // X Dimension(Yellow)
    bounds.bridgeBoxLimits[1] = 20;
    // Captures the bounds by reference, so the changed minimum further down applies to the calls
    // after it.
    const auto range =
        [&](const char* name, const char* value, std::optional<QVariant> paste = std::nullopt)
    { return RangeCorrection(name, QString::fromLatin1(value), bounds, paste); };
    EXPECT_EQ(range("Search Area % X", "90"), QVariant(120));
    EXPECT_EQ(range("Search Area % Y", "400"), QVariant(300));
    // No value returned means that nothing needs correcting: 150 lies between 120 and 300.
    EXPECT_EQ(range("Search Area % X", "150"), std::nullopt);
    // The percent limits apply to the paste size: 205 at 120 % is 246 and at 300 % is 615, so 100
    // is raised to the first and 700 lowered to the second. The result comes back as text.
    EXPECT_EQ(range("Search Area X (um)", "100", QVariant(205)), QVariant("246"));
    EXPECT_EQ(range("Search Area X (um)", "700", QVariant(205)), QVariant("615"));
    EXPECT_EQ(range("Search Area X (um)", "700"), QVariant("700")); // paste size not beside it
    bounds.minSearchAreaPercent = 130;
    EXPECT_EQ(range("Search Area X (um)", "1", QVariant(5)), QVariant("6")); // 6.5 to even
    // Below the lower bound of -30 set above, so it is raised to it.
    EXPECT_EQ(range("X Dimension(Yellow) +/- (um)", "-45"), QVariant(-30));
    EXPECT_EQ(range("Y Position(Cyan) +/- (um)", "5"), QVariant(0)); // unknown type: bounds 0
}

TEST(ParameterChecks, KeyFilter)
{
    const QString bridging = "X Dimension(Yellow) +/- (um)";
    EXPECT_TRUE(MinusAllowed(bridging));
    EXPECT_TRUE(MinusAllowed("Lower Y Offset (um)"));
    EXPECT_FALSE(MinusAllowed("Paste Size X (um)"));
    EXPECT_EQ(FilterEntryKey(u'-', "", bridging, true, false), KeyVerdict::Accept);
    EXPECT_EQ(FilterEntryKey(u'-', "", "Paste Size X (um)", false, false),
              KeyVerdict::NotAnEntryKey);
    // Five characters already fill the entry, so a sixth digit is dropped, while the backspace
    // below (character 8) still passes.
    EXPECT_EQ(FilterEntryKey(u'6', "12345", "Paste Size X (um)", false, false),
              KeyVerdict::Discard);
    EXPECT_EQ(FilterEntryKey(QChar(8), "12345", "Paste Size X (um)", false, false),
              KeyVerdict::Accept);
    EXPECT_EQ(FilterEntryKey(u'x', "a long comment", "Comment", false, true), KeyVerdict::Accept);
    // A minus counts only in front of the digits, and an empty text is not a number.
    EXPECT_TRUE(IsDigit("-12"));
    EXPECT_FALSE(IsDigit("1-2"));
    EXPECT_FALSE(IsDigit(""));
}
