// Odd components taught, changed and committed through the database object,
// and read back from data/odd_parts.bin.

#include "DatabaseFixture.h"

#include "engine/board/legacy/cad/OddParts.h"

namespace
{

using kyv::com::Bstr;
using namespace kyv::testing;

// Changes odd components through the database object and checks them after a round trip through
// the file. The constructor starts from an empty list, the tests add or teach types, and
// CommitOddComponentChanges writes them out. ReadBack then drops the list in memory and loads the
// file again, so later answers come from what was saved. That order matters: without the commit,
// ReadBack would lose the changes.
class DatabaseOddComponents : public DatabaseFixture
{
protected:
    DatabaseOddComponents()
    {
        // The file goes before the load, so nothing taught by an earlier test is read back in and
        // indices start at 0.
        std::filesystem::remove(Rooted("data/odd_parts.bin"));
        kyv::cad::reset_odd_parts();
        load_odd_parts();
    }

    // What the file holds now, read afresh.
    static void ReadBack()
    {
        kyv::cad::reset_odd_parts();
        load_odd_parts();
    }

    struct Params
    {
        // The defaults of -1 show which outputs a call left alone; an unknown type compares equal
        // to a fresh Params.
        int start = -1, rulers = -1, x = -1, y = -1, angle = -1;
        bool operator==(const Params&) const = default;
    };
    Params Get(const std::string& type)
    {
        Params p;
        Bstr name(type);
        EXPECT_EQ(object_.GetOddComponentParams(&name, &p.start, &p.rulers, &p.x, &p.y, &p.angle),
                  S_OK);
        return p;
    }
    // Expects S_OK even for values that are ignored, so a test has to read the parameters to see
    // whether they were taken.
    void Set(const std::string& type, int x, int y, int angle)
    {
        Bstr name(type);
        ASSERT_EQ(object_.SetOddComponentParams(&name, x, y, angle), S_OK);
    }
};

TEST_F(DatabaseOddComponents, ParametersAndRulersChangeOnlyToValidValuesAndAreCommitted)
{
    ASSERT_GE(add_odd_part_type("b_odd1", 0, 0, 0, 0, "Taught"), 0);
    // The figures are x, y, width, height and angle, in the order GetOddComponentRuler gives them
    // back.
    ASSERT_GE(add_odd_ruler(100, -200, 2000, 800, 0, "b_odd1_w"), 0);
    ASSERT_GE(add_odd_ruler(300, 400, 800, 2000, 90, "b_odd1_n"), 0);
    ASSERT_EQ(save_odd_parts(), 0);
    ReadBack();
    EXPECT_EQ(Get("b_odd1"), (Params{0, 2, 0, 0, 0}));

    // Both offsets are multiples of 100 and 90 is a quarter turn, so this is the one set of the
    // three that must survive.
    Set("b_odd1", 200, -300, 90);
    Set("b_odd1", 250, 0, 0);  // off the 100 micron grid: ignored
    Set("b_odd1", 100, 0, 45); // not a quarter turn: ignored
    EXPECT_EQ(object_.SetOddComponentRuler(1, 500, 600, 700, 900, 270), S_OK);
    EXPECT_EQ(object_.SetOddComponentRuler(0, 510, 0, 700, 900, 0), S_OK);   // ignored
    EXPECT_EQ(object_.SetOddComponentRuler(7, 500, 600, 700, 900, 0), S_OK); // no such ruler
    ASSERT_EQ(object_.CommitOddComponentChanges(), S_OK);

    ReadBack();
    EXPECT_EQ(Get("b_odd1"), (Params{0, 2, 200, -300, 90}));
    Bstr name;
    int x = 0, y = 0, dx = 0, dy = 0, angle = 0;
    // The ruler has its new place, size and angle but keeps the name it was added with.
    ASSERT_EQ(object_.GetOddComponentRuler(1, &name, &x, &y, &dx, &dy, &angle), S_OK);
    EXPECT_EQ(name.str(), "b_odd1_n");
    EXPECT_EQ((std::vector<int>{x, y, dx, dy, angle}), (std::vector<int>{500, 600, 700, 900, 270}));
    // Still the values it was added with, because the 510 asked for above is off the grid.
    ASSERT_EQ(object_.GetOddComponentRuler(0, &name, &x, &y, &dx, &dy, &angle), S_OK);
    EXPECT_EQ((std::vector<int>{x, y, dx, dy, angle}), (std::vector<int>{100, -200, 2000, 800, 0}));
    EXPECT_EQ(Get("no_such"), Params{});
}

TEST_F(DatabaseOddComponents, ATaughtTypeIsCreatedWithItsRulers)
{
    ASSERT_EQ(object_.CreateOddComponent(Bstr("c1"), Bstr("b_taught")), S_OK);
    // Starts at a value that is no quarter turn, so the check below proves the call wrote it.
    int orientation = -1;
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(object_.AddBoxForOddComponent(100 + 10 * k, 100, &orientation), S_OK);
    EXPECT_TRUE(orientation == 0 || orientation == 90 || orientation == 180 || orientation == 270);
    // Takes away one of the three boxes just added, which leaves the two rulers expected after
    // reading back.
    ASSERT_EQ(object_.DelteteOddComponentBox(), S_OK);
    ASSERT_EQ(object_.CommitOddComponentChanges(), S_OK);
    ReadBack();
    EXPECT_EQ(Get("b_taught").rulers, 2);
}

} // namespace
