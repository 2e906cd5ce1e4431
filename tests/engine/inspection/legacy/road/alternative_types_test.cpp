// Alternative types: the file read and written, the retries chosen by the
// failure modes, the editing operations.

#include "RoadFixture.h"

#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/legacy/views/AlternativeTypeEdits.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"

#include "engine/board/links/CadLink.h"
#include "support/console/ScriptedConsoleInput.h"

namespace
{

// The edits' messages are not waited for.
struct AltMessagesUnwaited : ViewRoadLink
{
    void SleepSeconds(int) override {}
};

class AlternativeTypes : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        LoadLibrary(TypeText("c1") + TypeText("c2") + TypeText("c3") + TypeText("c4") +
                    TypeText("c5") + TypeText("d1"));
    }

    AltMessagesUnwaited unwaited;
    LinkInstallation<ViewRoadLink> waits = install_view_road_link(unwaited);
};

TEST_F(AlternativeTypes, FailureModesChooseTheRetries)
{
    Write("data/alternative_types.dat", "a c1 c2 c3 c4 c5\nm 7 0 3 7 7\n");
    ASSERT_EQ(load_alternative_types(), 1);
    alternative_types().loadNeeded = false;
    std::string type;
    EXPECT_EQ(ga_type("c1", type, 1, 0x400), -1); // mode 0 retries only on Missing
    EXPECT_EQ(type, "c1");
    EXPECT_EQ(ga_type("c1", type, 1, 0x401), 1);
    EXPECT_EQ(type, "c2");
    EXPECT_EQ(ga_type("c1", type, 2, 0x400), 2); // mode 3: Missing + Skew
    EXPECT_EQ(type, "c3");
    EXPECT_EQ(ga_type("c1", type, 5, 0x1), 0); // past the names: the primary, which ends it
    EXPECT_EQ(ga_type("c9", type, 1, 0x1), -1);
    EXPECT_EQ(ga_type("c1", type, -1, 0x1), -1);
    EXPECT_EQ(tiat("c4"), 1);
    EXPECT_EQ(tiat("d1"), 0);
    EXPECT_EQ(find_primary_alternative("c1"), 0);
    EXPECT_EQ(find_primary_alternative("c2"), -1);
}

TEST_F(AlternativeTypes, UnknownTypesAreDroppedAndModesFollowTheLastRecord)
{
    Write("data/alternative_types.dat", "a c1 zz c2\nm 1 2 3 4 5\na zz c3\nm 9 9 9 9 9\n");
    ASSERT_EQ(load_alternative_types(), 1);
    const AltTypeRecord& r = alternative_types().records[0];
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.names[1], "c2");
    EXPECT_EQ(r.modes[0], 7); // clamped from 9 by the second "m" line
    EXPECT_EQ(r.modes[1], 7);
}

TEST_F(AlternativeTypes, TheFileRoundTripsThroughSaveAndLoad)
{
    ASSERT_EQ(load_alternative_types(), -1);
    EXPECT_EQ(add_primary_alternative("c1", "c2", 0), 1);
    EXPECT_EQ(add_primary_alternative("c1", "c3", 3), 1);
    EXPECT_EQ(add_primary_alternative("d1", "", -1), -1); // no menu answer: aborted
    EXPECT_EQ(save_alternative_types(0), 2);
    const std::string saved = Read("data/alternative_types.dat");
    ASSERT_EQ(load_alternative_types(), 2);
    EXPECT_EQ(alternative_types_text(), saved);
    EXPECT_EQ(alternative_types().records[0].modes[2], 3);
    EXPECT_EQ(delete_alternative("c9"), -1);
    EXPECT_EQ(delete_alternative("c2"), 1);
    EXPECT_EQ(apply_alternative_command("c1", "c3"), 1);
    EXPECT_EQ(apply_alternative_command("d1", ""), 1);
    EXPECT_EQ(apply_alternative_command("c5", ""), 0);
}

TEST_F(AlternativeTypes, AnotherLibraryReadsItsOwnFileAndFallsBack)
{
    LoadLibrary(TypeText("c1") + TypeText("c2"), "data/other.dat");
    Write("data/alternative_types.dat", "a c1 c2\n");
    EXPECT_EQ(load_alternative_types(), 1);
    EXPECT_EQ(get_alternative_types_file_name(), "data/alternative_types.dat");
    Write("data/other.alt", "a c2 c1\n");
    EXPECT_EQ(load_alternative_types(), 1);
    EXPECT_EQ(get_alternative_types_file_name(), "data/other.alt");
    EXPECT_EQ(alternative_types().records[0].names[0], "c2");
}

TEST_F(AlternativeTypes, RecordsWithLightingFlagsAreMarked)
{
    LoadLibrary(TypeText("c1") + TypeText("c2", "LEADS 0 0 0 0 0 1\n") + TypeText("c3"));
    Write("data/alternative_types.dat", "a c1 c2\na c3\n");
    ASSERT_EQ(load_alternative_types(), 2);
    EXPECT_EQ(get_alternative_lighting_flag("c1"), 1);
    EXPECT_EQ(get_alternative_lighting_flag("c3"), 0);
    EXPECT_EQ(get_alternative_lighting_flag("c9"), 0);
    EXPECT_EQ(apply_alternative_command("c1", "c2"), 1);
    EXPECT_EQ(get_alternative_lighting_flag("c1"), 0);
}

// The library list's pick: the type the engineer chose.
struct PickedType : CadLink
{
    std::optional<std::string> picked;
    std::optional<std::string> SelectTypeFromList() override { return picked; }
};

class AlternativeTypeEditing : public AlternativeTypes
{
protected:
    void SetUp() override
    {
        AlternativeTypes::SetUp();
        Write("data/alternative_types.dat", "a c1 c2\nm 7 0 7 7 7\n");
        ASSERT_EQ(load_alternative_types(), 1);
    }

    PickedType pick;
};

TEST_F(AlternativeTypeEditing, TheFailureModeMenuTakesTheFirstDigitAndWithoutOneIsAborted)
{
    {
        // Not a digit of the menu, then 8, then 3: the menu is shown until 3.
        kyv::testing::ScriptedConsoleInput keys;
        keys.Type("x83");
        EXPECT_EQ(add_primary_alternative("c1", "c3", -1), 1);
        // The keys run out: aborted, nothing placed.
        EXPECT_EQ(add_primary_alternative("c1", "c4", -1), -1);
    }
    const AltTypeRecord& r = alternative_types().records[0];
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.names[2], "c3");
    EXPECT_EQ(r.modes[2], 3);
    EXPECT_TRUE(alternative_types().changed);
    // The engine's own console has no keys: aborted at once.
    EXPECT_EQ(add_primary_alternative("c1", "c4", -1), -1);
    EXPECT_EQ(alternative_types().records[0].count, 3);
}

TEST_F(AlternativeTypeEditing, PicksComeFromTheLibraryAndTheRecord)
{
    const auto cad = install_cad_link(pick);
    // Without a key source no pick is offered (the list would wait for
    // minutes): aborted.
    pick.picked = "c4";
    EXPECT_EQ(insert_alternative_type("c1", "", 7), -1);
    kyv::testing::ScriptedConsoleInput keys;
    keys.KeepWaiting();
    EXPECT_EQ(insert_alternative_type("c1", "", 7), 1);
    EXPECT_EQ(alternative_types().records[0].names[2], "c4");
    pick.picked.reset(); // the engineer left the list
    EXPECT_EQ(insert_alternative_type("c1", "", 7), -1);
    EXPECT_EQ(insert_alternative_type("c9", "c4", 7), -1); // no record

    // The record's second alternative picked for deletion: c4 goes, c2 stays.
    keys.Keys({14, '\r'});
    EXPECT_EQ(delete_alternative_type("c1", ""), 1);
    AltTypeRecord r = alternative_types().records[0];
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.names[1], "c2");
    EXPECT_EQ(r.modes[1], 0);
    EXPECT_EQ(delete_alternative_type("c1", "c5"), -1);

    pick.picked = "c3";
    EXPECT_EQ(insert_primary_alternative("r0805"), 1);
    EXPECT_EQ(insert_primary_alternative("r0805"), -1); // already there
    EXPECT_EQ(list_alternatives(),
              (std::vector<std::string>{"c1              " + std::string(11, ' ') + "c2 0",
                                        "c3              "}));
    EXPECT_EQ(delete_primary_alternative("c3"), 1);
    EXPECT_EQ(delete_primary_alternative("c3"), -1);
    EXPECT_EQ(delete_primary_alternative("c1"), 0);
    EXPECT_EQ(list_alternatives(), std::vector<std::string>{"-"});
}

TEST_F(AlternativeTypeEditing, AFullRecordTakesNoFurtherAlternative)
{
    EXPECT_EQ(add_primary_alternative("c1", "c3", 1), 1);
    EXPECT_EQ(add_primary_alternative("c1", "c4", 2), 1);
    EXPECT_EQ(add_primary_alternative("c1", "c5", 4), 1);
    EXPECT_EQ(add_primary_alternative("c1", "d1", 4), 0);
    // An equal name takes its position again with the new mode.
    EXPECT_EQ(add_primary_alternative("c1", "c4", 6), 1);
    EXPECT_EQ(alternative_types().records[0].modes[3], 6);
}

TEST_F(AlternativeTypeEditing, APrimarysAlternativesAreCopiedIntoAnotherLibrary)
{
    Write("data/alternative_types.dat", "a c1 c2 c3\nm 7 0 3 7 7\n");
    ASSERT_EQ(load_alternative_types(), 1);
    const std::string source = "data/dizovid.dat";
    Write("data/target.dat", TypeText("d1"));
    LoadLibrary(TypeText("d1") + TypeText("c3"), "data/target.dat");
    // c2 is new to the target; c3 is there and the engineer keeps it.
    kyv::testing::ScriptedConsoleInput answers;
    answers.Answer(false).Answer(true);
    EXPECT_EQ(copy_alternative_types_to_library("data/target.dat", source, "c1"), 1);
    EXPECT_EQ(database_name, "data/target.dat");
    EXPECT_GE(find_dev_type("c2"), 0);
    EXPECT_LT(find_dev_type("c4"), 0);
    EXPECT_EQ(copy_alternative_types_to_library("data/target.dat", source, "c9"), 0);
    // Replacing c2 from a library that cannot be read: refused.
    EXPECT_EQ(copy_alternative_types_to_library("data/target.dat", "data/none.dat", "c1"), -1);
}

} // namespace
