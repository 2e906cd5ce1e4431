#include "ProgramFilesFixture.h"

#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/cad/PartNumberTools.h"

#include <cstring>

namespace
{

class PartNumberToolsTest : public ProgramFilesTest
{
protected:
    void SetUp() override
    {
        ProgramFilesTest::SetUp();
        ASSERT_GE(allocate_board_model(), 0);
        clear_board_model();
        LoadLibrary(TypeText("r0805") + TypeText("c0603"));
        types_changed_flag() = 0;
    }
    void TearDown() override
    {
        clear_board_model();
        ProgramFilesTest::TearDown();
    }
    void Row(const char* name, const char* type, const char* partNumber)
    {
        RowRecord& r = row_table[c_row++];
        std::memset(&r, 0, sizeof r);
        std::snprintf(r.name, sizeof r.name, "%s", name);
        std::snprintf(r.type, sizeof r.type, "%s", type);
        std::snprintf(r.part_number, sizeof r.part_number, "%s", partNumber);
    }
};

TEST_F(PartNumberToolsTest, NoUnknownRowsGiveNoGroupsAndOneRowExamined)
{
    EXPECT_EQ(list_unknown_part_numbers(), 0);
    EXPECT_TRUE(kyv::cad::unknown_parts().groups.empty());
    EXPECT_EQ(kyv::cad::unknown_parts().rowsExamined, 1);
    EXPECT_EQ(next_unknown_part(), -1);
}

TEST_F(PartNumberToolsTest, UnknownRowsAreGroupedByPartNumber)
{
    Row("r1", "n0000", "PN-A");
    Row("c1", "c0603", "PN-C");
    Row("r2", "n0000", "PN-B");
    Row("r3", "n0000", "PN-A");
    EXPECT_EQ(list_unknown_part_numbers(), 3);
    const auto& groups = kyv::cad::unknown_parts().groups;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].partNumber, "PN-A");
    EXPECT_EQ(groups[0].firstRow, "r1");
    EXPECT_EQ(groups[0].rows, 2);
    EXPECT_EQ(groups[0].partClass, ".");
    EXPECT_EQ(kyv::cad::unknown_parts().rowsExamined, 4);
}

TEST_F(PartNumberToolsTest, GroupsStopAfterTheRowThatMakesTheirLimit)
{
    for (int i = 0; i < 140; ++i)
        Row(("r" + std::to_string(i)).c_str(), "n0000", ("PN" + std::to_string(i)).c_str());
    EXPECT_EQ(list_unknown_part_numbers(), kyv::cad::kUnknownPartGroups);
    EXPECT_EQ(kyv::cad::unknown_parts().groups.size(),
              static_cast<size_t>(kyv::cad::kUnknownPartGroups));
}

TEST_F(PartNumberToolsTest, AddedPartNumberFindsItsTypeAndMarksTypesChanged)
{
    EXPECT_EQ(add_part_number("r0805", "p1234-x", 0), 1);
    EXPECT_EQ(type_of_part_number("P1234-X"), "r0805");
    EXPECT_EQ(types_changed_flag(), 1);
    int missing = 0;
    EXPECT_EQ(part_number_class("P1234-X", &missing), "r0805");
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(part_number_class("NOPE", &missing), ".");
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(add_part_number("r0805", "x", 0), -1); // too short to hash
    EXPECT_NE(console.find("WARNING: PART NUMBER <x> NOT ADDED !"), std::string::npos);
}

TEST_F(PartNumberToolsTest, BoardDatabaseHoldsTheTypesItsRowsUse)
{
    Write("data/big.dat", TypeText("r0805") + TypeText("c0603") + TypeText("q1"));
    Row("r1", "r0805", "PN-A");
    EXPECT_EQ(extract_board_database(0, "cad/board1.dat", "data/big.dat"), 1);
    const std::string extracted = Read("cad/board1.dat");
    EXPECT_NE(extracted.find("DEVICE    r0805"), std::string::npos) << extracted;
    EXPECT_EQ(extracted.find("DEVICE    q1"), std::string::npos);
    EXPECT_EQ(get_database_name(), "cad/board1.dat");
    EXPECT_EQ(extract_board_database(0, "../board1.dat", "data/big.dat"), -1);
    EXPECT_EQ(extract_board_database(0, "cad/board1.dat", "/etc/passwd"), -1);
    EXPECT_EQ(kyv::cad::database_module().extractBoardDatabase, &extract_board_database);
}

TEST_F(PartNumberToolsTest, TypeMarksNameOddPartsAndOthersBlank)
{
    Write("data/odd_parts.bin", "comment can\ntype   shield   0    0    0\n"
                                "ruler    1000     0   200   400   0 top\n");
    ASSERT_GE(load_odd_parts(), 0);
    EXPECT_EQ(type_mark_letter("shield"), 'O');
    EXPECT_EQ(type_mark_letter("r0805"), ' ');
    kyv::cad::reset_odd_parts();
}

} // namespace
