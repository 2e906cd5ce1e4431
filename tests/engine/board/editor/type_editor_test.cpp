/*
 * Checks the component type editor at three levels: the binding of its forms, the commands of its
 * screens and whole sessions with scripted keys. Binding points form fields at the parameters of a
 * library record and sets labels, limits and protection from the type's family, the light type and
 * the record itself. Screen commands act on the type chosen by select_type, and editorRun counts
 * the calls they lead to. Sessions queue their keys first, then open the editor and look at the
 * saved library, the log and those counts.
 */
#include "EditorFixture.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/editor/TypeEditor.h"
#include "engine/board/legacy/editor/TypeForms.h"
#include "engine/board/legacy/library/InFilesFlag.h"

#include <array>
#include <set>
#include <sstream>
#include <vector>

namespace
{

using kyv::testing::ScriptedConsoleInput;
namespace keys = console_keys;

class TypeEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        LoadLibrary(TypeText("r0805") + TypeText("s0603") + TypeText("pa_20x30") +
                    TypeText("c1206") + TypeText("g0402") + TypeText("t0805") + TypeText("z1") +
                    TypeText("v1") + TypeText("n0000"));
    }

    // The name must be one that SetUp loaded, as the index goes straight into dev_types. The
    // result refers to the library's own record, so a change to it is seen by the next binding.
    DeviceTypeRecord& Record(const char* name) { return dev_types[find_type_index_exact(name)]; }
};

TEST_F(TypeEditorTest, ComponentFormShowsTheJointFieldsOnlyForSAndZUnderJointLighting)
{
    struct Case
    {
        const char* type;
        int lightType;
        int fields;
    };
    for (const Case& c :
         {Case{"r0805", 2, 34}, Case{"s0603", 2, 36}, Case{"z1", 2, 36}, Case{"s0603", 1, 34}})
    {
        SCOPED_TRACE(c.type);
        std::array<EditField, kComponentFormFields> fields{};
        EXPECT_EQ(bind_component_form(fields.data(), Record(c.type), c.lightType), c.fields);
    }
    std::array<EditField, kComponentFormFields> fields{};
    DeviceTypeRecord& r = Record("r0805");
    bind_component_form(fields.data(), r, 0);
    EXPECT_STREQ(fields[12].label, "LEAD PITCH    : ");
    EXPECT_EQ(fields[12].value, &r.params[15]);
    // The array needs room for the whole form: r0805 shows 34 fields under light type 2, yet entry
    // 35 is bound for it here.
    EXPECT_EQ(fields[35].value, &r.params[3]);
    EXPECT_EQ(fields[0].isProtected, 1);
    EXPECT_EQ(fields[1].isProtected, 0);
    // Bit 1 of parameter 4 protects fields 1 to 34.
    r.params[4] = 2;
    // Protection is worked out while binding, so the changed parameter takes effect only after
    // another bind.
    bind_component_form(fields.data(), r, 0);
    EXPECT_EQ(fields[1].isProtected, 1);
    EXPECT_EQ(fields[34].isProtected, 1);
    EXPECT_EQ(fields[35].isProtected, 0);
}

TEST_F(TypeEditorTest, LengthLimitsAreScaledOnceForMicrons)
{
    // The fixture's scales are in microns (factor 25).
    std::array<EditField, kComponentFormFields> fields{};
    bind_component_form(fields.data(), Record("r0805"), 0);
    // The second bind must start again from the unscaled limit: 2500 * 25 is 62500, while scaling
    // twice would give 1562500.
    bind_component_form(fields.data(), Record("r0805"), 0);
    EXPECT_EQ(fields[2].maximum, 2500 * 25);
    EXPECT_EQ(fields[1].maximum, 47); // the comment is not a length
    std::array<EditField, kThresholdFormFields> thresholds{};
    bind_threshold_form(thresholds.data(), Record("r0805"), 0);
    // Only the lengths are scaled: entry 1 becomes 150 * 25 = 3750, while entries 0 and 3 keep
    // their plain limits.
    EXPECT_EQ(thresholds[0].maximum, 999);
    EXPECT_EQ(thresholds[1].maximum, 150 * 25);
    EXPECT_EQ(thresholds[3].maximum, 4999);
}

TEST_F(TypeEditorTest, ThresholdLabelsFollowLightTypeAndFamily)
{
    struct Case
    {
        const char* type;
        int lightType;
        int shown;
        const char* field1;
        const char* lastShown;
    };
    const Case cases[] = {
        {"r0805", 1, 4, "HORIZONTAL    : ", "SKEW          : "},
        {"pa_20x30", 2, 4, "UPPER AREA     : ", "VERTICAL       : "},
        {"g0402", 2, 6, "HORIZONTAL     : ", "UPPER VOLUME   : "},
        {"s0603", 2, 8, "HORIZONTAL     : ", "Dewetted % Thr : "},
        {"t0805", 2, 8, "HORIZONTAL     : ", "Body Sigma Thr : "},
        {"c1206", 2, 7, "HORIZONTAL     : ", "JOINT 3        : "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        std::array<EditField, kThresholdFormFields> fields{};
        EXPECT_EQ(bind_threshold_form(fields.data(), Record(c.type), c.lightType), c.shown);
        EXPECT_STREQ(fields[1].label, c.field1);
        // The count returned is also the end of the visible fields, so the last one shown sits at
        // count - 1.
        EXPECT_STREQ(fields[c.shown - 1].label, c.lastShown);
    }
    std::array<EditField, kThresholdFormFields> fields{};
    bind_threshold_form(fields.data(), Record("c1206"), 2);
    EXPECT_STREQ(fields[5].label, "Body Threshold : ");
    // The same array is bound again, so the label left by c1206 has to be replaced.
    bind_threshold_form(fields.data(), Record("r0805"), 2);
    EXPECT_STREQ(fields[5].label, "JOINT 2        : ");
    // The paste form binds its upper area where others have the horizontal.
    bind_threshold_form(fields.data(), Record("pa_20x30"), 0);
    EXPECT_EQ(fields[1].value, &Record("pa_20x30").params[32]);
}

TEST_F(TypeEditorTest, PasteTypesIgnoreF5ToF8)
{
    for (const char* type : {"pa_20x30", "r0805"})
    {
        SCOPED_TRACE(type);
        select_type(type);
        // The counts add up over calls, so they are cleared for the second type.
        editorRun.calls.clear();
        // The screen reports 1 for these codes even when a paste type ignores them; only the call
        // counts tell the two cases apart.
        for (int code = 1005; code <= 1008; ++code)
            EXPECT_EQ(component_screen_command(code), 1);
        const int expected = type[0] == 'p' ? 0 : 1;
        EXPECT_EQ(editorRun.calls["alternative"], expected);
        EXPECT_EQ(editorRun.calls["ffp"], expected);
        EXPECT_EQ(editorRun.calls["partial row"], expected);
        EXPECT_EQ(editorRun.calls["large"], expected);
    }
}

TEST_F(TypeEditorTest, F9SavesTheEditedCommentAndTheLogRecordsOpeningAndClosing)
{
    const std::string before = Read("data/dizovid.dat");
    ScriptedConsoleInput input;
    // The editor starts at the remembered field, so it is set to 0 for a single Tab to reach the
    // comment.
    set_edit_field_index(0);
    // Field 1 is the comment: Tab to it, type, F9, Escape.
    input.Keys({'\t'}).Type("tape 7").Keys({keys::kF1 + 8, keys::kEscape});
    EXPECT_EQ(edit_component_type("r0805"), 0);
    EXPECT_FALSE(in_database_editor());
    const std::vector<std::string> was = TextLines(before);
    const std::vector<std::string> now = TextLines(Read("data/dizovid.dat"));
    // The old lines are taken out one copy at a time, so repeated lines are counted properly. What
    // remains is what the save added.
    std::multiset<std::string> added(now.begin(), now.end());
    for (const std::string& line : was)
        if (auto it = added.find(line); it != added.end())
            added.erase(it);
    EXPECT_EQ(added, (std::multiset<std::string>{"# tape 7"}));
    // One line left over and a file longer by one together mean that no old line was lost or
    // changed.
    EXPECT_EQ(now.size(), was.size() + 1);
    const std::string edits = Read("log/edit_database.log");
    EXPECT_NE(edits.find("Opening"), std::string::npos) << edits;
    EXPECT_NE(edits.find("Closing"), std::string::npos) << edits;
    EXPECT_EQ(editorRun.calls["skip file"], 1);
    EXPECT_EQ(editorRun.calls["alt offsets"], 1);
}

TEST_F(TypeEditorTest, WithoutChangesTheEditorDoesNotClose)
{
    ScriptedConsoleInput input;
    input.Keys({keys::kEscape});
    edit_component_type("r0805");
    EXPECT_EQ(editorRun.calls["alt offsets"], 0);
    // Closing is logged after a session that changed something; Escape alone must leave no such
    // entry.
    EXPECT_EQ(Read("log/edit_database.log").find("Closing"), std::string::npos);
}

TEST_F(TypeEditorTest, MissingTypeAndF12Help)
{
    ScriptedConsoleInput input;
    edit_component_type("q9999");
    EXPECT_NE(console.find("Device Type (q9999) not found in ZQX Component Library !"),
              std::string::npos);
    select_type("r0805");
    EXPECT_EQ(component_screen_command(1012), 1);
    EXPECT_NE(console.find("Help for the Database Editor for Type r0805"), std::string::npos);
    EXPECT_EQ(console_.keyWaits, 1);
    // The pauses are recorded in two places, so their sum is checked. It covers both the missing
    // type message and the help.
    EXPECT_EQ(run_.sleptSeconds + editorRun.sleptSeconds, 2);
}

TEST_F(TypeEditorTest, InspectionShowsTheSavedImageWhenImagesComeFromFiles)
{
    select_type("r0805");
    EXPECT_EQ(inspect_cur_dev_type(), 1);
    EXPECT_EQ(editorRun.calls["inspect"], 1);
    set_in_files(1);
    inspect_cur_dev_type();
    // The flag is global, so it is put back before the checks.
    set_in_files(0);
    EXPECT_EQ(editorRun.calls["saved image"], 1);
    // Still 1 from the first call: with images from files the second call shows the saved image
    // instead of inspecting.
    EXPECT_EQ(editorRun.calls["inspect"], 1);
}

TEST_F(TypeEditorTest, ColourScreenCommandsReachTheRun)
{
    select_type("r0805");
    colour_screen_command(1003); // the colour list is for "v" types only
    colour_screen_command(1008);
    EXPECT_EQ(editorRun.calls["colour 1003"], 0);
    select_type("v1");
    colour_screen_command(1003);
    EXPECT_EQ(editorRun.calls["colour 1003"], 1);
    // This one call came from r0805 above, as v1 was sent only 1003. Command 1008 is therefore not
    // limited to "v" types.
    EXPECT_EQ(editorRun.calls["colour 1008"], 1);
}

TEST(TrainingModeLabel, AutomaticBodyColoursName)
{
    DeviceTypeRecord r{};
    using Label = std::variant<int, std::string>;
    // Comparing variants checks the kind as well as the value, so a number where a text is due
    // fails. Without a record the result is the number 0.
    EXPECT_EQ(training_mode_label(nullptr, 'r', 3), Label(0));
    r.params[10] = 4;
    EXPECT_EQ(training_mode_label(&r, 'x', 3), Label(std::string("<Auto Classifying>")));
    EXPECT_EQ(training_mode_label(&r, 'x', 1), Label(std::string("<Auto Training>")));
    EXPECT_EQ(training_mode_label(&r, 'x', 0), Label(0));
    r.params[10] = 5;
    EXPECT_EQ(training_mode_label(&r, 'c', 2), Label(std::string("<Auto Training>")));
    // Same parameter and mode as the line before, but the letter is x instead of c, which gives 0
    // instead of a text.
    EXPECT_EQ(training_mode_label(&r, 'x', 2), Label(0));
    r.params[10] = 7;
    // Here parameter 10 has no text of its own and comes back as the number 7.
    EXPECT_EQ(training_mode_label(&r, 'c', 2), Label(7));
}

} // namespace
