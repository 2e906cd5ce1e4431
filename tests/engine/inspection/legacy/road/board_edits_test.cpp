// The operator's board edits on the CAD rows: omitting split children and a
// component in every panel, the omit count, the type-letter pairs, turns by
// 90 degrees and the false-fail image name.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/inspection/legacy/boardedits/FalseFails.h"
#include "engine/inspection/legacy/boardedits/OmitList.h"
#include "engine/inspection/legacy/boardedits/TypeAndTurnEdits.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "platform/paths/Paths.h"

namespace
{

// Edits CAD rows as an operator would and checks what the row table, the return values and the
// console then show. SetUp builds one small board whose row numbers the tests use directly: 0 to 6
// are children of u1, 7 and 8 are r5 in panels 1 and 2, and 9 is b7. A row added in front of these
// would shift the numbers. Besides the table, the tests share the type letter switched last, which
// is therefore forgotten both before and after a test.
class BoardEditsTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        forget_switched_type_letter();
        // A letter switch is refused when the resulting type is not in the library, so both halves
        // of the pairs c1/j1 and b2/d2 are defined here. u9 serves as the type without a pair.
        LoadLibrary("DEVICE c1\nSEARCH 100 100\n\nDEVICE j1\nSEARCH 100 100\n\n"
                    "DEVICE b2\nSEARCH 100 100\n\nDEVICE d2\nSEARCH 100 100\n\n"
                    "DEVICE u9\nSEARCH 100 100\n\n");
        const int v0 = AddView(0, 0);
        for (const char* child : {"u1_a", "u1_b", "u1_c", "u1_d", "u1_e", "u1_f", "u1_g"})
            Child(AddRow(v0, child, "u9", 0, 0, 100, 100), "u1");
        Child(AddRow(v0, "1:r5", "c1", 0, 0, 100, 100), "1:r5");
        Child(AddRow(v0, "2:r5", "c1", 0, 0, 100, 100), "2:r5");
        Child(AddRow(v0, "b7", "b2", 10, 20, 41, 80, 0), "b7");
        forget_switched_type_letter();
    }
    void TearDown() override
    {
        forget_switched_type_letter();
        RoadFixture::TearDown();
    }
    static void Child(int row, const char* parent)
    {
        std::strcpy(row_table[row].parent_name, parent);
    }
    static std::string Type(int row) { return row_type(row); }
    static std::array<int, 5> Box(int row)
    {
        const RowRecord& r = row_table[row];
        return {r.box[0], r.box[1], r.box[2], r.box[3], r.values5_8[3]};
    }
};

TEST_F(BoardEditsTest, OmittingASplitChildOmitsItsSiblingsAndSevenCountAsOne)
{
    EXPECT_EQ(count_omitted_components(), 0);
    // Row 2 is u1_c, and its parent name u1 leads to the other six children. Seven rows become
    // n0000 but add only 1 to the count; row 9 then makes it 2.
    omit_device_in_all_panels(2, "", 0);
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(Type(row), "n0000") << row;
    EXPECT_EQ(Type(7), "c1");
    EXPECT_EQ(count_omitted_components(), 1);
    omit_device_in_all_panels(9, "", 0);
    EXPECT_EQ(count_omitted_components(), 2);
}

TEST_F(BoardEditsTest, AllPanelsOmitsEveryPanelsCopyAndOneRowAlone)
{
    kyv::testing::ConsoleCapture printed;
    // With 1 as the last argument the call on 2:r5 also reaches 1:r5 in row 7, so the panel number
    // before the colon does not limit the match.
    omit_device_in_all_panels(8, "", 1);
    EXPECT_EQ(Type(7), "n0000");
    EXPECT_EQ(Type(8), "n0000");
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr("Omitted 2:r5 from 2 panels all at once !!")));
    omit_device_in_all_panels(9, "", 0);
    EXPECT_EQ(Type(9), "n0000");
    // No expectation follows: the call only has to return when given a row below the table.
    omit_device_in_all_panels(-1, "", 1);
}

TEST_F(BoardEditsTest, ARowBeyondTheBoardWithoutACommittedResultIsNotOmitted)
{
    const int beyond = c_row;
    std::strcpy(row_table[beyond].name, "r99");
    std::strcpy(row_table[beyond].type, "c1");
    kyv::testing::ConsoleCapture printed;
    omit_device_in_all_panels(beyond, "", 0);
    EXPECT_STREQ(row_table[beyond].type, "c1");
    EXPECT_THAT(printed.Lines(), testing::Contains(testing::HasSubstr("Omit Ignored")));
}

TEST_F(BoardEditsTest, OmitListKeepsTheRowsType)
{
    clear_omit_list();
    omit_device(7);
    omit_device(9);
    const std::vector<OmittedRow> list = omit_list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].row, 9);
    EXPECT_EQ(list[1].type, "b2");
}

TEST_F(BoardEditsTest, TypeLetterPairs)
{
    // 'j' before any 'c' or 'r' was switched: refused, type kept.
    std::strcpy(row_table[8].type, "j1");
    EXPECT_EQ(rotate_polarity(8, 0), -1);
    EXPECT_EQ(Type(8), "j1");
    // Switching row 7 from c to j remembers the c. Row 8 now has a letter to go back to, so the
    // call that gave -1 above turns its j1 into c1.
    EXPECT_EQ(rotate_polarity(7, 0), 1);
    EXPECT_EQ(Type(7), "j1");
    EXPECT_EQ(rotate_polarity(8, 0), 1);
    EXPECT_EQ(Type(8), "c1") << "back to the letter switched last";
    EXPECT_EQ(rotate_polarity(9, 0), 1);
    EXPECT_EQ(Type(9), "d2");
    EXPECT_EQ(rotate_polarity(9, 0), 1);
    EXPECT_EQ(Type(9), "b2");
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(rotate_polarity(0, 0), -1) << "'u' has no pair";
    EXPECT_EQ(change_type_letter("c1", 'q', "1:r5"), -1);
    EXPECT_EQ(Type(7), "j1");
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr("Error: type <q1> does not exist")));
    EXPECT_EQ(rotate_polarity(-1, 0), -1);
}

TEST_F(BoardEditsTest, FourTurnsRestoreARowWithAnOddSizedBox)
{
    const std::array<int, 5> start = Box(9);
    // A second argument of 1 asks for a turn instead of a letter switch. The box is 31 wide and 60
    // high, so half the difference is 14.5: rounding to whole pixels must not add up over four
    // turns.
    rotate_polarity(9, 1);
    const std::array<int, 5> once = Box(9);
    EXPECT_EQ(once[2] - once[0], start[3] - start[1]) << "width and height exchanged";
    EXPECT_EQ(once[3] - once[1], start[2] - start[0]);
    EXPECT_EQ(once[4], 90);
    for (int i = 0; i < 3; ++i)
        rotate_device(9);
    EXPECT_EQ(Box(9), start);
    EXPECT_EQ(rotate_device(-1), -1);
}

TEST_F(BoardEditsTest, PartNumberRowsTakeTheType)
{
    std::strcpy(row_table[9].part_number, "pn9");
    EXPECT_EQ(set_type_of_part_number("pn9", "d2"), 1);
    EXPECT_EQ(Type(9), "d2");
    // The result is the number of rows changed: row 9 alone for pn9, then the nine other rows for
    // pn1.
    EXPECT_EQ(set_type_of_part_number("pn1", "c1"), 9);
}

TEST_F(BoardEditsTest, FalseFailImageNamesCarryASafeBarcode)
{
    EXPECT_EQ(false_fail_image_path("c1", "AB/12:3\\x", 7, "r5"), "img/FF_c1_AB_12_3_x_r5.pgm");
    // The word BarCode stands for no barcode, so the number 42 takes its place in the name.
    EXPECT_EQ(false_fail_image_path("c1", "BarCode", 42, "r5"), "img/FF_c1_42_r5.pgm");
    EXPECT_EQ(false_fail_image_path("c1", "..", 42, "r5"), "img/FF_c1____r5.pgm");
}

} // namespace
