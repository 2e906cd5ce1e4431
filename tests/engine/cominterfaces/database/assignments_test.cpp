// Assignments of device types by location, part number and shape, the
// anded components and the untrained share, on the fixture's board.

#include "DatabaseFixture.h"

#include "engine/board/plx/PlacementTable.h"

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;
using namespace kyv::testing;

// Passed to the object as Designator values and read back as the source of an assignment. kNothing
// comes back when a location has its type from none of the three; for c5 the text is then the
// type's own name, "n0000".
constexpr int kLocation = 0, kPartNumber = 1, kShape = 2, kNothing = 5;
constexpr int kShapesUntrained = 1;

class DatabaseAssignments : public DatabaseFixture
{
protected:
    // S_OK is also returned for an unknown type, which changes nothing, so tests check the outcome
    // with TypeOf and How.
    void Assign(const std::string& type, const std::string& to, int designator)
    {
        ASSERT_EQ(object_.Assign(Bstr(type), Bstr(to), static_cast<::Designator>(designator)),
                  S_OK);
    }

    void Delete(const std::string& name, int designator)
    {
        ASSERT_EQ(object_.DeleteAssignment(Bstr(name), static_cast<::Designator>(designator)),
                  S_OK);
    }

    // Both outputs go in holding a value, and an unknown location leaves them as they were. The
    // defaults, "kept" and 99, match no expected assignment, so a call that writes nothing is
    // noticed. EXPECT_EQ is used because ASSERT_EQ does not compile in a function that returns a
    // value.
    std::pair<std::string, int> How(const std::string& location,
                                    const std::string& assignment = "kept", int relation = 99)
    {
        Bstr text(assignment);
        auto through = static_cast<::Designator>(relation);
        EXPECT_EQ(object_.HowWasLocationAssigned(Bstr(location), &text, &through), S_OK);
        return {text.str(), static_cast<int>(through)};
    }

    std::string TypeOf(const std::string& location)
    {
        Bstr name(location), type;
        EXPECT_EQ(object_.GetTypeAssociatedWithLocation(&name, &type), S_OK);
        return type.str();
    }

    std::vector<std::string> UntrainedShapes()
    {
        Variant shapes;
        EXPECT_EQ(object_.GetShapes(static_cast<::TrainedStatus>(kShapesUntrained), &shapes), S_OK);
        return ToTexts(shapes);
    }

    int PercentageUntrained()
    {
        // Starts at -1, which no percentage can be, so an unwritten result is noticed.
        std::int32_t percentage = -1;
        EXPECT_EQ(object_.GetPercentageUntrained(&percentage), S_OK);
        return percentage;
    }

    // A placement file beside the board, for the anded components.
    static void WritePlacement(const std::string& text)
    {
        std::ofstream(Rooted("cad/board.plx"), std::ios::binary) << text;
        set_plx_file_name("board.plx");
    }
};

// Fixture: c1 (odd) PN_ODD/SH_1206/e1206, c2 PN_TRAINED/SH_0805, c5
// PN_UNTRAINED/SH_BLANK/"n0000". A location's own assignment comes before its
// part number's, which comes before its shape's.
TEST_F(DatabaseAssignments, AssignmentsFollowTheirPrecedenceAndAreReportedAndDeleted)
{
    struct Step
    {
        const char* action; // "assign" or "delete"
        const char* type;
        const char* name;
        int designator;
        const char* location;
        const char* expectedType;
        const char* expectedAssignment;
        int expectedRelation;
    };
    // The steps share one board, so each builds on those before it. c1 shows this: its own
    // assignment gives pa_2000x1000f100, hides the later change of PN_ODD to e1206, and once
    // deleted lets that e1206 through. Locations are reported in upper case, and "sh_blank"
    // deletes what was assigned as "SH_BLANK".
    const Step steps[] = {
        // The library links PN_TRAINED already.
        {"none", "", "", 0, "c2", "pa_1000x1000f100", "PN_TRAINED", kPartNumber},
        {"none", "", "", 0, "c5", "n0000", "n0000", kNothing},
        {"assign", "c0603", "PN_ODD", kPartNumber, "c3", "c0603", "PN_ODD", kPartNumber},
        {"assign", "pa_2000x1000f100", "c1", kLocation, "c1", "pa_2000x1000f100", "C1", kLocation},
        // The part number assigned again does not override the location's own.
        {"assign", "e1206", "PN_ODD", kPartNumber, "c1", "pa_2000x1000f100", "C1", kLocation},
        {"none", "", "", 0, "c3", "e1206", "PN_ODD", kPartNumber},
        {"assign", "c0603", "SH_BLANK", kShape, "c5", "c0603", "SH_BLANK", kShape},
        {"delete", "", "c1", kLocation, "c1", "e1206", "PN_ODD", kPartNumber},
        {"delete", "", "sh_blank", kShape, "c5", "n0000", "n0000", kNothing},
        // Another designator deletes nothing.
        {"delete", "", "PN_ODD", 3, "c3", "e1206", "PN_ODD", kPartNumber},
    };
    // An action of "none" only checks the state as it stands. For c5 the library's link of
    // PN_UNTRAINED to the placeholder is reported as kNothing, and it does not keep the shape's
    // c0603 from taking effect.
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.action) + " " + s.name + " then " + s.location);
        if (std::string(s.action) == "assign")
            Assign(s.type, s.name, s.designator);
        else if (std::string(s.action) == "delete")
            Delete(s.name, s.designator);
        EXPECT_EQ(TypeOf(s.location), s.expectedType);
        EXPECT_EQ(How(s.location),
                  std::make_pair(std::string(s.expectedAssignment), s.expectedRelation));
    }
    // The store's own name of the location finds it too.
    EXPECT_EQ(How("C3").second, kPartNumber);
}

TEST_F(DatabaseAssignments, UnknownLocationsAndTypesChangeNothing)
{
    EXPECT_EQ(How("nowhere", "passed", kShape), std::make_pair(std::string("passed"), kShape));
    Assign("no_such_type", "c1", kLocation);
    EXPECT_EQ(TypeOf("c1"), "e1206");
    EXPECT_EQ(How("c1").second, kNothing);
}

TEST_F(DatabaseAssignments, DeletingIsRefusedWhileTheMachineIsInUse)
{
    Assign("c0603", "c1", kLocation);
    // Delete still expects S_OK in this state, so the refusal shows only in the assignment that is
    // left afterwards.
    TheControl()->SystemState().SetState(kStateMachineInUse, 0);
    Delete("c1", kLocation);
    TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    EXPECT_EQ(How("c1"), std::make_pair(std::string("C1"), kLocation));
}

TEST_F(DatabaseAssignments, AShapeIsUntrainedUntilTheShapeItselfIsAssigned)
{
    // SH_0805 and SH_1206 have no shape assignment either, but their rows carry trained types and
    // they are not listed.
    EXPECT_EQ(UntrainedShapes(), std::vector<std::string>{"SH_BLANK"});
    Assign("c0603", "SH_BLANK", kShape);
    EXPECT_EQ(UntrainedShapes(), std::vector<std::string>{});
}

TEST_F(DatabaseAssignments, PackageAndPartNumberGiveTheirType)
{
    Bstr type("kept");
    EXPECT_EQ(object_.GetPackagePartNumAlg(Bstr("SH_0805"), Bstr("PN_TRAINED"), &type), S_OK);
    EXPECT_EQ(type.str(), "pa_1000x1000f100");
    // Put back because the first call wrote its answer here. PN_ODD has no link in the library, so
    // this text must survive even though the rows with PN_ODD carry e1206.
    type = Bstr("kept");
    EXPECT_EQ(object_.GetPackagePartNumAlg(Bstr("SH_0805"), Bstr("PN_ODD"), &type), S_OK);
    EXPECT_EQ(type.str(), "kept");
}

TEST_F(DatabaseAssignments, AndedComponentsJoinThePlacementFile)
{
    WritePlacement("P 1\nd 0 0 u1 e1206 0 PN\nd 10 0 u2 e1206 0 PN\nd 20 0 r1 c0603 0\n");
    ASSERT_EQ(object_.AddAndedType(Bstr("e1206")), S_OK);
    // u1 and u2 join through their type e1206, r1 through this assignment by location, though r1
    // is not on the board and "shadow" is not in the library. The "-sh" copies follow the three
    // original devices.
    Assign("shadow", "r1", kLocation);
    set_plx_file_name("board.plx");
    ASSERT_EQ(read_plx_file(0), 1);
    std::vector<std::string> names;
    for (int i = 0; i < thePlacementTable.d_count; ++i)
        names.push_back(thePlacementTable.devs[static_cast<std::size_t>(i)].name);
    EXPECT_EQ(names, (std::vector<std::string>{"u1", "u2", "r1", "u1-sh", "u2-sh", "r1-sh"}));

    ASSERT_EQ(object_.SetAndedRefDes(Bstr("u1")), S_OK);
    ASSERT_EQ(object_.SetAndedRefDes(Bstr("nothere")), S_OK);
    set_plx_file_name("board.plx");
    ASSERT_EQ(read_plx_file(0), 1);
    // The six from before plus one for u1; "nothere" adds none.
    EXPECT_EQ(thePlacementTable.d_count, 7);
}

TEST_F(DatabaseAssignments, ThePercentageUntrainedCountsTheWholeBoard)
{
    // 600 / 61 gives 9 in whole numbers. The one-character row counts in the 61, and the six are
    // c5, c15 and so on to c55.
    EXPECT_EQ(PercentageUntrained(), 6 * 100 / 61); // "n0000" rows only, not ""
    // 200 untrained part numbers, then 100 trained locations: a count that
    // stopped with the 129th part number would answer 100.
    std::vector<FixtureRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(
            {"u" + std::to_string(i), "PN" + std::to_string(i), "SH", i < 200 ? "n0000" : "e1206"});
    LayOutBoard(rows);
    // 200 * 100 / 300, rounded down.
    EXPECT_EQ(PercentageUntrained(), 66);
    // With no rows there is nothing to divide by, and the answer has to be 0.
    LayOutBoard({});
    EXPECT_EQ(PercentageUntrained(), 0);
}

} // namespace
