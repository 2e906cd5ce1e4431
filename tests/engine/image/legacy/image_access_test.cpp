// Rulers, line profiles and rectangle operations on a synthetic image whose
// grey value encodes its position, so every expected value is known.

#include "OlderImageFixture.h"

#include "engine/image/legacy/analysis/ImageAccess.h"

#include <array>
#include <vector>

namespace
{

// Grey = 2 x row + column / 8 (every row and column distinguishable).
int Grey(int x, int y)
{
    return 2 * y + x / 8;
}

class ImageAccessTest : public OlderImageTest
{
protected:
    void SetUp() override
    {
        OlderImageTest::SetUp();
        Fill(vram, Grey);
    }
};

TEST_F(ImageAccessTest, HorizontalRulerAveragesTheRowsActuallyRead)
{
    struct Case
    {
        int y, step, count;
        std::vector<int> rows;
    };
    const std::array<Case, 4> cases = {{
        {20, 2, 3, {18, 20, 22}},
        {1, 2, 3, {0, 1, 2}}, // the start is clamped; the divisor counts the rows read
        {20, 1, 1, {20}},
        {46, 3, 5, {40, 43, 46}}, // rows past the image are not read
    }};
    for (const Case& c : cases)
    {
        std::vector<int> out(10, -7);
        get_h_ruler(5, c.y, 10, out.data(), 1, c.step, c.count);
        for (int i = 0; i < 10; ++i)
        {
            int sum = 0;
            for (int row : c.rows)
                sum += Grey(5 + i, row);
            EXPECT_EQ(out[i], sum / static_cast<int>(c.rows.size())) << "y=" << c.y << " i=" << i;
        }
    }
}

TEST_F(ImageAccessTest, RulersReverseAndStayInsideTheImage)
{
    std::vector<int> out(8);
    get_v_ruler(10, 30, 8, out.data(), -1, 1, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], Grey(10, 37 - i)) << i;

    // A column ruler that would run off the bottom is cut at the last row and
    // never writes past the caller's n values.
    std::vector<int> guarded(12, -5);
    get_v_ruler(10, kHeight - 5, 10, guarded.data(), 1, 2, 3);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            guarded[i],
            (Grey(8, kHeight - 5 + i) + Grey(10, kHeight - 5 + i) + Grey(12, kHeight - 5 + i)) / 3);
    EXPECT_EQ(guarded[10], -5);
    EXPECT_EQ(guarded[11], -5);

    // A row ruler reaching past the right edge reads only what exists.
    std::vector<int> row(12, -1);
    EXPECT_EQ(read_row_profile(row.data(), kWidth - 4, 3, 12), 4);
    EXPECT_EQ(row[3], Grey(kWidth - 1, 3));
    EXPECT_EQ(row[4], -1);
}

TEST_F(ImageAccessTest, ColumnProfileWithNegativeStartSkipsOutputs)
{
    std::vector<int> out(6, -1);
    read_column_profile(out.data(), 3, -2, 6);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -1);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(out[i], Grey(3, i - 2));
}

TEST_F(ImageAccessTest, LineProfileWalksTheMajorAxis)
{
    std::vector<int> out(40, -1);
    EXPECT_EQ(get_line_profile(10, 10, 10, 10, out.data()), 0);
    EXPECT_EQ(out[0], -1);

    EXPECT_EQ(get_line_profile(20, 5, 10, 5, out.data()), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(out[k], Grey(10 + k, 5));

    EXPECT_EQ(get_line_profile(0, 0, 8, 16, out.data()), 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(out[k], Grey(k * 8 / 16, k));

    // Points off the image read as 0 rather than outside the plane.
    EXPECT_EQ(get_line_profile(-3, 2, 3, 2, out.data()), 6);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[4], Grey(1, 2));
}

TEST_F(ImageAccessTest, AngledProfileTruncatesTowardsZero)
{
    std::vector<int> out(5);
    EXPECT_EQ(get_angled_profile(10, 10, 5, 0.0, out.data()), 5);
    EXPECT_EQ(out[4], Grey(14, 10));
    get_angled_profile(10, 10, 5, 3.14159265358979 / 2, out.data());
    EXPECT_EQ(out[3], Grey(10, 13));
}

TEST_F(ImageAccessTest, BlankingFollowsTheRampUnderABrightReference)
{
    struct Case
    {
        int reference, image, expected;
    };
    const std::array<Case, 5> cases = {{
        {200, 90, 20}, // beyond the ramp
        {130, 90, 40}, // 20 + 20 x 30 / 30
        {130, 30, 26}, // 20 + 20 x 10 / 30
        {100, 90, 90}, // reference not above the threshold
        {200, 20, 20}, // image not above the floor: unchanged
    }};
    for (const Case& c : cases)
    {
        Fill(vram2, [&](int, int) { return c.reference; });
        Fill(vram, [&](int, int) { return c.image; });
        const int changed = blank_image_area(vram, vram2, 4, 4, 8, 6, 100, 0, 50, 20);
        EXPECT_EQ(At(vram, 5, 5), c.expected) << c.reference << " " << c.image;
        EXPECT_EQ(At(vram, 9, 5), c.image);
        EXPECT_EQ(changed, (c.reference > 100 && c.image > 20) ? 8 : 0);
    }
}

TEST_F(ImageAccessTest, CopyAreaClampsBothCornersIntoTheImage)
{
    Fill(vram2, [](int, int) { return 0; });
    // Reversed and beyond both edges: only [0, XS) x [40, YS) is copied.
    copy_image_area(vram, vram2, kWidth + 30, 40, -20, kHeight + 9);
    EXPECT_EQ(At(vram2, 0, 40), Grey(0, 40));
    EXPECT_EQ(At(vram2, kWidth - 1, kHeight - 1), Grey(kWidth - 1, kHeight - 1));
    EXPECT_EQ(At(vram2, 5, 39), 0);
    EXPECT_EQ(At(vram2, kWidth, 45), 0); // the padding of the row stays
}

TEST_F(ImageAccessTest, FillAndReverseHelpers)
{
    fill_vram(77);
    EXPECT_EQ(At(vram, kWidth - 1, kHeight - 1), 77);
    EXPECT_EQ(At(vram, kWidth, 0), 0);
    int v[] = {1, 2, 3, 4};
    int w[4];
    copy_ints_reversed(v, w, 4);
    EXPECT_EQ(w[0], 4);
    EXPECT_EQ(w[3], 1);
    reverse_ints(v, 4);
    EXPECT_EQ(v[0], 4);
}

} // namespace
