/*
 * These tests check how component types are assigned to a board's locations after it has loaded,
 * driven by a setting in the board's own .pro.xml file. The fixture builds a small board, writes
 * the setting and runs after_board_load with a fake library, source and unit. The assigner changes
 * DeviceType in the shared board and may add types to the library, so the tests compare the
 * locations, the library and the getBNPN.txt file it leaves.
 */
#include "../types/LegacyFixture.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/PartNumberAssigner.h"
#include "tools/roadworld/PlxFakes.h"

namespace
{

// The unit lets a test hold back the assignment through initialised and counts the coordinate
// resets, which tell whether the work after loading was reached.
struct AssignmentTestUnit : AssignmentUnit
{
    bool initialised = true;
    int resets = 0;
    bool Exists() const override { return true; }
    bool IsInitialised() const override { return initialised; }
    void ResetImageCoordinates() override { ++resets; }
};

// The source agrees to everything and does no work. Its use is the list of location names it was
// asked about, in the order of the questions.
struct AssignmentTestSource : BoardInfoSource
{
    bool autoBridge = false;
    std::vector<std::string> bridgeLocations;
    bool Load(BoardInfo&, bool) override { return true; }
    bool ComputeSearchAreas(std::deque<Location>&, const std::string&, int) override
    {
        return true;
    }
    bool IsAutoBridgeActive() const override { return autoBridge; }
    bool IsAutoBridgeLocation(Location location) override
    {
        bridgeLocations.push_back(location.name);
        return true;
    }
};

class PartNumberAssignerTest : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        board_.Name = "board1";
        board_.Shapes.emplace_back("R0805");
        board_.Shapes.emplace_back("C0603");
        board_.PartNumbers.emplace_back("P1234");
        board_.PartNumbers.emplace_back("P77");
        // The pointers are taken after the last shape and part number has been added, so later
        // growth cannot move what they point at. r1 and r2 share one pair, which lets a test see
        // whether a type is created twice.
        Add("r1", &board_.Shapes[0], &board_.PartNumbers[0]);
        Add("r2", &board_.Shapes[0], &board_.PartNumbers[0]);
        Add("c1", &board_.Shapes[1], &board_.PartNumbers[1]);
    }
    void Add(const std::string& name, Shape* shape, PartNumber* partNumber)
    {
        Location& location = board_.Locations.emplace_back();
        location.name = name;
        // The type own marks a location that the assigner has not touched.
        location.DeviceType = "own";
        location.ParentShape = shape;
        location.ParentPartNumber = partNumber;
    }
    // The file name must match board_.Name, because the setting is looked up by the board's name.
    void ProXml(const std::string& body)
    {
        Write("cad/board1.pro.xml", "<?xml version=\"1.0\" ?>\n<Config>" + body + "</Config>\n");
    }
    void Run()
    {
        PartNumberAssigner assigner(board_, library_);
        EXPECT_TRUE(after_board_load(assigner, source_, unit_));
    }
    std::vector<std::string> Types() const
    {
        std::vector<std::string> types;
        for (const Location& l : board_.Locations)
            types.push_back(l.DeviceType);
        return types;
    }

    BoardInfo board_;
    FakeTypeLibrary library_;
    AssignmentTestSource source_;
    AssignmentTestUnit unit_;
};

TEST_F(PartNumberAssignerTest, WithoutTheSettingLocationsKeepTheirTypes)
{
    Run(); // no .pro.xml
    EXPECT_EQ(Types(), std::vector<std::string>(3, "own"));
    EXPECT_FALSE(Exists("getBNPN.txt"));
    // The file now exists but lacks the setting. The types stay as they are, and this time
    // getBNPN.txt is written with a 0.
    ProXml("<Other>1</Other>");
    Run();
    EXPECT_EQ(Types(), std::vector<std::string>(3, "own"));
    EXPECT_EQ(Read("getBNPN.txt"), "board1\n0\n");
    // The coordinates are reset on both runs, although neither assigned a type.
    EXPECT_EQ(unit_.resets, 2);
}

TEST_F(PartNumberAssignerTest, SettingFalseGivesEachPairAPasteTypeCreatedOnce)
{
    ProXml("<AutoAssignToPartNumAlg>false</AutoAssignToPartNumAlg>");
    Run();
    EXPECT_EQ(Read("getBNPN.txt"), "board1\n1\n");
    // The name is built from the part number without its P and the shape in lower case, so P1234
    // on R0805 gives pa_1234_r0805.
    EXPECT_EQ(Types(), (std::vector<std::string>{"pa_1234_r0805", "pa_1234_r0805", "pa_77_c0603"}));
    // Besides the types of the pairs, each shape also gets one with the number 9999.
    EXPECT_GE(library_.find_dev_type("pa_9999_r0805"), 0);
    EXPECT_GE(library_.find_dev_type("pa_9999_c0603"), 0);
    const auto created = [&](const std::string& type)
    {
        return std::count(library_.automaticPasteTypes.begin(), library_.automaticPasteTypes.end(),
                          type);
    };
    // Two locations use this pair, but the second must find the type made for the first.
    EXPECT_EQ(created("pa_1234_r0805"), 1);
    EXPECT_EQ(created("pa_9999_r0805"), 1);
}

TEST_F(PartNumberAssignerTest, PartNumberTableTypeIsUsedAndMissingLinksAreSkipped)
{
    // The key joins part number and shape, as in P77_C0603. For any other key the table answers
    // n0000, and the assigner falls back to a paste type.
    struct TableLibrary : FakeTypeLibrary
    {
        std::string type_of_part_number(const std::string& key) override
        {
            return key == "P77_C0603" ? "cap_type" : "n0000";
        }
    } library;
    ProXml("<AutoAssignToPartNumAlg>0</AutoAssignToPartNumAlg>");
    // A location without a shape offers no pair to build a name from, so it is skipped and keeps
    // its type.
    Add("loose", nullptr, &board_.PartNumbers[0]);
    PartNumberAssigner assigner(board_, library);
    after_board_load(assigner, source_, unit_);
    EXPECT_EQ(Types(),
              (std::vector<std::string>{"pa_1234_r0805", "pa_1234_r0805", "cap_type", "own"}));
}

TEST_F(PartNumberAssignerTest, NothingRunsBeforeTheUnitIsInitialised)
{
    ProXml("<AutoAssignToPartNumAlg>false</AutoAssignToPartNumAlg>");
    // The call still returns true, as Run checks, but neither the types nor the coordinates are
    // touched.
    unit_.initialised = false;
    Run();
    EXPECT_EQ(Types(), std::vector<std::string>(3, "own"));
    EXPECT_EQ(unit_.resets, 0);
}

TEST_F(PartNumberAssignerTest, AutoBridgeAsksTheSourceWhenThePartBridgesAndTheTypeDoesNot)
{
    ProXml("<AutoAssignToPartNumAlg>false</AutoAssignToPartNumAlg>");
    // Just the part type pa_1234 gets a non-zero second value; the assigned pa_1234_r0805 has
    // none. The source is therefore asked about r1 and r2 and not about c1, whose part is P77.
    library_.types["pa_1234"].camdata = {0, 3, 0, 0};
    source_.autoBridge = true;
    Run();
    EXPECT_EQ(source_.bridgeLocations, (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(PartNumberAssignerTest, UnsafeBoardNameReadsNothing)
{
    board_.Name = "../board1";
    // A refused name gives true, the opposite of the value that starts the assignment, so the
    // board keeps its types.
    EXPECT_TRUE(read_auto_assign_setting(board_));
    EXPECT_FALSE(Exists("getBNPN.txt"));
}

} // namespace
