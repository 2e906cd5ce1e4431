// The error boxes of a component: the bounded list and its labels, where
// each box's label goes, the threshold map before the boxes, the first
// box's centre, the component box and the row registers.

#include "ComponentsFixture.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/image/links/OlderImageLinks.h"

#include <string>

namespace
{

class ErrorBoxes : public ComponentsTest
{
protected:
    // Wide enough for a label of 23 characters right of a box.
    ErrorBoxes() : ComponentsTest(400, 200) {}

    // The component box is set inverted, so that every label drawn through
    // draw_free_label shows in it as it grows it.
    // Labels are drawn where asked (no search at the plain operator level).
    void StartComponent()
    {
        set_privilege(0);
        set_comp_box(XS, YS, 0, 0);
        clear_error_boxes();
    }
};

TEST_F(ErrorBoxes, TheListHoldsThirtyTwoAndCutsLabels)
{
    StartComponent();
    for (int i = 0; i < 33; ++i)
        add_error_box(i, 0, i + 2, 4, 1, std::to_string(i).c_str());
    EXPECT_EQ(error_boxes().count, 32);
    EXPECT_STREQ(error_boxes().boxes[31].label.data(), "31"); // the 33rd was dropped

    clear_error_boxes();
    const std::string thirty(30, 'B');
    add_error_box(10, 10, 60, 20, 2, thirty.c_str()); // wider than high: label to the right
    EXPECT_EQ(std::string(error_boxes().boxes[0].label.data()), std::string(23, 'B'));
    EXPECT_EQ(draw_error_boxes(0), 1);
    int x = 0, y = 0;
    get_text_cursor(x, y);
    EXPECT_EQ(x, 60 + 10 + 23 * 8) << "23 characters drawn from x2 + 10";
    EXPECT_EQ(y, 10);
    add_error_box(0, 0, 1, 1, 1, nullptr);
    EXPECT_STREQ(error_boxes().boxes[1].label.data(), "");
}

TEST_F(ErrorBoxes, AnEmptyListHasNoCentreAndDrawsNothing)
{
    StartComponent();
    int x = 5, y = 5;
    EXPECT_EQ(get_error_box_centre(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(draw_error_boxes(0), 0);
    EXPECT_TRUE(display_->lines.empty());
    EXPECT_TRUE(display_->boxes.empty());

    add_error_box(10, 20, 31, 41, 1, "Bridge");
    add_error_box(90, 90, 99, 99, 1, "Joint");
    EXPECT_EQ(get_error_box_centre(&x, &y), 1);
    EXPECT_EQ(x, 20); // of the first box, integer halves
    EXPECT_EQ(y, 30);
}

TEST_F(ErrorBoxes, BoxesOrLinesInTheirColours)
{
    StartComponent();
    add_error_box(10, 10, 10, 40, 3, "Tweeze"); // no width: a line
    add_error_box(20, 10, 30, 10, 4, "");       // no height: a line
    add_error_box(40, 10, 50, 30, 5, "Joint");
    EXPECT_EQ(draw_error_boxes(5), 3);
    EXPECT_EQ(display_->lines,
              (std::vector<RecordingDisplay::Line>{{3, 10, 10, 10, 40}, {4, 20, 10, 30, 10}}));
    EXPECT_EQ(display_->boxes, (std::vector<RecordingDisplay::Line>{{5, 40, 10, 50, 30}}));
    // Mode 5 draws no labels.
    EXPECT_EQ(error_boxes().count, 3);
    EXPECT_EQ(kyv::components::component_context().componentBox.x1, XS);
}

TEST_F(ErrorBoxes, OverlappingCentredLabelsOfTallBoxes)
{
    struct Case
    {
        int secondX1, secondY1, secondY2;
        int expectedRight; // the labels' right end in the component box
    };
    // "Joint" is 40 pixels wide. The first tall box (20 .. 28) centres its
    // label on 24: columns 4 .. 44. A second at 32 .. 40 would put its label
    // at 16 .. 56, not beyond 44 + 8: left out on the same row, drawn on
    // another.
    const Case cases[] = {
        {32, 10, 60, 44}, // same row: the second label is not drawn
        {32, 10, 70, 56}, // another row (its y2 differs): drawn
        {69, 10, 60, 93}, // far enough to the right (73 - 20 > 44 + 8): drawn
    };
    for (const Case& c : cases)
    {
        StartComponent();
        add_error_box(20, 10, 28, 60, 1, "Joint");
        add_error_box(c.secondX1, c.secondY1, c.secondX1 + 8, c.secondY2, 1, "Joint");
        EXPECT_EQ(draw_error_boxes(0), 2);
        const PixelBox& box = kyv::components::component_context().componentBox;
        EXPECT_EQ(box.x1, 4) << c.secondX1 << " " << c.secondY2;
        EXPECT_EQ(box.x2, c.expectedRight) << c.secondX1 << " " << c.secondY2;
        EXPECT_EQ(box.y1, 70); // y2 + 10 of the first box
    }
    // A box whose neighbour lies more above than beside it takes its label
    // to the right.
    StartComponent();
    add_error_box(20, 10, 28, 30, 1, "Joint");
    add_error_box(21, 60, 29, 80, 1, "Joint");
    draw_error_boxes(0);
    EXPECT_EQ(kyv::components::component_context().componentBox.x2, 0) << "no centred label";
}

TEST_F(ErrorBoxes, ModeOnePaintsTheThresholdMapFirst)
{
    Fill(red_, XS, [](int, int) { return 200; });
    StartComponent();
    add_error_box(30, 30, 60, 70, 2, "Bridge");
    draw_error_boxes(1);
    EXPECT_EQ(Screen(45, 50), 1); // red reaches 160: class 1, colour 1
    EXPECT_EQ(Screen(30, 50), 2); // the outline drawn over it in the box's colour
    EXPECT_EQ(Screen(29, 50), 0);
}

TEST_F(ErrorBoxes, ComponentBoxAndRowRegisters)
{
    set_comp_box(10, 20, 51, 80);
    int w = 0, h = 0, cx = 0, cy = 0;
    get_comp_box_size_and_centre(&w, &h, &cx, &cy);
    EXPECT_EQ((std::vector<int>{w, h, cx, cy}), (std::vector<int>{41, 60, 30, 50}));
    set_dsp_reg_for_row(1, 2, -1, 4);
    int a = 0, b = 0, c = 0, d = 0;
    get_dsp_reg_for_row(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{1, 2, -1, 4}));
}

struct FastBoard : OlderImageServices
{
    int FastFlag() override { return 1; }
};

TEST_F(ErrorBoxes, MarkedLinesAreLeftOutOnAFastBoard)
{
    draw_marked_line(1, 1, 20, 1, 3);
    draw_marked_line(1, 2, 20, 2, 0); // colour 0 keeps the colour
    FastBoard fast;
    {
        const auto installed = install_older_image_services(fast);
        draw_marked_line(1, 3, 20, 3, 5);
    }
    EXPECT_EQ(display_->lines,
              (std::vector<RecordingDisplay::Line>{{3, 1, 1, 20, 1}, {3, 1, 2, 20, 2}}));
    EXPECT_EQ(display_->GetColour(), 5);
}

} // namespace
