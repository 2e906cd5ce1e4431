// The older results module's small formats and rules, each as a table:
// acceptance criteria, the false-fail ring, bad barcodes, panel barcodes and
// numbers, the panel verdict line and a report read back.

#include "engine/results/legacy/barcodes/BadBarcodes.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/files/ResultLines.h"
#include "engine/results/legacy/verdict/Criteria.h"
#include "engine/results/legacy/verdict/FalseFailList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace kyv::results;

TEST(OlderCriteria, ADeviceTypePatternCountsOnlyItsMaskedBits)
{
    // The line beginning with "!" makes no entry. The mask is read as hexadecimal, so H11 is 0x11,
    // and a matching type gives flags & 0x11: 0x13 gives 0x11, while 0x2 gives 0. The pattern is
    // case-sensitive, so "R0603" does not match "r*", and the star may stand for nothing, as "r"
    // matches.
    const std::vector<CriteriaEntry> entries = ParseCriteria({"! only r parts", "t r* H11"});
    ASSERT_EQ(entries.size(), 1u);
    const struct
    {
        const char* type;
        int flags;
        int counted;
    } cases[] = {{"r0603", 0x1, 0x1}, {"r0603", 0x10, 0x10}, {"r0603", 0x13, 0x11},
                 {"r0603", 0x2, 0},   {"c0603", 0x1, 0},     {"R0603", 0x1, 0},
                 {"r", 0x10, 0x10},   {"", 0x1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.type << " " << c.flags);
        EXPECT_EQ(CheckCriteria(entries, "R1", c.type, "pn", c.flags), c.counted);
    }
}

TEST(OlderCriteria, EntriesAreReadByKindAndLongPatternsAreRefused)
{
    // The longest pattern fills the room exactly and is kept. One character more makes the line
    // refused, not cut to fit.
    const std::string longest(kCriteriaPatternRoom, 'x');
    const std::vector<CriteriaEntry> entries =
        ParseCriteria({"d R12 3", "p PN-7", "t\tc*\th10", "x R1 1", "d", "dR1 1", "d " + longest,
                       "d " + longest + "y 1"});
    // The unknown kind "x", the bare "d", "dR1 1" without a gap after its kind, and the overlong
    // pattern add no entry. Tabs separate words as blanks do, and a mask without "H" is
    // hexadecimal too, so "10" is 0x10.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, 3);
    EXPECT_EQ(entries[0].mask, 3);
    EXPECT_EQ(entries[1].kind, 2);
    EXPECT_EQ(entries[1].mask, 0) << "no mask: every bit counts";
    EXPECT_EQ(entries[2].kind, 1);
    EXPECT_EQ(entries[2].mask, 0x10);
    EXPECT_EQ(entries[3].pattern, longest);
    // Only the entry for R12 matches, and 0x6 & 0x3 leaves 0x2. On the next line only the part
    // number matches, and its missing mask lets all of 0x6 through.
    EXPECT_EQ(CheckCriteria(entries, "R12", "r", "x", 0x6), 0x2);
    EXPECT_EQ(CheckCriteria(entries, "R13", "r", "PN-7", 0x6), 0x6);
}

TEST(OlderFalseFails, TheRingKeepsTheLastSixtyFourLines)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 70; ++i)
        lines.push_back("F BC" + std::to_string(i) + " 1-R" + std::to_string(i) + " 14/12/2026");
    FalseFailRing ring;
    // Seventy lines go into 64 entries, so the first six entries are overwritten while entry 6
    // still holds its first line. The count stays at the ring's size and does not go on to 70.
    FillFalseFailRing(ring, lines);
    EXPECT_EQ(ring.count, kFalseFailRing);
    // Line n sits in entry n modulo 64: lines 64 .. 69 overwrote 0 .. 5.
    EXPECT_EQ(ring.entries[0].barcode, "BC64");
    EXPECT_EQ(ring.entries[5].barcode, "BC69");
    EXPECT_EQ(ring.entries[6].barcode, "BC6");
    EXPECT_EQ(ring.entries[5].name, "1:r69") << "lower case, the panel's \"-\" as \":\"";
    EXPECT_EQ(ring.entries[5].date, "14/12/2026");

    FalseFailRing few;
    // A line without a barcode still takes an entry, with empty texts, so the count is 2 and the
    // next line lands in entry 1.
    FillFalseFailRing(few, {"F", "F BC1 R1 d"});
    EXPECT_EQ(few.count, 2);
    EXPECT_EQ(few.entries[0].barcode, "");
    EXPECT_EQ(few.entries[1].name, "r1");
}

TEST(OlderBarcodes, ABarcodeIsBadWhenItBeginsWithAListedText)
{
    // A "b" line without a text adds nothing to the list, and the "p" line sets the repair mode
    // instead of adding a barcode.
    const BadBarcodeList list = ParseBadBarcodes({"b NOREAD", "b", "p 2", "b ERR"});
    EXPECT_EQ(list.barcodes, (std::vector<std::string>{"NOREAD", "ERR"}));
    EXPECT_EQ(list.repairMode, 2);
    const struct
    {
        const char* barcode;
        bool bad;
    } cases[] = {{"NOREAD", true}, {"NOREAD17", true}, {"ERR", true},  {"XNOREAD", false},
                 {"NORE", false},  {"", false},        {"PX01", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsBadBarcode(c.barcode, list.barcodes), c.bad) << c.barcode;
    // Every text begins with the empty text, so without this rule one empty entry would make all
    // barcodes bad.
    EXPECT_FALSE(IsBadBarcode("anything", {""})) << "an empty entry matches nothing";
}

TEST(OlderBarcodes, PanelBarcodesAdvanceTheCountField)
{
    // The letters n or d, in either case, mark the digits that count; the new value is count +
    // panel * increment + offset, kept to the field's width. For "PX0099QZ" that is 99 + 2 * 1 =
    // 101, written "0101", and 99 + 0 * 5 + 3 = 102. From 9999 the sum 10000 loses its first
    // digit.
    const struct
    {
        const char* board;
        const char* mask;
        int panel, increment, offset;
        const char* derived;
    } cases[] = {
        {"PX0099QZ", "xxNNNN", 2, 1, 0, "PX0101QZ"},
        {"PX9999QZ", "xxNNNN", 1, 1, 0, "PX0000QZ"}, // the carry is cut
        {"PX0099QZ", "xxdddd", 0, 5, 3, "PX0102QZ"},
        {"PX0099QZ", "xxxxxx", 2, 1, 0, "PX0099QZ"}, // no count positions
        {"BarCode1", "nnnn", 2, 1, 0, "BarCode1"},   // no barcode stays none
        {"AB", "xxxnn", 1, 1, 0, "AB"},              // field beyond the barcode
    };
    for (const auto& c : cases)
        EXPECT_EQ(derive_panel_barcode(c.board, c.mask, c.panel, c.increment, c.offset), c.derived)
            << c.board << " " << c.mask;
}

TEST(OlderBarcodes, AReversedListIsReversedWhole)
{
    std::vector<std::string> three{"A", "B", "C"};
    ReverseBarcodes(three.data(), 3);
    EXPECT_EQ(three, (std::vector<std::string>{"C", "B", "A"}));

    std::vector<std::string> many;
    // The number at the end keeps all 32 texts different, since the letters repeat after 26.
    // Otherwise a swap of entries 0 and 26 would go unseen.
    for (int i = 0; i < 32; ++i)
        many.push_back(std::string(40, static_cast<char>('a' + i % 26)) + std::to_string(i));
    std::vector<std::string> reversed(many.rbegin(), many.rend());
    ReverseBarcodes(many.data(), 32);
    EXPECT_EQ(many, reversed);
}

TEST(OlderPanels, ALocationsPanelIsItsNamesLeadingNumber)
{
    // Digits are read up to the first character that is none, and a name that does not begin with
    // a digit gives 0. The result is held at 255, so 300 gives 255, and so does a number too long
    // for an int.
    const struct
    {
        const char* name;
        int panel;
    } cases[] = {{"12a", 12}, {"300x", 255}, {"x12", 0},
                 {"", 0},     {"3:R1", 3},   {"99999999999999", 255}};
    for (const auto& c : cases)
        EXPECT_EQ(get_leading_number(c.name), c.panel) << c.name;
}

TEST(OlderPanelVerdict, FailedPanelsAreListedWithTheirMaskedFlags)
{
    int flags[256] = {};
    EXPECT_EQ(PanelVerdictLine("BC7", flags, false), "B1,BC7,P");
    // The index is the location's leading number and the entry printed is one higher, so index 3
    // prints as B4. The flags are printed in decimal: 0x11 is F17.
    flags[3] = 0x11; // a location "3..." failing 0x11: panel entry 4
    EXPECT_EQ(PanelVerdictLine("BC7", flags, true), "B1,BC7,F,B4,F17");
    flags[3] = 0x2; // masked out by 0xFD
    EXPECT_EQ(PanelVerdictLine("BC7", flags, true), "B1,BC7,F");
    // 0x300 & 0xFD is 0, so flags above the low byte list no panel either. The verdict letter
    // stays F, because it follows the last argument and not the list.
    flags[3] = 0x300;
    EXPECT_EQ(PanelVerdictLine("BC7", flags, true), "B1,BC7,F");
    for (int& f : flags)
        f = 1;
    const std::string all = PanelVerdictLine("BC7", flags, true);
    EXPECT_NE(all.find(",B256,F1"), std::string::npos) << "every failed panel is listed";
}

TEST(OlderReportText, OffsetsAreOrientedAsTheHeaderSays)
{
    const auto text = [](int orientation)
    {
        // The orientation is the last number of the header line. In the lines below, 27 is read as
        // the volume, 15 and -20 as the offsets, 40 as the height, and the last word as
        // hexadecimal flags, so "10" is 0x10.
        return "Board:        board, Operator:     operator,  14/12/2026 10:00, BC: BC1 L0 R3.1 " +
               std::to_string(orientation) +
               "\nRefDes   Feeder  Type    Pres Angle   X      Y   Theta  ErrCode\n\n"
               "1:R1 f1 r0603 1200 27 15 -20 40 0\n"
               "1:R2 f1 r0603 1100 9 5 6 30 10\n"
               "1:R3 f1 r0603 -9999 0 -9999 -9999 0 1\n"
               "short line\n";
    };
    const struct
    {
        int orientation;
        int x, y;
    } cases[] = {{0, 15, -20}, {2, 15, 20}, {4, -20, 15}, {8, -15, -20}, {1, -20, 15}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        const RepText rep = ParseRepText(text(c.orientation), 100);
        EXPECT_EQ(rep.board, "board");
        EXPECT_EQ(rep.orientation, c.orientation);
        // The headings, the empty line and "short line" make no entries, so only the three
        // locations remain.
        ASSERT_EQ(rep.lines.size(), 3u);
        EXPECT_EQ(rep.lines[0].x, c.x);
        EXPECT_EQ(rep.lines[0].y, c.y);
        EXPECT_EQ(rep.lines[0].volume, 27) << "volumes 9 and 27 swap nothing";
        EXPECT_EQ(rep.lines[0].height, 40);
        EXPECT_EQ(rep.lines[1].flags, 0x10);
        EXPECT_EQ(rep.lines[2].x, 0) << "a missing location has no offsets";
        EXPECT_EQ(rep.lines[2].height, 0);
    }
    // The second argument is the number of lines there is room for, so with 1 the second and third
    // locations are dropped without failing the read.
    EXPECT_EQ(ParseRepText(text(0), 1).lines.size(), 1u) << "lines beyond the store are ignored";
}

} // namespace
