/*
 * Checks the steps that turn received bytes into barcodes without opening a port. The assembler
 * gathers characters up to a terminator, the packet is refused or split into line and barcode by
 * its rules, and separators cut a barcode text into pieces. The escapes of the init string and the
 * choice of lane are checked on their own.
 */
#include "engine/results/barcode/BarcodePacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kyv::results::barcode;

namespace
{

TEST(BarcodePacket, InitStringEscapes)
{
    // An \x needs two characters after it: \x41 gives A, but \x4 loses just the backslash and
    // gives x4. Two characters that are not hex digits give a zero byte, built by count because a
    // plain literal would end at it.
    const struct
    {
        std::string text;
        std::string sent;
    } cases[] = {{"\\x1B", "\x1B"},
                 {"A\\r\\nB", "A\r\nB"},
                 {"\\x", "x"},
                 {"\\x4", "x4"},
                 {"\\x41\\q", "Aq"},
                 {"trailing\\", "trailing"},
                 {"\\xZZ", std::string(1, '\0')},
                 {"\\xfF!", "\xff!"}};
    for (const auto& c : cases)
        EXPECT_EQ(DecodeInitString(c.text), c.sent) << c.text;
}

TEST(BarcodePacket, SeparatorsDropEmptyPieces)
{
    EXPECT_EQ(SplitAtSeparators("A;;B", ";"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitAtSeparators(";A,B;", ";,"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitAtSeparators("A;B", ""), (std::vector<std::string>{"A;B"}));
    EXPECT_TRUE(SplitAtSeparators(";;", ";").empty());
}

TEST(BarcodePacket, HeadersLinesAndRefusals)
{
    // The rules hold whether headers are used, the header letters and the number of lines. Empty
    // letters mean that the first digit picks the line.
    const PacketRules plain{false, "", 1};
    const PacketRules digits{true, "", 2};
    const PacketRules letters{true, "AB", 2};
    const std::string cancel(1, kCancel);
    const struct
    {
        const PacketRules* rules;
        std::string packet;
        bool refused;
        int line;
        std::string barcode;
    } cases[] = {
        {&plain, "X", false, 0, "X"},
        {&digits, "0ABC123", false, 0, "ABC123"},
        {&digits, "1ABC123", false, 1, "ABC123"},
        {&digits, "2ABC123", false, -1, ""}, // the line just past the two configured
        {&digits, "5ABC123", false, -1, ""},
        {&digits, "1", true, 0, ""},
        {&digits, "1" + cancel + "23", true, 0, ""},
        {&letters, "AAB123", false, 1, "123"},
        {&letters, "BA9", false, 0, "9"},
        {&letters, "X123", false, -1, ""},
        {&letters, "AB", true, 0, ""},
        {&letters, "A12" + cancel, true, 0, ""},
        {&letters, "A12B", true, 0, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsRefusedPacket(c.packet, *c.rules), c.refused) << c.packet;
        // A refused packet has no line or barcode to compare, so it is not split.
        if (c.refused)
            continue;
        const PacketLine split = SplitHeader(c.packet, *c.rules);
        EXPECT_EQ(split.line, c.line) << c.packet;
        if (c.line >= 0)
        {
            EXPECT_EQ(split.barcode, c.barcode) << c.packet;
        }
    }
}

TEST(BarcodePacket, AssemblerBoundsOneReadAndSkipsEmptyTerminators)
{
    PacketAssembler assembler(PacketRules{false, "", 1});
    assembler.Begin();
    EXPECT_EQ(assembler.Feed('\n'), PacketAssembler::Step::More);
    for (char c : std::string("AB"))
        EXPECT_EQ(assembler.Feed(c), PacketAssembler::Step::More);
    EXPECT_EQ(assembler.Feed('\r'), PacketAssembler::Step::Good);
    EXPECT_EQ(assembler.Packet(), "AB");

    assembler.Begin();
    // The loop feeds one character less than the limit. The next one exhausts the read, and the
    // packet is then empty rather than cut short.
    for (std::size_t i = 0; i + 1 < kMaxPacketLength; ++i)
        assembler.Feed('Z');
    EXPECT_FALSE(assembler.Exhausted());
    assembler.Feed('Z');
    EXPECT_TRUE(assembler.Exhausted());
    EXPECT_TRUE(assembler.Packet().empty());
}

TEST(BarcodePacket, LaneOfAGoodPacket)
{
    EXPECT_EQ(LaneOfPacket(0, "9X", false, false), 1);
    EXPECT_EQ(LaneOfPacket(1, "0X", false, false), 1);
    EXPECT_EQ(LaneOfPacket(1, "1X", true, false), 2);
    // The same packet gives lane 2 or lane 1 depending on the last flag alone.
    EXPECT_EQ(LaneOfPacket(1, "1X", true, true), 1);
    EXPECT_EQ(LaneOfPacket(1, "3X", false, false), 2);
    EXPECT_EQ(LaneOfPacket(1, "AX", false, false), -1);
}

} // namespace
