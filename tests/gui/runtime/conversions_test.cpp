// The runtime's number conversions and keyed collection.

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/KeyedCollection.h"

#include <gtest/gtest.h>

using namespace gui;

namespace
{

// Runs a piece of code and gives the number of the RuntimeError it throws, or 0 if it throws
// nothing; an exception of another type passes through. The tests use it to compare error numbers
// as plainly as values. They pin down exact results at the edges: ties, limits of range,
// hexadecimal signs, fifteen-digit output and keys that differ only in case.
int ErrorOf(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const RuntimeError& error)
    {
        return error.Number();
    }
    return 0;
}

} // namespace

TEST(Conversions, WholeNumbersRoundHalfToEvenAndOverflow)
{
    // A tie goes to the even neighbour: 307.5 up to 308, 304.5 down to 304.
    EXPECT_EQ(CInt(307.5), 308);
    EXPECT_EQ(CInt(304.5), 304);
    EXPECT_EQ(CInt(6.5), 6);
    EXPECT_EQ(CInt(-2.5), -2);
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(ErrorOf([] { CInt(32768); }), kErrOverflow);
    // The range is checked after rounding: -32768.5 is a tie that goes to the even -32768, which
    // still fits in 16 bits.
    EXPECT_EQ(ErrorOf([] { CInt(-32768.5); }), 0);
    EXPECT_EQ(CLng(2147483647.0), 2147483647);
    EXPECT_EQ(ErrorOf([] { CLng(2147483648.0); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CLng(QStringLiteral("abc")); }), kErrTypeMismatch);
}

TEST(Conversions, TextsAsNumbers)
{
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("12.5abc")), 12.5);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral(" 1 2 3")), 123);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("abc")), 0);
    // Reading stops at the first character that cannot belong to the number: -3e2 is taken and the
    // x ignored.
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("-3e2x")), -300);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("&HFF")), 255);
    EXPECT_EQ(CLng(QStringLiteral("&H0000FF00")), 65280);
    EXPECT_EQ(CLng(QStringLiteral("&HFF")), 255);
    // Hexadecimal digits give the bit pattern: FFFF fills 16 bits, so the sign bit is set and the
    // value is -1, not 65535.
    EXPECT_EQ(CInt(QStringLiteral("&HFFFF")), -1);
    EXPECT_EQ(CLng(QStringLiteral("&HFFFFFFFF")), -1);
    EXPECT_TRUE(IsNumeric(QStringLiteral(" 42 ")));
    EXPECT_TRUE(IsNumeric(QStringLiteral("1.5E3")));
    EXPECT_FALSE(IsNumeric(QStringLiteral("12abc")));
    EXPECT_FALSE(IsNumeric(QString()));
}

TEST(Conversions, NumbersAsTexts)
{
    // Str keeps a place for the sign, a space when there is no minus, and drops the zero before
    // the point; NumberText does neither.
    EXPECT_EQ(Str(5), QStringLiteral(" 5"));
    EXPECT_EQ(Str(-5), QStringLiteral("-5"));
    EXPECT_EQ(Str(0.5), QStringLiteral(" .5"));
    EXPECT_EQ(NumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(NumberText(1.0 / 3.0), QStringLiteral("0.333333333333333"));
    // 1e15 would need sixteen digits and goes to exponent form, while the fifteen digits of
    // 123456789012345 are written out.
    EXPECT_EQ(NumberText(1e15), QStringLiteral("1E+15"));
    EXPECT_EQ(NumberText(2.5e-10), QStringLiteral("2.5E-10"));
    EXPECT_EQ(NumberText(123456789012345.0), QStringLiteral("123456789012345"));
    EXPECT_EQ(NumberText(-7), QStringLiteral("-7"));
}

TEST(Conversions, NumericPatterns)
{
    EXPECT_EQ(FormatNumber(2.5, QStringLiteral("0.00")), QStringLiteral("2.50"));
    EXPECT_EQ(FormatNumber(1234567.891, QStringLiteral("#,##0.0")), QStringLiteral("1,234,567.9"));
    // A # prints nothing for a zero whole part, where a 0 in the pattern always prints a digit.
    EXPECT_EQ(FormatNumber(0.5, QStringLiteral("#.##")), QStringLiteral(".5"));
    EXPECT_EQ(FormatNumber(7, QStringLiteral("000")), QStringLiteral("007"));
    EXPECT_EQ(FormatNumber(-1.26, QStringLiteral("0.0")), QStringLiteral("-1.3"));
    // A date pattern yields no text at all, a result that tests false.
    EXPECT_FALSE(FormatNumber(1, QStringLiteral("dd/mm")));
}

TEST(KeyedCollection, KeysIgnoreCaseAndMissingOrDuplicateKeysFail)
{
    KeyedCollection<int> items;
    items.Add(1, QStringLiteral("Alpha"));
    items.Add(2);
    items.Add(3, QStringLiteral("beta"));
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Item(QStringLiteral("ALPHA")), 1);
    EXPECT_EQ(items.Item(QStringLiteral("Beta")), 3);
    // A whole number is a position counted from 1, which is the only way to reach the item added
    // without a key.
    EXPECT_EQ(items.Item(2), 2);
    EXPECT_EQ(ErrorOf([&] { items.Add(4, QStringLiteral("alpha")); }), kErrDuplicateKey);
    EXPECT_EQ(ErrorOf([&] { items.Item(QStringLiteral("gamma")); }), kErrInvalidCall);
    EXPECT_EQ(ErrorOf([&] { items.Item(4); }), kErrInvalidCall);
    items.Remove(QStringLiteral("ALPHA"));
    EXPECT_EQ(items.Count(), 2);
    EXPECT_FALSE(items.Contains(QStringLiteral("alpha")));
    // Positions close up after a removal: the value 2 moves from place 2 to place 1.
    EXPECT_EQ(items.Item(1), 2);
}
