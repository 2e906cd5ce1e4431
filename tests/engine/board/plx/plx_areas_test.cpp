/*
 * Tests how PLXBoardInfoSource turns a one-device PLX file into search and extended areas, how the
 * AutoBridge settings pick a type's bridging mode, and how BoardInfo computes panel rectangles and
 * links. The PLX tests put types into a fake library; LoadOne then writes the file, builds a
 * source and loads the board, so the types must be in place before it runs. The checks read the
 * loaded location, the library entry or the source. The BoardInfoModel tests need no file and
 * build panels, boxes and fiducials by hand.
 */
#include <cstdlib>
#include <memory>

#include "PlxDriveTest.h"
#include "PlxFakes.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/board/plx/PLXBoardInfoSource.h"

namespace
{

// Scan field 20 000 microns; the right-hand widening is 160, six scan lines 120.
class PlxAreasTest : public PlxDriveTest
{
protected:
    void AddType(const std::string& name, int body1, int body2, int search1, int search2)
    {
        FakeType type;
        type.body1 = body1;
        type.body2 = body2;
        type.search1 = search1;
        type.search2 = search2;
        library.types[name] = type;
    }

    // The device stands at 10000, 20000, so expected edges read as offsets from that point; 7 and
    // 9 come back as the pad percentages. The returned reference points into the board's list and
    // should not be kept across another load.
    const Location& LoadOne(const std::string& type, int angle, bool bridging = false)
    {
        WriteInstalled("cad/board.plx", "d 10000 20000 u1 " + type + " " + std::to_string(angle) +
                                            " PN1 mca-1 u1 S1\n");
        source = std::make_unique<PLXBoardInfoSource>("c:\\zqx\\cad\\board", 7, 9, 0, 0, bridging,
                                                      0, 0, library, services);
        // On a second call the assignment above has just destroyed the source the board still
        // points to, so the pointer is renewed before Load uses it.
        board.Source = source.get();
        EXPECT_TRUE(board.Load(false));
        return board.Locations.front();
    }

    FakeTypeLibrary library;
    FakeBoardServices services;
    std::unique_ptr<PLXBoardInfoSource> source;
    BoardInfo board;
};

TEST_F(PlxAreasTest, EvenLocationWithSmallBody)
{
    AddType("rchip", 1000, 500, 500, 500);
    const Location& l = LoadOne("rchip", 0);
    EXPECT_EQ(l.ExtX1, 10000 - 1500);
    EXPECT_EQ(l.ExtX2, 10000 + 1500);
    EXPECT_EQ(l.ExtY1, 20000 - 750);
    EXPECT_EQ(l.ExtY2, 20000 + 750);
    // 500 becomes 700, plus 6 pixels (120) across and 6 scan lines (120) down.
    EXPECT_EQ(l.X1, 10000 - 410);
    // The widening of 160 goes to the right edge only: X1 stays 410 left of the centre while X2
    // ends 570 right of it.
    EXPECT_EQ(l.X2, 10000 - 410 + 820 + 160);
    EXPECT_EQ(l.Y1, 20000 - 410);
    EXPECT_EQ(l.Y2, 20000 + 410);
    EXPECT_EQ(l.BridgingExtraX, 0);
    EXPECT_EQ(l.BridgingExtraY, 0);
    EXPECT_EQ(l.PadExtraPercentX, 7);
    EXPECT_EQ(l.PadExtraPercentY, 9);
}

TEST_F(PlxAreasTest, WideBodyIsLimitedByTheScanWidth)
{
    AddType("long", 8000, 1000, 500, 500);
    // The limit is 0.9 x 20 000 = 18 000, and 18 000 / 8000 gives the 2.25. The same rounded
    // factor scales the short side, from 1000 to 2300.
    const Location& l = LoadOne("long", 0);
    // r = 2.25 rounds to 2.3 bodies: 18 400, more than 0.9 of the scan field,
    // so the extended area keeps no extras.
    EXPECT_EQ(l.ExtX2 - l.ExtX1, 18400);
    EXPECT_EQ(l.ExtX1, 10000 - 9200);
    EXPECT_EQ(l.ExtY2 - l.ExtY1, 2300);
}

TEST_F(PlxAreasTest, DiagonalAreasAtFortyFiveDegrees)
{
    AddType("rchip", 1000, 500, 500, 500);
    const Location& l = LoadOne("rchip", 45);
    // The diagonal of the 3000 by 1500 area found at 0 degrees: the root of 11 250 000 is 3354.
    EXPECT_EQ(l.ExtX2 - l.ExtX1, 3354);
    EXPECT_EQ(l.ExtY2 - l.ExtY1, 3354);
    // The 500 by 500 box has a diagonal of 707, and 120 more makes 827; raising each side to 700
    // first would have given about 990 before the extras.
    EXPECT_EQ(l.X2 - l.X1, 827 + 160);
    EXPECT_EQ(l.Y2 - l.Y1, 827);
}

TEST_F(PlxAreasTest, BridgingExtrasWithLeadExtents)
{
    AddType("rchip", 1000, 500, 2000, 1000);
    library.types["rchip"].camdata[1] = 2;
    library.types["rchip"].general[0] = 100; // parameter 123
    library.types["rchip"].general[2] = 10;  // parameter 125
    const Location& l = LoadOne("rchip", 0, true);
    EXPECT_EQ(l.BridgingExtraX, 125 + 60);
    EXPECT_EQ(l.BridgingExtraY, 375);
    // Across, the extra of 185 only lengthens the right side, since X1 is still half of 2000 + 120
    // from the centre. Down, 375 is added both above and below, hence the 750.
    EXPECT_EQ(l.X1, 10000 - 1060);
    EXPECT_EQ(l.X2, l.X1 + 185 + 2120 + 160);
    EXPECT_EQ(l.Y1, 20000 - 560 - 375);
    EXPECT_EQ(l.Y2, l.Y1 + 750 + 1120);

    // At 90 degrees the lead extent along the part's X goes to CAD Y.
    Location turned = l;
    turned.Orientation = 90;
    std::int32_t extraX = 0;
    std::int32_t extraY = 0;
    source->AddBridgingLeadExtents(turned, extraX, extraY);
    EXPECT_EQ(extraX, 0);
    EXPECT_EQ(extraY, 60);
}

TEST_F(PlxAreasTest, ComputeSearchAreasByTypeAndOnEmptyLists)
{
    AddType("rchip", 1000, 500, 500, 500);
    AddType("other", 1000, 500, 500, 500);
    LoadOne("rchip", 0);
    // Both copies start 820 + 160 wide. Only the library's rchip then grows, so the first copy
    // must become 3000 + 120 + 160 wide and the second must keep its width.
    std::deque<Location> locations(2, board.Locations.front());
    locations[1].DeviceType = "other";
    library.types["rchip"].search1 = 3000;
    ASSERT_TRUE(source->ComputeSearchAreas(locations, "rchip", 0));
    EXPECT_EQ(locations[0].X2 - locations[0].X1, 3120 + 160);
    EXPECT_EQ(locations[1].X2 - locations[1].X1, 820 + 160);
    ASSERT_TRUE(source->ComputeSearchAreas(locations, "", 2)); // unknown mode: nothing changes
    EXPECT_EQ(locations[1].X2 - locations[1].X1, 820 + 160);

    std::deque<Location> none;
    EXPECT_TRUE(source->ComputeSearchAreas(none, "rchip", 1));
}

TEST_F(PlxAreasTest, MissingAutoBridgeFileIsCreatedAndLeavesAutoBridgeOff)
{
    AddType("rchip", 1000, 500, 500, 500);
    LoadOne("rchip", 0);
    const std::string expected =
        "<?xml version=\"1.0\" ?>\r\n<Config>\r\n\t<Active>FALSE</Active>\r\n"
        "\t<MinLongSideToShortSideRatioBy100>250</MinLongSideToShortSideRatioBy100>\r\n"
        "\t<MaxLongSideMicrons>3175</MaxLongSideMicrons>\r\n"
        "\t<MaxBGASizeMicrons>750</MaxBGASizeMicrons>\r\n</Config>\r\n";
    EXPECT_EQ(ReadInstalled("data/AutoBridgeConfig.xml"), expected);
    const std::string checker = std::system("command -v xmllint >/dev/null 2>&1") == 0
                                    ? "xmllint --noout "
                                    : "xmlstarlet val -q -w ";
    EXPECT_EQ(std::system(
                  (checker + "'" + Installed("data/AutoBridgeConfig.xml").string() + "'").c_str()),
              0);
    EXPECT_FALSE(source->IsAutoBridgeActive());
    EXPECT_FALSE(source->AutoBridgeFileActive);
    EXPECT_DOUBLE_EQ(source->MinLongSideToShortSideRatio, 2.5);

    // Passing true switches AutoBridge on although the file says FALSE, while AutoBridgeFileActive
    // keeps reporting the file's value.
    source->ReadAutoBridgeConfig(true);
    EXPECT_TRUE(source->IsAutoBridgeActive());
    EXPECT_FALSE(source->AutoBridgeFileActive);
}

TEST_F(PlxAreasTest, AutoBridgeRuleSetsTheBridgingMode)
{
    WriteInstalled("data/AutoBridgeConfig.xml",
                   "<Config><Active>true</Active><MinLongSideToShortSideRatioBy100>250</"
                   "MinLongSideToShortSideRatioBy100>"
                   "<MaxBGASizeMicrons>99999</MaxBGASizeMicrons></Config>");
    AddType("bga", 600, 600, 500, 500);
    AddType("long", 3000, 1000, 500, 500);
    AddType("toolong", 4000, 1000, 500, 500);
    AddType("nobody", 0, 0, 500, 500);
    AddType("set", 600, 600, 500, 500);
    library.types["set"].camdata[1] = 1;
    // With a least ratio of 2.5, 600 by 600 has ratio 1 and gets mode 3; 3000 by 1000 has ratio 3
    // and stays under the default 3175, so it gets 4. A long side of 4000 is over that limit, a
    // zero body is left at 0, and a mode already set is kept.
    struct Case
    {
        const char* type;
        int mode;
    } cases[] = {{"bga", 3}, {"long", 4}, {"toolong", 0}, {"nobody", 0}, {"set", 1}};
    for (const Case& c : cases)
    {
        LoadOne(c.type, 0);
        EXPECT_EQ(library.types[c.type].camdata[1], c.mode) << c.type;
    }
    EXPECT_TRUE(source->IsAutoBridgeActive());
    EXPECT_DOUBLE_EQ(source->MaxLongSideMicrons, 3175);
    // 99999 is above the limit of 25 000.
    EXPECT_DOUBLE_EQ(source->MaxBGASizeMicrons, 25000);
    // The library is saved after the first pass and at the end of the load.
    EXPECT_EQ(library.saves, 2 * 5);
}

// The file is read with the configuration files' rules: any case of "true"
// and "1" switch AutoBridge on; a number is taken from the start of the text.
TEST_F(PlxAreasTest, AutoBridgeFileValuesFollowTheConfigurationRules)
{
    AddType("rchip", 1000, 500, 500, 500);
    // Leading white space is skipped, text without a number gives 0, a negative number is raised
    // to 0, a large one is cut to 25 000, and an empty element keeps the default 3175.
    struct Case
    {
        const char* active;
        const char* number;
        bool on;
        double value;
    } cases[] = {
        {"TRUE", " 12abc", true, 12}, {"True", "\n\t3000\n", true, 3000}, {"1", "abc", true, 0},
        {"0", "-5", false, 0},        {"yes", "99999", false, 25000},     {"", "", false, 3175},
    };
    for (const Case& c : cases)
    {
        WriteInstalled("data/AutoBridgeConfig.xml", std::string("<Config><Active>") + c.active +
                                                        "</Active><MaxLongSideMicrons>" + c.number +
                                                        "</MaxLongSideMicrons></Config>");
        LoadOne("rchip", 0);
        EXPECT_EQ(source->IsAutoBridgeActive(), c.on) << "'" << c.active << "'";
        EXPECT_EQ(source->AutoBridgeFileActive, c.on) << "'" << c.active << "'";
        EXPECT_DOUBLE_EQ(source->MaxLongSideMicrons, c.value) << "'" << c.number << "'";
    }
}

class IdentityGeometry : public BoardCameraGeometry
{
public:
    void CadToCamera(double&, double&) const override {}
    bool IsSavingScansOfTypeZero() const override { return false; }
};

Location Box(int x1, int y1, int x2, int y2, Panel* panel)
{
    Location location;
    location.X1 = x1;
    location.Y1 = y1;
    location.X2 = x2;
    location.Y2 = y2;
    location.ContainingPanel = panel;
    return location;
}

TEST(BoardInfoModel, PanelRectanglesAndCurrentPanel)
{
    BoardInfo board;
    EXPECT_EQ(board.CurrentPanelName, "1");
    // This reference is still used after the second emplace_back, so the test relies on Panels not
    // moving its elements.
    Panel& first = board.Panels.emplace_back("0", 0, 0);
    Panel& second = board.Panels.emplace_back("1", 200, 0);
    board.AddLocations({Box(0, 0, 100, 100, &first), Box(200, 0, 300, 100, &second)});

    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_FALSE(board.GetFirstPanelRect(&x1, &y1, &x2, &y2, 10, 10, true));

    IdentityGeometry geometry;
    const LinkInstallation installed = install_board_camera_geometry(geometry);
    // The boxes of both panels together span 0 to 300 across and 0 to 100 down; the expected
    // margin is 20 on each edge but the right, where it is 10.
    ASSERT_TRUE(board.GetFirstPanelRect(&x1, &y1, &x2, &y2, 10, 10, true));
    EXPECT_EQ(x1, -20);
    EXPECT_EQ(y1, -20);
    EXPECT_EQ(x2, 310);
    EXPECT_EQ(y2, 120);

    board.SetCurrentPanel(-1);
    EXPECT_EQ(board.CurrentPanelName, "0");
    board.SetCurrentPanel(2);
    EXPECT_EQ(board.CurrentPanelName, "0");
    board.SetCurrentPanel(1);
    EXPECT_EQ(board.CurrentPanelName, "1");

    // Board fiducials displaced by the panel's offset widen its rectangle,
    // and asking again does not add them twice.
    board.Fiducials.push_back(Fiducial{"", 10, 10, false});
    board.Fiducials.push_back(Fiducial{"", 500, 400, false});
    for (Fiducial& fiducial : board.Fiducials)
    {
        second.FiducialRefs.push_back(&fiducial);
    }
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(board.GetCurrentPanelRect(&x1, &y1, &x2, &y2, 0, 0, false));
    }
    EXPECT_EQ(second.Fiducials.size(), 2u);
    // With the panel's offset of 200 the fiducials land at 210, 10 and 700, 400, so the far one
    // sets the right and bottom edges while the box still sets the left.
    EXPECT_EQ(x1, 200);
    EXPECT_EQ(x2, 700);
    EXPECT_EQ(y2, 400);
}

TEST(BoardInfoModel, AddLocationsRelinksAndPanelCopiesKeepFiducials)
{
    BoardInfo board;
    Panel& panel = board.Panels.emplace_back("0", 0, 0);
    Shape& shape = board.Shapes.emplace_back("S");
    board.AddLocations({Box(0, 0, 1, 1, &panel)});
    board.Locations.front().ParentShape = &shape;
    // Adding nothing still rebuilds the links from the locations' parent pointers: the shape set
    // after the first call gains its element, and the panel does not get the same one twice.
    board.AddLocations({});
    EXPECT_EQ(panel.Elements.size(), 1u);
    EXPECT_EQ(shape.Elements.size(), 1u);

    panel.Fiducials.push_back(Fiducial{"", 5, 6, false});
    panel.Geometry.x_offset = 3;
    // A copy takes the fiducials but starts with a fresh Geometry, whereas CopyFrom takes the name
    // and leaves the target's own fiducials alone.
    const Panel copy(panel);
    EXPECT_EQ(copy.Fiducials.size(), 1u);
    EXPECT_EQ(copy.Geometry.x_offset, 0);
    Panel target("9", 1, 1);
    target.Fiducials.push_back(Fiducial{"", 7, 7, false});
    target.CopyFrom(panel);
    EXPECT_EQ(target.Name, "0");
    ASSERT_EQ(target.Fiducials.size(), 1u);
    EXPECT_EQ(target.Fiducials[0].X, 7);

    std::ostringstream printed;
    copy.Print(printed);
    shape.Print(printed);
    EXPECT_EQ(printed.str(), "\nPanel name=0\nShape name=S");
}

} // namespace
