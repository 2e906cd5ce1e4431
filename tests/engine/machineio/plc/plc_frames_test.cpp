// The PLC link's frames and check characters, the conveyor-width PLC's
// initialisation string escapes.

#include "engine/machineio/plc/PlcFrames.h"

#include <gtest/gtest.h>

namespace
{

struct CheckCase
{
    const char* text;
    const char* check;
};

} // namespace

TEST(PlcFrames, CheckCharactersOfTheLinksFrames)
{
    // The check is the exclusive or of the characters, as two hex digits. For
    // "@00EX0001000000000000" the zeros of "00" cancel, "@", "E" and "X" give 5D, and the data's
    // fifteen "0" and one "1" turn it into 5C.
    const CheckCase cases[] = {
        {"@00RD10020002", "57"},
        {"@00WD02350000000000000000", "57"},
        {"@00WD0235000100000000FFFF", "56"},
        {"@00WD01352505", "56"},
        {"@00WD100025000000", "55"},
        {"@00EX0001000000000000", "5C"},
        {"@00RD15000006", "54"},
    };
    for (const CheckCase& c : cases)
        EXPECT_EQ(plc::FrameCheck(c.text), c.check) << c.text;
}

TEST(PlcFrames, BuildersGiveTheWholeFrames)
{
    // Start word and word count are written as four digits each: 1002 and 0002, then the check 57.
    EXPECT_EQ(plc::DataQuery(plc::QueryAreaFor(plc::kQueryAWACurrentWidth)), "@00RD1002000257*\r");
    EXPECT_EQ(plc::DataQuery(plc::QueryAreaFor(plc::kQueryVersionInformation)),
              "@00RD1500000654*\r");
    EXPECT_EQ(plc::OutputWrite({0, 0, 0, 0}), "@00WD0235000000000000000057*\r");
    // Output words are written in hex, so 0xFFFF fills its four digits; the width below is written
    // in decimal, 2505 as "2505".
    EXPECT_EQ(plc::OutputWrite({1, 0, 0, 0xFFFF}), "@00WD0235000100000000FFFF56*\r");
    EXPECT_EQ(plc::WidthWrite(2505), "@00WD0135250556*\r");
    EXPECT_EQ(plc::WidthDataWrite(plc::WidthDataWordFor(plc::kChangeAWAWidth), 2500, 0),
              "@00WD10002500000055*\r");

    // Query areas and data words of the other types.
    EXPECT_EQ(plc::QueryAreaFor(plc::kQueryMachineBoardCount).startWord, 1510);
    EXPECT_EQ(plc::QueryAreaFor(plc::kQueryMachineBoardCount).wordCount, 10);
    // An unlisted type serves as its own start word and count; an unlisted width type is likewise
    // its own data word.
    EXPECT_EQ(plc::QueryAreaFor(7).startWord, 7);
    EXPECT_EQ(plc::QueryAreaFor(7).wordCount, 7);
    EXPECT_EQ(plc::WidthDataWordFor(plc::kChangeAWACalibrateWidth), 1003);
    EXPECT_EQ(plc::WidthDataWordFor(plc::kGetSetAWAMinMax), 1004);
    EXPECT_EQ(plc::WidthDataWordFor(9), 9);
}

TEST(PlcFrames, FieldsThatDoNotFitFourDigitsBuildNoFrame)
{
    // 10000 would need five digits and shift the rest of the frame, so nothing is built. The
    // second field of a width data write is checked as well.
    EXPECT_FALSE(plc::WidthWrite(10000));
    EXPECT_FALSE(plc::WidthWrite(-1));
    EXPECT_FALSE(plc::WidthDataWrite(1000, 2500, 12000));
    EXPECT_FALSE(plc::DataQuery({-3, -3}));
}

TEST(PlcFrames, InitialisationStringEscapes)
{
    EXPECT_EQ(plc::ConvertInitString("\\x41\\r"), std::string("A\r"));
    // "\x" needs two hex digits; with one, just the backslash is dropped. A lone backslash at the
    // end vanishes too.
    EXPECT_EQ(plc::ConvertInitString("\\x4"), "x4");
    EXPECT_EQ(plc::ConvertInitString("a\\nb\\\\c\\"), "a\nb\\c");
    EXPECT_EQ(plc::ConvertInitString("\\q"), "q");
}

TEST(PlcFrames, OutputStatusShowsFourBitsOfEachWordHighestWordFirst)
{
    // Just the low four bits show: 0xF8 gives 1000, and its upper F is lost.
    EXPECT_EQ(plc::FourBitWords({0x1, 0x2, 0x0, 0xF8}), "[1000][0000][0010][0001]");
}
