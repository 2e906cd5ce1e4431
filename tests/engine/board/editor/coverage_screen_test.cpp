/*
 * Drives the coverage screen with scripted keys and checks which pad records an edit reaches. The
 * screen works on its own copy of the current component's record; a save command carries that copy
 * to the stored records, which PadSizeX looks up separately. The copy outlives a closed screen, so
 * SetUp loads fresh pad data and forgets the last component before each test.
 */
#include "EditorFixture.h"

#include "engine/board/legacy/editor/CoverageScreen.h"
#include "engine/board/legacy/footprint/PackageLibraryFlat.h"

namespace
{

using kyv::testing::ScriptedConsoleInput;

class CoverageScreenTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        const std::string values = " THREE 1 2 0 0 3 4 5 6 7 8 9 10 11 12 13 14 15\n";
        // All three components start with the same values; c1 and c2 share the group grp, while c3
        // is in another.
        Write("cad/b.pad", "c1 a1 grp" + values + "c2 a2 grp" + values + "c3 a3 other" + values);
        load_pad_info("cad/b.pad");
        forget_coverage_component();
        editorRun.component = "1:c1";
    }

    static int PadSizeX(const char* component)
    {
        PadInfoRecord r{};
        find_pad_info(component, &r);
        return r.SizeX;
    }

    // Opens the screen, types the pad's X size and ends with the command.
    static void EditPadSizeX(const std::string& value, int command)
    {
        ScriptedConsoleInput input;
        // The field index outlasts the screen, so it is set back to the first field; from there
        // two tabs lead to the X size.
        set_edit_field_index(0);
        input.Keys({'\t', '\t'}).Type(value).Keys({command, console_keys::kEscape});
        run_coverage_screen();
    }
};

TEST_F(CoverageScreenTest, F3SavesThisComponentOnlyAndF2ItsWholeGroup)
{
    // Also serves for c3 below, as both start with the same size.
    const int before = PadSizeX("c2");
    EditPadSizeX("500", 1003);
    EXPECT_EQ(PadSizeX("c1"), 500);
    EXPECT_EQ(PadSizeX("c2"), before);
    EXPECT_NE(Read("cad/b.pad").find("c1"), std::string::npos);

    // Saving for the group changes c2 along with c1, but not c3.
    EditPadSizeX("600", 1002);
    EXPECT_EQ(PadSizeX("c1"), 600);
    EXPECT_EQ(PadSizeX("c2"), 600);
    EXPECT_EQ(PadSizeX("c3"), before);
}

TEST_F(CoverageScreenTest, ReopeningKeepsTheEditsAndTheFormShowsTheName)
{
    EditPadSizeX("777", 1008); // F8 saves nothing
    EXPECT_NE(PadSizeX("c1"), 777);
    ScriptedConsoleInput input;
    input.Keys({console_keys::kEscape});
    run_coverage_screen();
    // The component is still the same, so reopening does not load the stored record over the
    // unsaved 777.
    EXPECT_EQ(coverage_pad_record().SizeX, 777);
    EXPECT_STREQ(static_cast<const char*>(coverage_form_fields()[0].value), "c1");
    PadInfoRecord current{};
    get_current_pad_info(&current);
    EXPECT_EQ(current.SizeX, 777);
}

TEST_F(CoverageScreenTest, ComponentWithoutRecordsShowsZeros)
{
    editorRun.component = "2:nothere";
    // The records must be zeroed for an unknown component, or values of the one shown before would
    // remain in the form.
    load_coverage_editor_data();
    EXPECT_EQ(coverage_pad_record().SizeX, 0);
    EXPECT_EQ(coverage_lead_record().RowYDistance, 0);
    ScriptedConsoleInput input;
    run_coverage_screen();
    EXPECT_STREQ(static_cast<const char*>(coverage_form_fields()[0].value), "nothere");
    EXPECT_NE(console.find("ORI[ 0] AREA["), std::string::npos);
}

} // namespace
