/*
 * Drives the odd part editor from scripted input: an odd parts file is written, a part is edited
 * or picked, and the form size, the file and the table in memory are then checked. The fixture
 * resets that table before and after each test, because it outlives a single test. The answers
 * must be queued before the editor call that reads them.
 */
#include "EditorFixture.h"

#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/editor/OddPartEditor.h"
#include "engine/board/legacy/editor/TypeEditor.h"

namespace
{

using kyv::testing::ScriptedConsoleInput;

// shield has two rulers and conn has one, so their forms differ in size.
const char* const kOddParts = "comment shield_can\n"
                              "type   shield   0  120  -40\n"
                              "ruler    1000     0   200   400   0 top\n"
                              "ruler   -1000     0   200   400  90 bottom\n"
                              "comment \n"
                              "type     conn  90    0    0\n"
                              "ruler       0  2000   600   300   0 pin1\n";

class OddPartEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        LoadLibrary(TypeText("shield") + TypeText("conn") + TypeText("r0805") + TypeText("n0000"));
        Write("data/odd_parts.bin", kOddParts);
        kyv::cad::reset_odd_parts();
    }
    void TearDown() override
    {
        kyv::cad::reset_odd_parts();
        EditorFixture::TearDown();
    }

    // The type editor on an odd type: its X offset (field 2) typed, then
    // Escape and the answer to the save question.
    void EditXOffset(const std::string& value, bool save)
    {
        ScriptedConsoleInput input;
        set_edit_field_index(2);
        input.Type(value).Keys({console_keys::kEscape}).Answer(save);
        edit_component_type("shield");
    }
};

TEST_F(OddPartEditorTest, TheTypeEditorHandsOddTypesToTheOddPartFormAndSavesOnYes)
{
    EditXOffset("150", true);
    // Five fields for the type and five for each of its two rulers give 15.
    EXPECT_EQ(odd_part_form_field_count(), 5 + 5 * 2);
    EXPECT_NE(Read("data/odd_parts.bin").find("type   shield   0  150  -40"), std::string::npos)
        << Read("data/odd_parts.bin");
    EXPECT_NE(console.find(" F1: Inspect,  F7: Next Row,  F8: Inspect All,  F9 Remake CAD "),
              std::string::npos);
}

TEST_F(OddPartEditorTest, NoReadsTheFileAgain)
{
    EditXOffset("150", false);
    EXPECT_EQ(Read("data/odd_parts.bin"), kOddParts);
    // The refused 150 must not stay in memory either, so the table has to show 120 again.
    const int index = find_odd_part("shield", 1);
    // A negative index would become a huge subscript below, so the test stops here.
    ASSERT_GE(index, 0);
    EXPECT_EQ(kyv::cad::odd_parts_table().types[static_cast<std::size_t>(index)].xOffset, 120);
}

TEST_F(OddPartEditorTest, PickingAsksForTheTypeAndRefusesOthers)
{
    ScriptedConsoleInput input;
    input.Line("conn").Line("r0805");
    EXPECT_EQ(pick_odd_part(1), 0);
    EXPECT_EQ(odd_part_form_field_count(), 5 + 5);
    // r0805 is in the component library but not in the odd parts file, so it is refused.
    EXPECT_EQ(pick_odd_part(1), -1);
    EXPECT_NE(console.find("Error: Cannot find odd part r0805"), std::string::npos);
    EXPECT_EQ(input.Prompts().front().find("Which Odd Part do you want to edit"), 1u);
}

} // namespace
