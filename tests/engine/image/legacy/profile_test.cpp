// Peaks, smoothing, filters and the growable vector on small profiles with
// known answers.

#include <gtest/gtest.h>

#include "engine/image/legacy/profiles/LVect.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <array>
#include <vector>

namespace
{

TEST(ProfilePeaks, ThreePointOffsets)
{
    struct Case
    {
        int a, b, c, expected;
    };
    const std::array<Case, 6> cases = {{
        {10, 20, 10, 0},
        {10, 20, 20, 50},
        {20, 20, 10, -50},
        {1, 2, 3, 0},    // a straight line
        {0, 30, 10, 10}, // 30 x 100 / 50 - 50
        {5, 50, 0, -3},  // 45 x 100 / 95 - 50, truncated
    }};
    for (const Case& c : cases)
        EXPECT_EQ(peak_offset_3pt(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(peak_offset_3pt(0, 20, 30), 50); // the rise is steeper than the curvature
}

TEST(ProfilePeaks, PeaksAboveAndValleysBelow)
{
    const int v[] = {0, 0, 5, 9, 5, 0, 0};
    EXPECT_EQ(find_peak_above(v, 7, 2, 3), 300);
    EXPECT_EQ(find_peak_above(v, 7, 2, 9), 700); // none above the threshold
    const int w[] = {9, 9, 4, 1, 4, 9, 9};
    EXPECT_EQ(find_valley_below(w, 7, 2, 5), 300);
    EXPECT_EQ(find_peak_above(v, 7, 0, 3), 700); // no gap, no neighbours to beat

    const int m[] = {1, 4, 9, 9, 2};
    EXPECT_EQ(find_max_subpixel(m, 5), 250); // first maximum at 2, right neighbour equal
    const int edge[] = {9, 4, 1};
    EXPECT_EQ(find_max_subpixel(edge, 3), 0); // at the first element: the whole index
    const int low[] = {-200, -150, -120};
    EXPECT_EQ(find_max_subpixel(low, 3), 0); // values at or below -100 are never chosen
    EXPECT_EQ(find_min_subpixel(w, 7), 300);
    EXPECT_EQ(max_index(m, 5), 2);
    EXPECT_EQ(min_value(w, 7), 1);
}

TEST(ProfilePeaks, RunsRecordTopsAndBottoms)
{
    const int v[] = {1, 3, 2, 4, 4, 1};
    std::array<int, 4> index{};
    std::array<int, 4> value{};
    ASSERT_EQ(list_rising_runs(v, 6, index.data(), value.data(), 4), 2);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(value[0], 3);
    EXPECT_EQ(index[1], 4);
    EXPECT_EQ(value[1], 4);
    EXPECT_EQ(list_rising_runs(v, 6, index.data(), value.data(), 1), 1);

    ASSERT_EQ(list_falling_runs(v, 6, index.data(), value.data(), 4), 2);
    EXPECT_EQ(index[0], 0);
    EXPECT_EQ(index[1], 2);

    std::array<int, 4> position{};
    ASSERT_EQ(find_peaks(v, 6, index.data(), value.data(), position.data(), 4, 3), 1);
    EXPECT_EQ(index[0], 4);
    EXPECT_EQ(position[0], 400 + peak_offset_3pt(4, 4, 1));
}

TEST(ProfilePeaks, RefineClimbsToTheNearbyMaximum)
{
    const int v[] = {0, 1, 2, 5, 9, 5, 2, 1, 3, 8, 3, 0};
    const int given[] = {2, 8};
    std::array<int, 2> index{}, value{}, position{};
    EXPECT_EQ(
        refine_peak_positions(v, 12, index.data(), value.data(), position.data(), 2, 0, given), 2);
    EXPECT_EQ(index[0], 4);
    EXPECT_EQ(value[0], 9);
    EXPECT_EQ(position[0], 400);
    EXPECT_EQ(index[1], 9);
}

TEST(ProfileSmoothing, KnownResults)
{
    const int a[] = {3, 6, 9};
    int out[3];
    smooth3(a, out, 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{4, 6, 7}));
    const int b[] = {4, 8, 4};
    smooth121(b, out, 0, 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{6, 6, 6}));
    smooth3_profile(a, out, 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{13, 18, 22}));

    // A flat profile keeps its level through every averaging strength and
    // comes out at 4, 3 or 9 times the level from the summing smoother.
    std::vector<int> flat(20, 10);
    std::vector<int> result(20);
    for (int strength : {0, 1, 2, 3, 6})
    {
        smoother_n(flat.data(), result.data(), 20, strength);
        EXPECT_EQ(result[10], 10) << strength;
    }
    struct Case
    {
        int strength, factor;
    };
    for (const Case c : {Case{0, 1}, Case{1, 4}, Case{2, 3}, Case{3, 9}, Case{11, 9}, Case{-2, 1}})
    {
        std::vector<int> in(20, 10);
        smoother(in.data(), result.data(), 20, c.strength);
        EXPECT_EQ(result[10], 10 * c.factor) << c.strength;
    }
    std::vector<int> twice(20, 10);
    smooth3_sum_twice(twice.data(), 20);
    EXPECT_EQ(twice[7], 90);
}

TEST(ProfileFilters, BoxAndEdgeFilters)
{
    const int v[] = {1, 2, 3, 4, 5};
    std::array<int, 5> out{};
    out.fill(-1);
    EXPECT_EQ(box_filter(out.data(), v, 0, 5, 3), 1);
    EXPECT_EQ(out, (std::array<int, 5>{0, 6, 9, 12, 0}));
    out.fill(-1);
    box_filter(out.data(), v, 1, 5, 3);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 9);
    // An even width never writes past the end of its range.
    std::array<int, 6> even{};
    even.fill(-1);
    box_filter(even.data(), v, 0, 5, 2);
    EXPECT_EQ(even[5], -1);
    EXPECT_EQ(box_filter(out.data(), v, 0, 5, 1), 0);
    EXPECT_EQ(out[4], 5);

    // A step edge: the centre window on the bright side gives the contrast.
    const int step[] = {0, 0, 0, 0, 10, 10, 10, 10};
    std::array<int, 8> edge{};
    edge_contrast_filter(edge.data(), step, 8, 2, 2);
    EXPECT_EQ(edge, (std::array<int, 8>{0, 0, -10, 0, 0, 0, 0, 0}));
    // Windows longer than the profile give no response and read nothing more.
    edge.fill(-1);
    edge_contrast_filter(edge.data(), step, 4, 2, 2);
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[3], 0);

    std::array<int, 5> diff{};
    diff_vector(v, diff.data(), 5, 1);
    EXPECT_EQ(diff, (std::array<int, 5>{0, 2, 2, 2, 0}));
    const int offsets[] = {0, 2};
    sum_at_offsets(v, 5, offsets, 2, diff.data());
    EXPECT_EQ(diff, (std::array<int, 5>{4, 6, 8, 0, 0}));
}

TEST(LVect, CopyNormaliseAndResample)
{
    l_vect a;
    l_vect b;
    ASSERT_EQ(alloc_l_vect(&a, 6), 0);
    ASSERT_EQ(alloc_l_vect(&b, 1), 0);
    EXPECT_EQ(a.capacity, 10);
    for (int i = 0; i < 6; ++i)
        a.data[i] = 10 * (i + 1);
    a.count = 6;
    a.start = 1;
    EXPECT_EQ(lv_copy(&b, &a), 0);
    EXPECT_EQ(b.capacity, 10);
    EXPECT_EQ(b.data[5], 60);
    EXPECT_EQ(l_vect_max(&b), 60);
    int position = 0;
    int value = 0;
    l_vect_min_pos(&b, &position, &value);
    EXPECT_EQ(position, 1); // the range starts at 1
    EXPECT_EQ(value, 20);

    EXPECT_EQ(normalise_l_vect(&b, 2), 1);
    EXPECT_EQ(b.data[5], 128);
    for (int i = 0; i < 6; ++i)
        b.data[i] = 0;
    EXPECT_EQ(normalise_l_vect(&b, 1), 0); // a zero mean changes nothing
    EXPECT_EQ(normalise_l_vect(&b, 3), 0);

    l_vect t;
    ASSERT_EQ(alloc_l_vect(&t, 10), 0);
    a.start = 0;
    a.count = 3; // 10 20 30
    t.count = 6;
    resample_l_vect(&a, &t, 0);
    EXPECT_EQ((std::vector<int>(t.data, t.data + 6)), (std::vector<int>{10, 10, 20, 20, 30, 30}));
    resample_l_vect(&a, &t, 1);
    EXPECT_EQ((std::vector<int>(t.data, t.data + 6)), (std::vector<int>{10, 15, 20, 25, 30, 30}));
    free_l_vect(&a);
    free_l_vect(&b);
    free_l_vect(&t);
    EXPECT_EQ(a.data, nullptr);
}

} // namespace
