// The display viewport: centring held inside the image, the modes, a box
// kept in view.

#include "RoadFixture.h"

#include "engine/inspection/legacy/views/DisplayViewport.h"

namespace
{

// Moves a 40 x 30 viewport over the 128 x 96 image and reads its origin back after each move. The
// origin can therefore lie between 0 and 88 in x and between 0 and 66 in y. Size and origin are
// shared state, so SetUp keeps the old size and TearDown restores it.
class DisplayViewportTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        saved_ = {viewport_width, viewport_height};
        viewport_width = 40; // image 128 x 96
        viewport_height = 30;
        set_viewport(0, 0, 0);
    }
    void TearDown() override
    {
        set_viewport(0, 0, 0);
        viewport_width = saved_.first;
        viewport_height = saved_.second;
        RoadFixture::TearDown();
    }
    std::pair<int, int> Origin()
    {
        int x = -1, y = -1;
        get_viewport(&x, &y);
        return {x, y};
    }
    std::pair<int, int> saved_;
};

TEST_F(DisplayViewportTest, CentringIsHeldInsideTheImageAndSkipsPointsOnTheEdge)
{
    set_viewport(5, 6, 0);
    EXPECT_EQ(centre_viewport_on(0, 100), 0);
    EXPECT_EQ(centre_viewport_on(100, 0), 0);
    EXPECT_EQ(Origin(), std::pair(5, 6));
    // Half the viewport comes off the point: 60 - 20 = 40 and 50 - 15 = 35. In the next call 2 -
    // 20 is raised to 0 and 185 is cut to 66.
    centre_viewport_on(60, 50);
    EXPECT_EQ(Origin(), std::pair(40, 35));
    centre_viewport_on(2, 200);
    EXPECT_EQ(Origin(), std::pair(0, 66));
}

TEST_F(DisplayViewportTest, Modes)
{
    CurrentComponent& c = scan_context().road.component;
    c.x1 = 100;
    c.y1 = 70;
    c.x2 = 110;
    c.y2 = 80;
    // Modes 2 and 7 centre on the component: 105 - 20 = 85 and 75 - 15 = 60.
    struct Case
    {
        int mode;
        std::pair<int, int> origin;
    } cases[] = {{1, {44, 33}}, {4, {88, 66}}, {0, {0, 0}}, {2, {85, 60}}, {7, {85, 60}}};
    for (const Case& k : cases)
    {
        set_viewport_by_mode(k.mode);
        EXPECT_EQ(Origin(), k.origin) << "mode " << k.mode;
    }
}

TEST_F(DisplayViewportTest, ABoxWiderThanTheViewportEndsAtTheRightEdge)
{
    set_viewport(20, 20, 0);
    keep_box_in_viewport(40, 30, 45, 40);
    EXPECT_EQ(Origin(), std::pair(20, 20)) << "in view, with its margins";
    keep_box_in_viewport(25, 30, 100, 40);
    EXPECT_EQ(Origin(), std::pair(88, 20)) << "both edges out: the far edge wins";
    keep_box_in_viewport(100, 70, 110, 80);
    EXPECT_EQ(Origin(), std::pair(88, 66));
    // y 70 is only 4 past the origin 66, so y goes to 0 as well.
    keep_box_in_viewport(5, 70, 20, 80);
    EXPECT_EQ(Origin(), std::pair(0, 0)) << "a near edge inside the margin goes to 0";
}

} // namespace
