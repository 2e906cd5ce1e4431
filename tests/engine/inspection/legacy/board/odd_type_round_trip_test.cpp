// A type taught with the ruler teaching, saved through the inspection run's
// real odd-part and library calls and read back from the odd-part file.

#include "engine/board/types/LegacyFixture.h"
#include "engine/machineio/PaintedEdge.h"

#include "engine/board/legacy/cad/OddParts.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/XyMenuForInspection.h"
#include "engine/machineio/legacy/OddRulers.h"
#include "platform/time/Clock.h"
#include "support/console/ScriptedConsoleInput.h"

#include <functional>

namespace
{

// The painted edge over the inspection run's own type and odd-part calls.
class PaintedEdgeOnTheBoard : public PaintedEdge
{
public:
    std::string CurrentTypeName() override { return board.CurrentTypeName(); }
    bool TypeExists(const std::string& name) override { return board.TypeExists(name); }
    int CreateOddType(const std::string& name, const OddTypeData& data) override
    {
        return board.CreateOddType(name, data);
    }
    int AddOddRuler(int x, int y, int width, int height, int angle,
                    const std::string& name) override
    {
        return board.AddOddRuler(x, y, width, height, angle, name);
    }
    int SaveOddParts() override { return board.SaveOddParts(); }

    XyMenuForInspection board;
};

class OddTypeRoundTrip : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        kyv::cad::reset_odd_parts();
        odd_rulers_reset();
        LoadLibrary(TypeText("r0805") + TypeText("b_odd"));
        ASSERT_EQ(select_dev_type("r0805", "r1"), 1);
        Write("data/odd_parts.bin", "comment shield\n"
                                    "type    b_old   0    0    0\n"
                                    "ruler     100   200   300   400  90 b_old_n\n");
    }
    void TearDown() override
    {
        kyv::cad::reset_odd_parts();
        odd_rulers_reset();
        LegacyFixture::TearDown();
    }

    // Teaches a ruler on an edge painted through image point (px, py).
    void AddRulerOn(std::function<int(int, int)> grey, int px, int py)
    {
        image.grey = std::move(grey);
        ASSERT_EQ(odd_ruler_add(px, py, 0, 0), 0);
    }

    PaintedEdgeOnTheBoard image;
    LinkInstallation<XyMenuLink> imageInstalled_ = install_xy_menu_link(image);
    kyv::timing::TestClock clock{0.0};
    kyv::timing::ScopedClock scopedClock{clock};
};

TEST_F(OddTypeRoundTrip, ASavedTypeAndItsRulersReadBackFromTheFile)
{
    kyv::testing::ScriptedConsoleInput input;
    // The first name is a library type's; the second is typed in capitals,
    // which the library keeps in lower case.
    input.Line("B_Odd").Line("b_odd").Line("B_New").Answer(true);
    odd_type_start();
    ASSERT_EQ(odd_type_name(), "B_New");

    const int cx = XS / 2;
    const int cy = YS / 2;
    AddRulerOn([](int x, int) { return x < XS / 2 + 1000 ? 20 : 200; }, cx + 1000, cy);
    AddRulerOn([](int x, int) { return x < XS / 2 - 1260 ? 200 : 20; }, cx - 1260, cy);
    AddRulerOn([](int, int y) { return y < YS / 2 + 500 ? 200 : 20; }, cx, cy + 500);
    // Image offsets round by adding a half and truncating, so -760 pixels
    // are 759 microns, on the grid 700.
    AddRulerOn([](int, int y) { return y < YS / 2 - 760 ? 20 : 200; }, cx, cy - 760);
    const std::vector<TaughtRuler> taught = odd_rulers();
    ASSERT_EQ(taught.size(), 4u);

    // The table read the older type first: the new rulers follow its one.
    EXPECT_EQ(odd_type_save(90), 5);
    EXPECT_GE(find_dev_type("b_new"), 0) << "the library type made from the similar one";

    // Read back as a fresh engine would: from the file alone.
    kyv::cad::reset_odd_parts();
    ASSERT_EQ(load_odd_parts(), 5) << Read("data/odd_parts.bin");
    const int index = find_odd_part("b_new", 1);
    ASSERT_GE(index, 0) << "saved under the library type's name:\n" << Read("data/odd_parts.bin");
    const kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    const kyv::cad::OddPartType& type = table.types[static_cast<std::size_t>(index)];
    EXPECT_EQ(type.angle, 90);
    EXPECT_EQ(type.comment, "Newly");
    EXPECT_EQ(type.xOffset, 0);
    EXPECT_EQ(type.yOffset, 0);
    ASSERT_EQ(type.rulerEnd - type.firstRuler, 4);

    struct Expected
    {
        int x, y, dx, dy, angle;
        const char* name;
    };
    const Expected expected[] = {
        {1000, 0, 2000, 800, 0, "r0805_w"},
        {-1200, 0, 2000, 800, 180, "r0805_e"},
        {0, -500, 800, 2000, 270, "r0805_s"},
        {0, 700, 800, 2000, 90, "r0805_n"},
    };
    for (int i = 0; i < 4; ++i)
    {
        const kyv::cad::OddRuler& read =
            table.rulers[static_cast<std::size_t>(type.firstRuler + i)];
        const Expected& want = expected[i];
        const TaughtRuler& made = taught[static_cast<std::size_t>(i)];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(read.x, want.x);
        EXPECT_EQ(read.y, want.y);
        EXPECT_EQ(read.dx, want.dx);
        EXPECT_EQ(read.dy, want.dy);
        EXPECT_EQ(read.angle, want.angle);
        EXPECT_EQ(read.name, want.name);
        EXPECT_EQ(read.x, made.x);
        EXPECT_EQ(read.y, made.y);
        EXPECT_EQ(read.name, made.name);
    }

    // The type that was in the file before keeps its ruler.
    const int old = find_odd_part("b_old", 1);
    ASSERT_GE(old, 0);
    const kyv::cad::OddPartType& oldType = table.types[static_cast<std::size_t>(old)];
    ASSERT_EQ(oldType.rulerEnd - oldType.firstRuler, 1);
    EXPECT_EQ(table.rulers[static_cast<std::size_t>(oldType.firstRuler)].name, "b_old_n");
    EXPECT_EQ(oldType.comment, "shield");
}

} // namespace
