/*
 * Tests the table of odd parts: types described in a text file by rulers, each of which becomes
 * one piece of a component. One group covers reading, changing and writing data/odd_parts.bin, the
 * other calls cocf to replace a placed component by its rulers. cocf takes the table row, the
 * type's index from find_odd_part and a naming switch; it returns the number of pieces, or -1 on
 * refusal. The base fixture resets the table, so a test first writes the file it needs.
 */
#include "CadTestWorld.h"

#include "engine/board/legacy/cad/ComponentSplit.h"

#include <array>
#include <fstream>
#include <string>

namespace
{

class OddPartsTest : public CadTest
{
protected:
    void WriteOddParts(const std::string& text) { WriteInstalled("data/odd_parts.bin", text); }
    std::vector<const dev*> Pieces() const
    {
        std::vector<const dev*> pieces;
        // Skips deleted rows, so a replaced component drops out and its pieces remain. The
        // pointers refer into the global table and should be used before it changes again.
        for (int i = 0; i < thePlacementTable.d_count; ++i)
        {
            if (Device(i).deleted == 0)
                pieces.push_back(&Device(i));
        }
        return pieces;
    }
};

// The spacing matters, since the round trip compares bytes. A type line gives name, angle and two
// offsets; a ruler line gives x, y, dx, dy, angle and name. An empty comment still keeps the blank
// after its keyword.
const char* const kTwoTypes = "comment shield_can\n"
                              "type   shield   0  120  -40\n"
                              "ruler    1000     0   200   400   0 top\n"
                              "ruler   -1000     0   200   400  90 bottom\n"
                              "comment \n"
                              "type     conn  90    0    0\n"
                              "ruler       0  2000   600   300   0 pin1\n";

TEST_F(OddPartsTest, EngineWrittenFileRoundTripsByteForByte)
{
    WriteOddParts(kTwoTypes);
    // The result matches the three rulers, not the two types.
    EXPECT_EQ(load_odd_parts(), 3);
    ASSERT_EQ(write_odd_parts(), 0);
    EXPECT_EQ(ReadInstalled("data/odd_parts.bin"), kTwoTypes);
}

TEST_F(OddPartsTest, ReadingTwiceGivesTheSameTable)
{
    WriteOddParts(kTwoTypes);
    load_odd_parts();
    const std::string once = kyv::cad::FormatOddParts(kyv::cad::odd_parts_table());
    const int types = kyv::cad::odd_parts_table().typeCount;
    // The second load must replace the table; appending would double the types.
    load_odd_parts();
    EXPECT_EQ(kyv::cad::odd_parts_table().typeCount, types);
    EXPECT_EQ(kyv::cad::FormatOddParts(kyv::cad::odd_parts_table()), once);
}

TEST_F(OddPartsTest, TypeWithoutItsOwnCommentGetsNone)
{
    WriteOddParts("comment first\ntype a 0 0 0\nruler 1 2 3 4 0 lastruler\ntype b 0 0 0\n"
                  "ruler 1 2 3 4 0 r\n");
    load_odd_parts();
    EXPECT_EQ(kyv::cad::odd_parts_table().types[0].comment, "first");
    // Guards against the comment of one type being carried over to the next.
    EXPECT_EQ(kyv::cad::odd_parts_table().types[1].comment, "");
}

TEST_F(OddPartsTest, LongNamesAreCutAndLinesReadInPieces)
{
    WriteOddParts("comment one word and more\ntype " + std::string(30, 't') +
                  " 0 0 0\nruler 1 2 3 4 5 " + std::string(120, 'r') + "\n");
    load_odd_parts();
    const kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    // Names of 30 and 120 characters are both cut to 19, and the comment ends at its first blank.
    // The rest of a long line must not be taken for another ruler, hence the count of 1 below.
    EXPECT_EQ(table.types[0].name, std::string(19, 't'));
    EXPECT_EQ(table.types[0].comment, "one");
    EXPECT_EQ(table.rulers[0].name, std::string(19, 'r'));
    EXPECT_EQ(table.rulerCount, 1);
}

TEST_F(OddPartsTest, RulersBeyondTheTableAreRefused)
{
    // add_odd_ruler names no type, so a type is added before the rulers. Its result is the new
    // ruler count, which makes the first call return 1.
    ASSERT_GT(add_odd_part_type("big", 0, 0, 0, 0, ""), 0);
    for (int i = 0; i < kyv::cad::kMaxOddRulers; ++i)
        ASSERT_EQ(add_odd_ruler(i, 0, 10, 10, 0, "r"), i + 1);
    EXPECT_EQ(add_odd_ruler(0, 0, 10, 10, 0, "one_more"), -1);
    EXPECT_EQ(kyv::cad::odd_parts_table().rulerCount, kyv::cad::kMaxOddRulers);
}

TEST_F(OddPartsTest, WriterNeverTouchesTheOldFileInPlace)
{
    WriteOddParts(kTwoTypes);
    load_odd_parts();
    // A reader of the old file: a writer killed before its rename must leave
    // exactly this file behind, so nothing may be written into it.
    std::ifstream old(Installed("data/odd_parts.bin"), std::ios::binary);
    add_odd_part_type("new_type", 0, 0, 0, 0, "x");
    add_odd_ruler(1, 1, 1, 1, 0, "n");
    ASSERT_EQ(write_odd_parts(), 0);
    // Read only now, through the stream opened before the write: bytes changed in the old file
    // would appear here, whereas a renamed new file leaves them alone.
    const std::string oldText((std::istreambuf_iterator<char>(old)), {});
    EXPECT_EQ(oldText, kTwoTypes);
    EXPECT_NE(ReadInstalled("data/odd_parts.bin"), kTwoTypes);
}

TEST_F(OddPartsTest, DeletedTypeIsNotWrittenAndNoLongerFound)
{
    WriteOddParts(kTwoTypes);
    // No load is called for in this test; the lookup itself brings the file in.
    EXPECT_EQ(find_odd_part("conn", 1), 1);
    EXPECT_EQ(delete_odd_part("shield"), 0);
    EXPECT_EQ(find_odd_part("shield", 1), -1);
    // The index is still 1 after the type before it was deleted, so indexes held by callers do not
    // shift. The file below is already rewritten without a call to write_odd_parts.
    EXPECT_EQ(find_odd_part("conn", 1), 1);
    EXPECT_EQ(ReadInstalled("data/odd_parts.bin"),
              "comment \ntype     conn  90    0    0\nruler       0  2000   600   300   0 pin1\n");
    EXPECT_EQ(delete_odd_part("never"), 0);
}

TEST_F(OddPartsTest, CombinedOffsetsOfATypeThatIsNoOddPartLeaveThePlace)
{
    WriteOddParts(kTwoTypes);
    // Two different values, so that an exchange of x and y would show as well as a change.
    int x = 11, y = 22;
    EXPECT_EQ(comb_offsets("r0603", "r1", &x, &y), -1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);
}

TEST_F(OddPartsTest, RulerTurnsWithTheComponent)
{
    WriteOddParts("comment c\ntype odd 0 0 0\nruler 1000 0 200 400 0 a\n");
    Add("j1", 50000, 20000, "odd", 90);
    EXPECT_EQ(cocf(0, find_odd_part("odd", 1), 0), 1);
    EXPECT_EQ(Device(0).deleted, 1);
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    // At 90 the ruler's offset (1000, 0) becomes (0, 1000), so y moves to 21000, and its size 200
    // x 400 becomes 400 x 200.
    EXPECT_EQ(pieces[0]->x, 50000);
    EXPECT_EQ(pieces[0]->y, 21000);
    EXPECT_EQ(pieces[0]->dx, 400);
    EXPECT_EQ(pieces[0]->dy, 200);
    EXPECT_EQ(pieces[0]->angle, 90);
    EXPECT_EQ(pieces[0]->parent, "j1");
    EXPECT_EQ(pieces[0]->type, "odd");
}

TEST_F(OddPartsTest, ARulerOffTheXAxisTurnsByTheAngleRelativeToItsType)
{
    // The ruler lies off both axes: a turn that took one coordinate for the
    // other, or the component's own angle for the relative one, moves it.
    WriteOddParts("comment c\ntype odd 0 0 0\nruler 1000 500 200 400 10 a\n"
                  "comment c\ntype odd90 90 0 0\nruler 1000 500 200 400 10 a\n");
    struct Case
    {
        const char* type;
        int angle;
        int x, y, dx, dy, pieceAngle;
    };
    // The turn is the component's angle less the type's. For "odd" at 90, (1000, 500) becomes
    // (-500, 1000), giving 49500, 21000 and angle 10 + 90 = 100; "odd90" at 180 turns by the same
    // 90. "odd90" at 0 turns by -90, which counts as 270, so its angle is 10 + 270 = 280.
    const Case cases[] = {
        {"odd", 0, 51000, 20500, 200, 400, 10},      {"odd", 90, 49500, 21000, 400, 200, 100},
        {"odd90", 180, 49500, 21000, 400, 200, 100}, {"odd", 180, 49000, 19500, 200, 400, 190},
        {"odd", 270, 50500, 19000, 400, 200, 280},   {"odd90", 0, 50500, 19000, 400, 200, 280},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.angle));
        // Taken before Add, as the table grows with every case and the new component lands in this
        // row.
        const int row = thePlacementTable.d_count;
        Add("j" + std::to_string(row), 50000, 20000, c.type, c.angle);
        ASSERT_EQ(cocf(row, find_odd_part(c.type, 1), 0), 1);
        const dev& piece = Device(thePlacementTable.d_count - 1);
        EXPECT_EQ((std::array{piece.x, piece.y, piece.dx, piece.dy, piece.angle}),
                  (std::array{c.x, c.y, c.dx, c.dy, c.pieceAngle}));
    }
}

TEST_F(OddPartsTest, PiecesAreNamedByQuadrant)
{
    WriteOddParts("comment c\ntype odd 0 0 0\n"
                  "ruler 1000 500 400 200 0 a\nruler 1000 -500 400 200 0 b\n"
                  "ruler -2000 0 400 200 0 c\n");
    Add("j2", 0, 0, "odd", 0);
    EXPECT_EQ(cocf(0, find_odd_part("odd", 1), 1), 3);
    std::vector<std::string> names;
    for (const dev* piece : Pieces())
        names.push_back(piece->name);
    // The letters follow the signs of the ruler's offset: (1000, 500) is "en", (1000, -500) is
    // "es", and (-2000, 0) has no second letter because its y is 0.
    EXPECT_EQ(names, (std::vector<std::string>{"j2_en", "j2_es", "j2_w"}));
}

TEST_F(OddPartsTest, TypeWithoutRulersDeletesItsComponentOnly)
{
    WriteOddParts("comment c\ntype empty 0 0 0\n");
    Add("j3", 0, 0, "empty");
    // Here 0 means that no pieces were made, which is not a refusal: the component is still marked
    // deleted.
    EXPECT_EQ(cocf(0, find_odd_part("empty", 1), 0), 0);
    EXPECT_EQ(thePlacementTable.d_count, 1);
    EXPECT_EQ(Device(0).deleted, 1);
}

TEST_F(OddPartsTest, TurnThatIsNoQuarterTurnIsRefusedAndTheComponentStays)
{
    WriteOddParts("comment c\ntype odd 0 0 0\nruler 1000 0 200 400 0 a\n");
    Add("j4", 0, 0, "odd", 45);
    // The refusal must come before the row is marked, or the component would vanish without any
    // pieces in its place.
    EXPECT_EQ(cocf(0, find_odd_part("odd", 1), 0), -1);
    EXPECT_EQ(Device(0).deleted, 0);
    EXPECT_EQ(thePlacementTable.d_count, 1);
    EXPECT_NE(ReadInstalled("log/lost_plx.log").find("j4"), std::string::npos);
}

} // namespace
