/*
 * These tests cover the tools that work on part numbers and component types: grouping rows of
 * unknown type, adding a part number, extracting a board's own database, merging two libraries and
 * the type list's keys. Rows go into the global row table and types into the loaded library, and
 * each tool reads both and reports through return codes, console text or files. The fixture clears
 * the rows before and after each test because they are shared.
 */
#include "ProgramFilesFixture.h"

#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/cad/PartNumberTools.h"
#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "support/console/ScriptedConsoleInput.h"

#include <cstring>
#include <utility>

namespace
{

// The run's component tools as the type list and the database module use
// them: what they were asked, and the inspection mode while inspecting.
struct ComponentToolsRun : TestRun
{
    std::vector<std::string> tried;
    std::vector<std::string> sought;
    // This decides whether a search for a type succeeds, with 1, or fails with -1.
    bool typeOnBoard = true;
    std::optional<int> mode = 1; // empty: the run keeps no mode
    std::vector<int> modesWhenInspected;
    std::optional<int> TestNewPartType(const std::string& type, int, int) override
    {
        tried.push_back(type);
        return 0;
    }
    std::optional<int> GotoDeviceOrType(const std::string& text, int, int) override
    {
        sought.push_back(text);
        return typeOnBoard ? 1 : -1;
    }
    std::optional<int> InspectComponentNow(const std::string& component) override
    {
        // The mode is noted at the moment of inspection, because afterwards it has already been
        // put back.
        modesWhenInspected.push_back(mode.value_or(-1));
        return component == "r1" ? 0 : -1;
    }
    std::optional<int> SetInspectionMode(int value) override
    {
        // The old mode is handed back so that the caller can restore it. An empty result tells the
        // caller that there is nothing to restore.
        if (!mode.has_value())
            return std::nullopt;
        return std::exchange(*mode, value);
    }
};

class PartNumberToolsTest : public ProgramFilesTest
{
protected:
    void SetUp() override
    {
        ProgramFilesTest::SetUp();
        // The model has to be allocated before it can be cleared or given rows.
        ASSERT_GE(allocate_board_model(), 0);
        clear_board_model();
        LoadLibrary(TypeText("r0805") + TypeText("c0603"));
        // The flag is lowered last, so a 1 seen later comes from the test's own call and not from
        // loading the library.
        types_changed_flag() = 0;
    }
    void TearDown() override
    {
        clear_board_model();
        ProgramFilesTest::TearDown();
    }
    // Appends one row to the global table. The record is zeroed first so that no field keeps data
    // from an earlier test, and text that is too long is cut to its field.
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
    // The count of examined rows is 1 even though no row was added, so it cannot be used to tell
    // whether there were any.
    EXPECT_EQ(list_unknown_part_numbers(), 0);
    EXPECT_TRUE(kyv::cad::unknown_parts().groups.empty());
    EXPECT_EQ(kyv::cad::unknown_parts().rowsExamined, 1);
    EXPECT_EQ(next_unknown_part(), -1);
}

TEST_F(PartNumberToolsTest, UnknownRowsAreGroupedByPartNumber)
{
    // Three rows have the unknown type n0000 and two of them share PN-A, so the call returns 3
    // rows in 2 groups. The c1 row has a known type: it is examined but joins no group.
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
    // Each row has its own part number, so every row opens a group. The listing stops at the group
    // limit and the returned row count equals it, well before the 140 rows are used up.
    for (int i = 0; i < 140; ++i)
        Row(("r" + std::to_string(i)).c_str(), "n0000", ("PN" + std::to_string(i)).c_str());
    EXPECT_EQ(list_unknown_part_numbers(), kyv::cad::kUnknownPartGroups);
    EXPECT_EQ(kyv::cad::unknown_parts().groups.size(),
              static_cast<size_t>(kyv::cad::kUnknownPartGroups));
}

TEST_F(PartNumberToolsTest, AddedPartNumberFindsItsTypeAndMarksTypesChanged)
{
    // The number is added in lower case and found in upper case, so case must not matter between
    // the two.
    EXPECT_EQ(add_part_number("r0805", "p1234-x", 0), 1);
    EXPECT_EQ(type_of_part_number("P1234-X"), "r0805");
    EXPECT_EQ(types_changed_flag(), 1);
    int missing = 0;
    EXPECT_EQ(part_number_class("P1234-X", &missing), "r0805");
    EXPECT_EQ(missing, 0);
    // An unknown part number gives a dot as its class and sets the missing flag, which a
    // successful lookup leaves at 0.
    EXPECT_EQ(part_number_class("NOPE", &missing), ".");
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(add_part_number("r0805", "x", 0), -1); // too short to hash
    EXPECT_NE(console.find("WARNING: PART NUMBER <x> NOT ADDED !"), std::string::npos);
}

TEST_F(PartNumberToolsTest, BoardDatabaseHoldsTheTypesItsRowsUse)
{
    // The source holds three types and the board uses one of them. The extract must contain r0805
    // and leave out q1.
    Write("data/big.dat", TypeText("r0805") + TypeText("c0603") + TypeText("q1"));
    Row("r1", "r0805", "PN-A");
    // Nobody at the console is asked anything: a package's type copy never
    // stops there.
    kyv::testing::ScriptedConsoleInput input;
    input.KeepWaiting();
    EXPECT_EQ(extract_board_database(0, "cad/board1.dat", "data/big.dat"), 1);
    EXPECT_TRUE(input.Prompts().empty());
    const std::string extracted = Read("cad/board1.dat");
    EXPECT_NE(extracted.find("DEVICE    r0805"), std::string::npos) << extracted;
    EXPECT_EQ(extracted.find("DEVICE    q1"), std::string::npos);
    // A successful extract also makes the new file the current database.
    EXPECT_EQ(get_database_name(), "cad/board1.dat");
    // Both paths are checked: first a target that climbs out of its folder, then a source given as
    // an absolute path.
    EXPECT_EQ(extract_board_database(0, "../board1.dat", "data/big.dat"), -1);
    EXPECT_EQ(extract_board_database(0, "cad/board1.dat", "/etc/passwd"), -1);
    EXPECT_EQ(kyv::cad::database_module().extractBoardDatabase, &extract_board_database);
}

TEST_F(PartNumberToolsTest, TypeListTriesTheTypeAndFindsItsComponents)
{
    ComponentToolsRun run;
    const auto installed = install_inspection_run_link(run);
    // Key 1001 tries the type and prints the heading of the component list, while key 1005 looks
    // for components of that type on the board.
    EXPECT_EQ(kyv::cad::type_list_key(1001, "c0603"), 1);
    EXPECT_EQ(run.tried, std::vector<std::string>{"c0603"});
    EXPECT_NE(console.find(" Name    Feeder     Part Number Presence   X     X     Y    Skew\n"),
              std::string::npos);
    EXPECT_EQ(kyv::cad::type_list_key(1005, "c0603"), 1);
    EXPECT_EQ(console.find("Device Type NOT present"), std::string::npos);
    EXPECT_EQ(run.sleptSeconds, 0);
    // When the type is not found the key still returns 1. The failure shows as a console message
    // that is held for one second.
    run.typeOnBoard = false;
    EXPECT_EQ(kyv::cad::type_list_key(1005, "q1"), 1);
    EXPECT_EQ(run.sought, (std::vector<std::string>{"c0603", "q1"}));
    EXPECT_NE(console.find("\n\t  Device Type NOT present on board !\n"), std::string::npos);
    EXPECT_EQ(run.sleptSeconds, 1);
}

TEST_F(PartNumberToolsTest, ComponentIsInspectedInModeThreeAndTheModeIsPutBack)
{
    ComponentToolsRun run;
    const auto installed = install_inspection_run_link(run);
    // The run starts in mode 2 and both inspections see mode 3. The second one fails, and the old
    // mode must come back in that case too.
    run.mode = 2;
    EXPECT_EQ(inspect_component_mode3("r1"), 0);
    EXPECT_EQ(inspect_component_mode3("r9"), -1);
    EXPECT_EQ(run.modesWhenInspected, (std::vector<int>{3, 3}));
    EXPECT_EQ(run.mode, 2);
    // A run that keeps no mode still inspects; one that cannot inspect gives -1.
    run.mode.reset();
    EXPECT_EQ(inspect_component_mode3("r1"), 0);
    TestRun none;
    // The plain run takes the place of the one with tools and offers no inspection.
    const auto noTools = install_inspection_run_link(none);
    EXPECT_EQ(inspect_component_mode3("r1"), -1);
}

TEST_F(PartNumberToolsTest, MergeAddsTheSourcesOtherTypesAndKeepsTheTargetsOwn)
{
    // Both files define r0805 with different part numbers and CAMDATA, so the test can tell whose
    // definition survives.
    Write("cad/board1.dat", "USER PN-R\n" + TypeText("r0805", "CAMDATA 7 0 0 0\n"));
    Write("data/big.dat", "! header\nUSER PN-R2\n" + TypeText("r0805") + "\nUSER PN-Q1 PN-Q2\n" +
                              "# a transistor\n" + TypeText("q1", "CAMDATA 9 0 0 0\n"));
    EXPECT_EQ(merge_library_files("cad/board1.dat", "data/big.dat"), 1);
    EXPECT_EQ(get_database_name(), "cad/board1.dat");
    // The 7 is the target's own first CAMDATA value. The source's r0805 is dropped whole, and its
    // PN-R2 goes with it and stays unknown.
    EXPECT_EQ(Type("r0805").params[37], 7);
    EXPECT_EQ(Type("q1").params[37], 9);
    // The new type brings along all its part numbers and the comment line above it.
    EXPECT_EQ(type_of_part_number("PN-Q2"), "q1");
    EXPECT_EQ(type_of_part_number("PN-R"), "r0805");
    EXPECT_EQ(type_of_part_number("PN-R2"), "n0000");
    const std::string merged = Read("cad/board1.dat");
    EXPECT_NE(merged.find("# a transistor"), std::string::npos) << merged;
    // Again: nothing left to add.
    EXPECT_EQ(merge_library_files("cad/board1.dat", "data/big.dat"), 0);
    // A missing source gives -1, unlike the 0 for nothing left to add, and the target file stays
    // unchanged in both cases.
    EXPECT_EQ(merge_library_files("cad/board1.dat", "data/none.dat"), -1);
    EXPECT_EQ(Read("cad/board1.dat"), merged);
}

TEST_F(PartNumberToolsTest, TypeMarksNameOddPartsAndOthersBlank)
{
    // The type line makes shield an odd part, marked O, while an ordinary type gets a blank.
    Write("data/odd_parts.bin", "comment can\ntype   shield   0    0    0\n"
                                "ruler    1000     0   200   400   0 top\n");
    ASSERT_GE(load_odd_parts(), 0);
    EXPECT_EQ(type_mark_letter("shield"), 'O');
    EXPECT_EQ(type_mark_letter("r0805"), ' ');
    // The odd parts are kept outside the fixture, so they are cleared here for the tests that
    // follow.
    kyv::cad::reset_odd_parts();
}

} // namespace
