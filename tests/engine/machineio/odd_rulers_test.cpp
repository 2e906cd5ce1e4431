// Odd-part ruler teaching on a painted edge: offsets, orientation, the
// ruler list's bounds and the saved type.

#include "PaintedEdge.h"
#include "StageFixture.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/machineio/legacy/OddRulers.h"
#include "engine/machineio/links/XyMenuLink.h"
#include "support/console/ScriptedConsoleInput.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <functional>
#include <utility>

namespace
{

using stage_test::StageTest;

// The painted edge with a recording odd-part database.
class PaintedEdgeTypes : public PaintedEdge
{
public:
    std::string CurrentTypeName() override { return "c0603"; }
    // One name is taken, which lets a test have its first answer refused and the second accepted.
    bool TypeExists(const std::string& name) override { return name == "b_odd"; }
    int CreateOddType(const std::string& name, const OddTypeData&) override
    {
        created = name;
        return 1;
    }
    int AddOddRuler(int x, int y, int width, int height, int angle,
                    const std::string& name) override
    {
        added.push_back({x, y, width, height, angle, name});
        // Gives back the ruler's number counted from one.
        return static_cast<int>(added.size());
    }
    int SaveOddParts() override { return ++saves; }

    std::string created;
    std::vector<TaughtRuler> added;
    int saves = 0;
};

// Teaches rulers on an image whose grey values a test can replace. The ruler code reaches the
// image through the installed link, and the list it fills is shared state outside the fixture.
class OddRulersTest : public StageTest
{
protected:
    kyv::testing::ConsoleCapture console;
    PaintedEdgeTypes image;
    // Declared after the image, so the link is taken down before the image it refers to is
    // destroyed.
    LinkInstallation<XyMenuLink> imageInstalled_ = install_xy_menu_link(image);
};

TEST_F(OddRulersTest, TheStrongestEdgeIsTheFirstLargestStep)
{
    const int flat[] = {5, 5, 5, 5};
    const int steps[] = {0, 10, 0, -10, 0, 10};
    // A start value that cannot be a magnitude, so the 0 expected for a flat profile must have
    // been written by the call.
    int magnitude = -1;
    int sign = 0;
    strongest_edge(flat, 4, &magnitude, &sign);
    EXPECT_EQ(magnitude, 0);
    EXPECT_EQ(sign, 1);
    strongest_edge(steps, 6, &magnitude, &sign);
    // Steps are taken between values two apart. The first gives -10 - 10 = -20 and the later one
    // 10 - (-10) = +20; on a tie the earlier one stays.
    EXPECT_EQ(magnitude, 20); // steps[3] - steps[1], before the equal rise after it
    EXPECT_EQ(sign, -1);
}

TEST_F(OddRulersTest, EachEdgeDirectionGivesItsOrientation)
{
    struct Case
    {
        std::function<int(int, int)> grey;
        int angle;
    };
    const int cx = XS / 2;
    const int cy = YS / 2;
    // The angle tells which way the grey value rises: 0 towards larger x, 90 towards larger y, and
    // 180 and 270 for the opposite ways.
    const std::vector<Case> cases = {
        {[cx](int x, int) { return x < cx ? 20 : 200; }, 0},
        {[cx](int x, int) { return x < cx ? 200 : 20; }, 180},
        {[cy](int, int y) { return y < cy ? 20 : 200; }, 90},
        {[cy](int, int y) { return y < cy ? 200 : 20; }, 270},
    };
    for (const Case& c : cases)
    {
        image.grey = c.grey;
        EXPECT_EQ(ruler_orientation(cx, cy), c.angle);
    }
}

TEST_F(OddRulersTest, OffsetsSnapToTheGridAndTheListHoldsThirtyTwo)
{
    const int cx = XS / 2;
    const int cy = YS / 2;
    ASSERT_EQ(odd_ruler_add(cx + 240, cy, 0, 0), 0); // 240 microns right: inside the dead band
    // A pixel is one micron here. The offset comes to about -1260 and is cut towards zero to
    // -1200, not rounded to -1300.
    ASSERT_EQ(odd_ruler_add(cx - 1260, cy, 0, 0), 0);
    ASSERT_EQ(odd_rulers().size(), 2u);
    EXPECT_EQ(odd_rulers()[0].x, 0);
    EXPECT_EQ(odd_rulers()[1].x, -1200);
    EXPECT_EQ(odd_rulers()[1].name, "c0603_w");
    EXPECT_EQ(odd_rulers()[1].width, 2000);
    EXPECT_EQ(odd_rulers()[1].height, 800);

    while (odd_rulers().size() < kMaxOddRulers)
        ASSERT_EQ(odd_ruler_add(cx, cy, 0, 0), 0);
    // A full list refuses the ruler with -1 and stays as it was.
    EXPECT_EQ(odd_ruler_add(cx, cy, 0, 0), -1);
    EXPECT_EQ(odd_rulers().size(), static_cast<std::size_t>(kMaxOddRulers));

    while (!odd_rulers().empty())
        odd_ruler_delete();
    // Deleting from an empty list is harmless and just prints a message.
    odd_ruler_delete();
    EXPECT_EQ(console.Lines().back(), " No ruler deleted, Ruler list is already empty ");
    EXPECT_TRUE(odd_rulers().empty());
}

// An offset below 250 microns either way is none; from 250 on it is cut to
// the 100-micron grid. The position is rounded by adding a half and
// truncating: 250 pixels left of the centre are 249 microns.
TEST_F(OddRulersTest, TheDeadBandEndsAt250Microns)
{
    const int cx = XS / 2;
    const int cy = YS / 2;
    for (const auto& [difference, offset] :
         {std::pair{249, 0}, {250, 200}, {-250, 0}, {-251, -200}})
    {
        // The list grows from pass to pass, so the newest entry is the one checked. For -251 the
        // rounding gives -250, which is outside the dead band and is cut to -200.
        ASSERT_EQ(odd_ruler_add(cx + difference, cy, 0, 0), 0);
        EXPECT_EQ(odd_rulers().back().x, offset) << difference;
    }
}

TEST_F(OddRulersTest, ANewTypeIsSavedWithItsRulers)
{
    kyv::testing::ScriptedConsoleInput input;
    // The first answer names an existing type and is turned down; the second becomes the new
    // type's name.
    input.Line("b_odd").Line("b_new");
    odd_type_start();
    EXPECT_EQ(odd_type_name(), "b_new");
    const int cx = XS / 2;
    const int cy = YS / 2;
    odd_ruler_add(cx + 1000, cy, 0, 0);
    // Moves the edge to the second ruler's place, light at smaller y and dark beyond it, before
    // that ruler is taught.
    image.grey = [cy](int, int y) { return y < cy + 500 ? 200 : 20; };
    odd_ruler_add(cx, cy + 500, 0, 0);
    EXPECT_EQ(odd_type_save(0), 2);
    EXPECT_EQ(image.created, "b_new");
    ASSERT_EQ(image.added.size(), 2u);
    EXPECT_EQ(image.added[0].x, 1000);
    // The image's y runs against the part's, so 500 pixels towards larger y are stored as -500.
    EXPECT_EQ(image.added[1].y, -500);
    EXPECT_EQ(image.added[1].angle, 270);
    // A ruler on this edge is turned, so the long side of 2000 is its height and not its width.
    EXPECT_EQ(image.added[1].height, 2000);
    EXPECT_EQ(image.saves, 1);
    // Saving hands the rulers to the database and empties the list.
    EXPECT_TRUE(odd_rulers().empty());
}

} // namespace
