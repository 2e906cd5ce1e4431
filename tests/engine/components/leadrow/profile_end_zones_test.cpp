// The end-zone suppression of a cross profile: the long bright runs on one
// line by type, and the three ways of marking (centre band, fixed zones,
// zones judged line by line), never past the profile.

#include "ComponentsFixture.h"

#include "engine/components/leadrow/ProfileEndZones.h"

#include <vector>

namespace
{

class ProfileEndZones : public ComponentsTest
{
protected:
    // Bright runs (x from, x to inclusive) of grey `v` on row y.
    void PaintRow(int y, std::initializer_list<std::pair<int, int>> runs, int v)
    {
        for (const auto& [from, to] : runs)
            for (int x = from; x <= to; ++x)
                red_[static_cast<std::size_t>(y * width_ + x)] = static_cast<unsigned char>(v);
    }
    static std::vector<int> Marked(const std::vector<int>& profile)
    {
        std::vector<int> at;
        for (std::size_t i = 0; i < profile.size(); ++i)
            if (profile[i] == 20)
                at.push_back(static_cast<int>(i));
        return at;
    }
};

TEST_F(ProfileEndZones, LongBrightRunsByType)
{
    // Lead length 9: runs longer than 10 are long; 6 to 10 cross a lead.
    struct Case
    {
        const char* type;
        std::initializer_list<std::pair<int, int>> runs;
        int grey;
        int expected;
    };
    const Case cases[] = {
        {"s16", {{10, 21}, {30, 41}}, 220, 2},     // two runs of 12
        {"s16", {{10, 21}, {30, 33}}, 220, 1},     // a short run does not count
        {"s16", {{10, 21}}, 180, 0},               // 180 is not bright for other types
        {"c0603", {{10, 21}}, 180, 1},             // but is for chips
        {"c0603", {{10, 21}, {30, 33}}, 220, 2},   // a chip's short run counts
        {"r0805", {{10, 21}, {30, 36}}, 220, 0},   // a lead-sized run: 0 at once
        {"c0603", {{10, 21}, {140, 159}}, 220, 1}, // open at the line's end
    };
    for (const Case& c : cases)
    {
        std::fill(red_.begin(), red_.end(), 40);
        PaintRow(50, c.runs, c.grey);
        EXPECT_EQ(count_long_bright_runs(c.type, 0, 50, width_, 9, true), c.expected)
            << c.type << " grey " << c.grey;
    }
    // The same along a column.
    std::fill(red_.begin(), red_.end(), 40);
    for (int y = 20; y <= 35; ++y)
        red_[static_cast<std::size_t>(y * width_ + 7)] = 220;
    EXPECT_EQ(count_long_bright_runs("s16", 7, 0, height_, 9, false), 1);
    EXPECT_EQ(count_long_bright_runs("s16", 7, 0, 0, 9, false), 0);
}

TEST_F(ProfileEndZones, CentreBandAndFixedZones)
{
    // Rows horizontal: the profile runs over y from y1 = 20 to y2 = 60.
    std::vector<int> profile(40, 100);
    EXPECT_EQ(mask_profile_end_zones("s16", 10, 20, 90, 60, 9, -2, 8, profile, true, false), 1);
    EXPECT_EQ(Marked(profile), (std::vector<int>{18, 19, 20, 21, 22})) << "centre row 40 +- 2";
    profile.assign(40, 100);
    mask_profile_end_zones("s16", 10, 20, 90, 60, 9, 3, 8, profile, true, true);
    EXPECT_EQ(Marked(profile), (std::vector<int>{0, 1, 2, 37, 38, 39}));
    // A tick in colour 1 for every marked row, ending at x2.
    ASSERT_FALSE(display_->lines.empty());
    EXPECT_EQ(display_->lines.back(), (RecordingDisplay::Line{1, 86, 59, 90, 59}));
    // Zones wider than the profile, or a short profile, write nothing past it.
    std::vector<int> shortProfile(5, 100);
    mask_profile_end_zones("s16", 10, 20, 90, 60, 9, 1000000, 8, shortProfile, true, true);
    EXPECT_EQ(Marked(shortProfile), (std::vector<int>{0, 1, 2, 3, 4}));
    shortProfile.assign(5, 100);
    mask_profile_end_zones("s16", 10, 20, 90, 60, 9, -2147483647, 8, shortProfile, true, false);
    EXPECT_EQ(Marked(shortProfile), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ProfileEndZones, JudgedZonesMarkLinesCrossingManyLongRuns)
{
    // Rows vertical: the profile runs over x from x1 = 10; columns judged.
    std::fill(red_.begin(), red_.end(), 40);
    // Column 11 (zone 1) crosses three long bright runs, column 12 one.
    for (int y : {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 30, 31, 32, 33, 34, 35,
                  36, 37, 38, 39, 40, 41, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71})
        red_[static_cast<std::size_t>(y * width_ + 11)] = 220;
    for (int y = 5; y <= 16; ++y)
        red_[static_cast<std::size_t>(y * width_ + 12)] = 220;
    std::vector<int> profile(80, 100);
    mask_profile_end_zones("s16", 10, 0, 90, 100, 9, 4, 4, profile, false, false);
    EXPECT_EQ(Marked(profile), (std::vector<int>{1})) << "3 runs > 4 / 2; 1 run is not";
    // Unmarked lines get the small tick in colour 4, ending at y2.
    EXPECT_NE(std::find(display_->lines.begin(), display_->lines.end(),
                        RecordingDisplay::Line{4, 10, 98, 10, 100}),
              display_->lines.end());
    // A chip line that also crosses one lead-sized run is never marked.
    for (int y = 80; y <= 86; ++y)
        red_[static_cast<std::size_t>(y * width_ + 11)] = 220;
    profile.assign(80, 100);
    mask_profile_end_zones("c0603", 10, 0, 90, 100, 9, 4, 4, profile, false, false);
    EXPECT_EQ(Marked(profile), (std::vector<int>{}));
}

} // namespace
