// Label placement: a free window under the text near the asked row, the
// search bounds, and labels asked at or beyond every edge of the image,
// which read nothing outside the graphics plane (the planes are exactly
// XS x YS bytes: AddressSanitizer sees any read beyond them).

#include "ComponentsFixture.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/boxes/Labels.h"

namespace
{

class Labels : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        set_privilege(3); // the detail level that searches
    }

    // The row the label went to, from the component box it grew.
    int DrawnRow(const char* text, int x, int y, int search)
    {
        set_comp_box(XS, YS, 0, 0);
        draw_free_label(text, x, y, search);
        return kyv::components::component_context().componentBox.y1;
    }

    void MarkRows(int from, int to, int value = 2)
    {
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < XS; ++x)
                Screen(x, y) = static_cast<unsigned char>(value);
    }
};

TEST_F(Labels, TheFirstFreeWindowNearTheRow)
{
    EXPECT_EQ(DrawnRow("Bridge", 50, 40, 10), 40); // nothing under it
    // Marks on rows 38 .. 45: the first 14-row window clear of them starts
    // at 46, and the label goes two rows below its start.
    MarkRows(38, 45);
    EXPECT_EQ(DrawnRow("Bridge", 50, 40, 10), 48);
    // Marks that lie beside the text's columns do not count.
    for (int y = 0; y < YS; ++y)
        for (int x = 0; x < 50; ++x)
            Screen(x, y) = 0;
    EXPECT_EQ(DrawnRow("Ok", 10, 40, 10), 40);
}

TEST_F(Labels, NoSearchBelowTheDetailLevelOrForASmallSearch)
{
    MarkRows(0, YS - 1);
    EXPECT_EQ(DrawnRow("Bridge", 50, 40, 2), 40);
    EXPECT_EQ(DrawnRow("Bridge", 50, 40, -5), 40);
    set_privilege(2);
    EXPECT_EQ(DrawnRow("Bridge", 50, 40, 10), 40);
}

TEST_F(Labels, EverywhereMarkedTheLeastCoveredWindowWins)
{
    // A patch of ten rows with fewer marks under the text: too short for a
    // free window once the least count is taken off, so the smoothed window
    // sums choose, and the label goes over the patch's middle.
    MarkRows(0, YS - 1, 1);
    for (int y = 52; y < 62; ++y)
        for (int x = 50; x < 60; ++x)
            Screen(x, y) = 0;
    const int row = DrawnRow("Bridge", 50, 50, 20);
    EXPECT_GE(row, 49);
    EXPECT_LE(row, 53);
}

TEST_F(Labels, LabelsAtEveryEdgeReadOnlyThePlane)
{
    MarkRows(0, YS - 1, 3);
    // Counted before the labels below draw over the marks.
    EXPECT_EQ(count_overlay_marks(-10, 5, 20), 10); // columns 0 .. 9
    EXPECT_EQ(count_overlay_marks(XS - 4, 5, 50), 4);
    EXPECT_EQ(count_overlay_marks(0, -1, 50), 0);
    EXPECT_EQ(count_overlay_marks(0, YS, 50), 0);
    const int xs[] = {-200, -30, 0, 1, XS / 2, XS - 10, XS - 1, XS, XS + 40};
    const int ys[] = {-100,    -20,     0,       1,      2,      14,     15, YS / 2,
                      YS - 17, YS - 16, YS - 14, YS - 3, YS - 2, YS - 1, YS, YS + 30};
    for (const int x : xs)
        for (const int y : ys)
            for (const int search : {3, 10, 20, 500})
            {
                set_comp_box(XS, YS, 0, 0);
                draw_free_label("A long label, wider than the picture is", x, y, search);
                const PixelBox& box = kyv::components::component_context().componentBox;
                EXPECT_TRUE(box.x1 >= 0 && box.x2 <= XS && box.y1 >= 0 && box.y2 <= YS)
                    << x << "," << y << " search " << search;
            }
}

TEST_F(Labels, CentredLabelsCentreOnTheColumn)
{
    set_privilege(0);
    set_comp_box(XS, YS, 0, 0);
    draw_centred_label("Joint", 30, 80);
    const PixelBox& box = kyv::components::component_context().componentBox;
    EXPECT_EQ(box.x1, 60);
    EXPECT_EQ(box.x2, 100);
    EXPECT_EQ(box.y1, 30);
    EXPECT_EQ(box.y2, 46);
}

} // namespace
