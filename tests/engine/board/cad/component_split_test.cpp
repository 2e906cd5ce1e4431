/*
 * Tests how a component too large for the camera view is broken into pieces. split_component takes
 * a row number, marks that row deleted and appends the pieces at the end of the placement table,
 * so existing rows keep their numbers and Pieces(1) lists the result for a part in row 0. What
 * happens depends on the type parameters set up here, the usable view size and the lighting
 * application, which a test may change before it splits.
 */
#include "CadTestWorld.h"

#include "engine/board/legacy/cad/ComponentSplit.h"

namespace
{

class ComponentSplitTest : public CadTest
{
protected:
    void SetUp() override
    {
        CadTest::SetUp();
        // Comes after the base SetUp, which resets the view state. The barcode's 40000 exceeds the
        // 15000 given here, while the chip's 1000 x 500 fits.
        kyv::cad::set_usable_view_size_to(15000, 12000);
        FakeCadType quad;
        quad.bodyX = quad.bodyY = 10000;
        quad.leads = {250, 1000, 500};
        // One lead count per side, in the order north, south, east, west; the same numbering 0 to
        // 3 is used by side_after_rotation.
        quad.pins = {10, 10, 10, 10};
        quad.split = 1;
        types.types["sq40"] = quad;
        // Copying quad keeps body, leads and split value alike, so only the lead counts tell these
        // types apart.
        FakeCadType row = quad;
        row.pins = {30, 0, 0, 0};
        types.types["srow"] = row;
        FakeCadType oneSide = quad;
        oneSide.pins = {8, 0, 0, 0};
        types.types["sone"] = oneSide;
        FakeCadType barcode;
        barcode.bodyX = 40000;
        barcode.bodyY = 3000;
        types.types["lbar"] = barcode;
        FakeCadType chip;
        chip.bodyX = 1000;
        chip.bodyY = 500;
        types.types["r0603"] = chip;
        FakeCadType monolith;
        monolith.bodyX = 20000;
        monolith.bodyY = 6000;
        monolith.filter = {1, 1, 0, 0};
        monolith.camera = {4, 0, 0, 0};
        monolith.split = 1;
        types.types["bmono"] = monolith;
    }

    struct PieceView
    {
        std::string name;
        int x, y, dx, dy, angle;
        bool operator==(const PieceView&) const = default;
    };
    // Lists rows from the given one to the end, deleted ones included; starting at 1 leaves out
    // the original component.
    std::vector<PieceView> Pieces(int from) const
    {
        std::vector<PieceView> pieces;
        for (int i = from; i < thePlacementTable.d_count; ++i)
        {
            const dev& d = Device(i);
            pieces.push_back({d.name, d.x, d.y, d.dx, d.dy, d.angle});
        }
        return pieces;
    }

    FixedLighting lighting;
    LinkInstallation<LightingLink> lightingInstalled = install_lighting_link(lighting);
};

TEST_F(ComponentSplitTest, FourSidedPartGetsOneRowPerSide)
{
    Add("q1", 50000, 40000, "sq40");
    ASSERT_EQ(split_component(0), 0);
    EXPECT_EQ(Device(0).deleted, 1);
    const auto pieces = Pieces(1);
    ASSERT_EQ(pieces.size(), 4u);
    // Row length (10 - 1) x 500 + 2 x 250 + 250 = 5250, height 2 x 1000.
    EXPECT_EQ(pieces[0], (PieceView{"q1_N10", 50000, 45500, 5250, 2000, 0}));
    // Pieces are centred 5500 from the component's centre, half the body (5000) plus half the lead
    // length (500): 40000 - 5500 = 34500. The east and west rows carry the same offset in x and
    // have their width and height swapped.
    EXPECT_EQ(pieces[1], (PieceView{"q1_S10", 50000, 34500, 5250, 2000, 180}));
    EXPECT_EQ(pieces[2], (PieceView{"q1_E10", 55500, 40000, 2000, 5250, 90}));
    EXPECT_EQ(pieces[3], (PieceView{"q1_W10", 44500, 40000, 2000, 5250, 270}));
    EXPECT_EQ(Device(1).parent, "q1");
    EXPECT_EQ(Device(1).type, "sq40");
}

TEST_F(ComponentSplitTest, LongRowIsCutIntoPiecesAlongTheRow)
{
    kyv::cad::set_usable_view_size_to(5250, 12000); // ten leads of pitch 500 a piece
    Add("q2", 50000, 40000, "srow");
    ASSERT_EQ(split_component(0), 0);
    const auto pieces = Pieces(1);
    // 30 leads at ten a piece make three pieces, whose centres lie 10 x 500 = 5000 apart around
    // the component's x of 50000.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].name, "q2_NE10");
    EXPECT_EQ(pieces[0].x, 55000);
    EXPECT_EQ(pieces[1].name, "q2_NF10");
    EXPECT_EQ(pieces[1].x, 50000);
    // Equal names of one side are told apart as duplicates are.
    EXPECT_EQ(pieces[2].name, "q2_NF10a");
    EXPECT_EQ(pieces[2].x, 45000);
}

TEST_F(ComponentSplitTest, OlderLightingTakesOnePiecePerSide)
{
    // The same part and view give three pieces under application 6, the fixture's default.
    lighting.application = 3;
    kyv::cad::set_usable_view_size_to(5250, 12000);
    Add("q3", 50000, 40000, "srow");
    ASSERT_EQ(split_component(0), 0);
    EXPECT_EQ(Pieces(1).size(), 1u);
}

TEST_F(ComponentSplitTest, SidesFollowTheComponentsTurn)
{
    EXPECT_EQ(side_after_rotation(0, 90), 2);
    // A turn of 90 sends north to east, east to south, south to west and west to north; -270 is
    // the same turn. Angles such as 45 and 360 leave the sides as they are.
    const std::pair<int, std::vector<int>> table[] = {
        {90, {2, 3, 1, 0}},   {-270, {2, 3, 1, 0}}, {180, {1, 0, 3, 2}},
        {-180, {1, 0, 3, 2}}, {270, {3, 2, 0, 1}},  {-90, {3, 2, 0, 1}},
        {0, {0, 1, 2, 3}},    {45, {0, 1, 2, 3}},   {360, {0, 1, 2, 3}}};
    for (const auto& [angle, sides] : table)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(side_after_rotation(i, angle), sides[static_cast<size_t>(i)]) << angle;
    // A number outside 0 to 3 comes back unchanged.
    EXPECT_EQ(side_after_rotation(5, 90), 5);

    // The eight leads are on side 0, which a turn of 90 carries to side 2, so the piece is named E
    // and lies to the right of the centre.
    Add("q4", 50000, 40000, "sone", 90);
    ASSERT_EQ(split_component(0), 0);
    const auto pieces = Pieces(1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].name, "q4_E8");
    EXPECT_EQ(pieces[0].angle, 90);
    EXPECT_GT(pieces[0].x, 50000);
}

TEST_F(ComponentSplitTest, LongBarcodeIsCutIntoOverlappingSegments)
{
    Add("bc1", 100000, 50000, "lbar");
    ASSERT_EQ(split_component(0), 0);
    const auto pieces = Pieces(1);
    ASSERT_EQ(pieces.size(), 3u);
    // Length 40000 / 3 = 13333, step 12333.
    EXPECT_EQ(pieces[0], (PieceView{"bc1_1_13", 100000 - 12333, 50000, 12333, 3000, 0}));
    // The middle segment keeps the component's centre, and its neighbours lie one step to either
    // side.
    EXPECT_EQ(pieces[1], (PieceView{"bc1_2_13", 100000, 50000, 12333, 3000, 0}));
    EXPECT_EQ(pieces[2], (PieceView{"bc1_3_13", 100000 + 12333, 50000, 12333, 3000, 0}));
}

TEST_F(ComponentSplitTest, MonolithGetsEndsAndSides)
{
    Add("m1", 0, 0, "bmono");
    ASSERT_EQ(split_component(0), 0);
    std::vector<std::string> names;
    for (const PieceView& piece : Pieces(1))
        names.push_back(piece.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"m1_nw*", "m1_sw*", "m1_ne*", "m1_se*", "m1_e*", "m1_w*"}));
    // The piece is centred on the body's edge, at half of 20000.
    EXPECT_EQ(Pieces(1)[4], (PieceView{"m1_e*", 10000, 0, 2000, 800, 0}));
}

TEST_F(ComponentSplitTest, FullTableRefusesEverySplitAndChangesNothing)
{
    // Two rows are used and one is free, while these types need four, three and six pieces. A
    // split that added pieces until the table was full would leave d_count at 3 and fail here.
    thePlacementTable.plx_max_devices = 3;
    for (const char* type : {"sq40", "lbar", "bmono"})
    {
        thePlacementTable.d_count = 0;
        Add("x1", 0, 0, type);
        Add("x2", 9000, 0);
        EXPECT_EQ(split_component(0), -1) << type;
        EXPECT_EQ(thePlacementTable.d_count, 2) << type;
        EXPECT_EQ(Device(0).deleted, 0) << type;
    }
    EXPECT_NE(ReadInstalled("log/lost_plx.log").find("Device Count Limit Exceeded"),
              std::string::npos);
}

TEST_F(ComponentSplitTest, OnlyComponentsThatNeedItAreSplit)
{
    Add("r1", 0, 0, "r0603");                        // fits, no split value
    Add("q1", 50000, 0, "sq40");                     // split value of a leaded class
    Add("c9", 90000, 0, "r0603", 0, 20000, 500);     // too wide for the view
    Add("q1_n10", 0, 0, "sq40", 0, 1000, 500, "q1"); // a piece is never split again
    // Row 2 is c9, 20000 wide against a usable 15000.
    EXPECT_EQ(device_too_large(2), 1);
    EXPECT_EQ(split_large_components(), 2);
    EXPECT_EQ(Device(0).deleted, 0);
    EXPECT_EQ(Device(1).deleted, 1);
    EXPECT_EQ(Device(3).deleted, 0);
    // The chip type cannot be split: it stays, noted in the lost log.
    EXPECT_EQ(Device(2).deleted, 0);
    EXPECT_NE(ReadInstalled("log/lost_plx.log").find("Split Comp c9 r0603"), std::string::npos);
}

TEST_F(ComponentSplitTest, WalkDirectionOfTwoFiducialAreaPieces)
{
    Add("u1_f1", 0, 0, "r0603", 0, 100, 100, "u1");
    Add("u1_f2", 1000, -500, "r0603", 0, 100, 100, "u1");
    // The second piece lies to the right and below (1000, -500), giving 1; raising its y to 500
    // gives 0. With equal x the sign of the y step decides in the same way.
    EXPECT_EQ(split_walk_direction("u1"), 1);
    thePlacementTable.devs[1].y = 500;
    EXPECT_EQ(split_walk_direction("u1"), 0);
    thePlacementTable.devs[1].x = 0; // one above the other: walks along y
    EXPECT_EQ(split_walk_direction("u1"), 0);
    thePlacementTable.devs[1].y = -500;
    EXPECT_EQ(split_walk_direction("u1"), 1);
}

TEST_F(ComponentSplitTest, ResizeChangesOnlyTheViewModelsRows)
{
    Add("q1", 50000, 40000, "sq40");
    Add("r1", 0, 0, "r0603");
    const std::vector<PieceView> before = Pieces(0);
    // The upper-case name still finds q1. The piece names reach the run link through ReshiftRow,
    // while the placement table keeps its rows and marks.
    EXPECT_EQ(resize_component("Q1"), 0);
    EXPECT_EQ(Pieces(0), before);
    EXPECT_EQ(Device(0).deleted, 0);
    EXPECT_EQ(run.reshifted, (std::vector<std::string>{"q1_n10", "q1_s10", "q1_e10", "q1_w10"}));
    EXPECT_EQ(resize_component("nothere"), -1);
}

} // namespace
