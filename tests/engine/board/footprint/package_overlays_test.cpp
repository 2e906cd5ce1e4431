// Package outline overlays drawn into a test display: the pads of every case
// of the two-lead, three-lead and multi-lead layouts, and the measured
// outline moved and turned.

#include "engine/board/legacy/footprint/PackageOverlays.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "support/scans/FixedScales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

// The image holds every expected pad whole: the farthest right edge is at x 505 and the lowest at
// y 305. Drawn also starts its search for the smallest corner from these sizes.
constexpr int kWidth = 768, kHeight = 576;
// The component centre: (300, 200) pixels at 10 microns a pixel in x and 20
// in y (different, so that a length converted along the wrong axis shows).
constexpr int kCentreX = 3000, kCentreY = 4000;

// A pad as drawn: its left, top, right and bottom pixels.
struct Rect
{
    // Both ends are pixels the outline is drawn on, so a pad of half width 10 about x 300 runs
    // from 290 to 310.
    int x0, y0, x1, y1;
    // Vectors of Rect compare element by element, so the expected lists also fix the order in
    // which the pads are drawn.
    bool operator==(const Rect&) const = default;
};

// Found by argument-dependent lookup, so it must stay in the same namespace as Rect for a failed
// comparison to print pixel corners instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x0 << "," << r.y0 << ")-(" << r.x1 << "," << r.y1 << ")";
}

// A pad of half sizes hw, hh about (x, y).
Rect Pad(int x, int y, int hw, int hh)
{
    // Half sizes are in pixels, already converted per axis: a side of 200 microns is a half size
    // of 10 along x but 5 along y.
    return {x - hw, y - hh, x + hw, y + hh};
}

// Values left out of the braces become zero, so a test lists only the leading ones it needs. The
// array is indexed from 0 while the tests count values from 1: index 11 is value 12.
PadInfo Values(std::array<std::int32_t, 15> values)
{
    return PadInfo("first", "third", "fourth", "package", "fifth", values);
}

// Routes the drawing functions into a display over an image owned by the fixture and reads back
// the recorded graphics list. A test sets the pad info and the orientation flags, draws once, then
// calls Drawn, which also empties the list for the next draw. The device type table, the frame
// display and the list are globals, so the destructor puts back the table, detaches the display
// and empties the list before the members they point to are destroyed.
class PackageOverlays : public ::testing::Test
{
protected:
    PackageOverlays() : display_(kWidth, kHeight, kWidth, kHeight, 0, image_.data(), 0)
    {
        // Recording must be on, or Drawn would find no lines; the list is emptied next so that
        // lines left by an earlier test are not counted.
        resume_graphics_recording();
        clear_graphics_list();
        set_frame_display(&display_);
        display_attach(0, 0, 0, 0);
        // One device type, current, whose orientation flags the tests set.
        savedTypes_ = dev_types;
        savedCount_ = n_dev_types;
        savedCurrent_ = cur_dev_addr;
        // The table is replaced by a single record, so index 0 is the only valid current type and
        // the count must be 1 to match.
        dev_types = &type_;
        n_dev_types = 1;
        cur_dev_addr = 0;
    }
    ~PackageOverlays() override
    {
        // type_ dies with the fixture, so the global pointer has to leave it here; pointer, count
        // and index go back together because they describe one table.
        dev_types = savedTypes_;
        n_dev_types = savedCount_;
        cur_dev_addr = savedCurrent_;
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        clear_graphics_list();
    }

    void SetFlags(int f0, int f90, int f180, int f270)
    {
        const int flags[4] = {f0, f90, f180, f270};
        // The four flags lie in consecutive parameters, in the order 0, 90, 180, 270 degrees.
        for (int i = 0; i < 4; ++i)
            type_.params[dev_param::kOrientPresent + i] = flags[i];
    }

    // The rectangles drawn in the colour since the last call, each from its
    // four lines.
    std::vector<Rect> Drawn(int colour)
    {
        std::vector<Rect> rects;
        std::vector<GraphicItem> lines;
        for (int i = 0; i < graphics_list_count(); ++i)
        {
            // The colour is checked, not used as a filter: a line in another colour fails the test
            // but still counts towards a rectangle.
            const GraphicItem& item = *graphics_list_item(i);
            EXPECT_EQ(item.kind, 'l');
            EXPECT_EQ(item.colour, colour);
            lines.push_back(item);
        }
        // Grouping relies on each pad adding exactly four consecutive lines; an incomplete last
        // group is reported here and skipped by the loop below.
        EXPECT_EQ(lines.size() % 4, 0u);
        for (std::size_t i = 0; i + 3 < lines.size(); i += 4)
        {
            // Starts inside out, so the first line end replaces all four limits. Taking the
            // extremes over both ends makes the result independent of the corner a pad starts at
            // and of the direction of its lines.
            Rect r{kWidth, kHeight, -1, -1};
            for (std::size_t j = i; j < i + 4; ++j)
            {
                r.x0 = std::min({r.x0, int(lines[j].x0), int(lines[j].x1)});
                r.y0 = std::min({r.y0, int(lines[j].y0), int(lines[j].y1)});
                r.x1 = std::max({r.x1, int(lines[j].x0), int(lines[j].x1)});
                r.y1 = std::max({r.y1, int(lines[j].y0), int(lines[j].y1)});
            }
            rects.push_back(r);
        }
        // Without this the next call would return these pads again. Only the list is emptied; the
        // image keeps its pixels.
        clear_graphics_list();
        return rects;
    }

    // Rows are stored one after another, kWidth bytes each. There is no range check, so x and y
    // must lie inside the image.
    unsigned char Pixel(int x, int y) const { return image_[std::size_t(y) * kWidth + x]; }

    kyv::testing::FixedScales scales_{10.0, 20.0};
    // Must be declared before display_, which takes the address of this buffer in the
    // constructor's initialiser list, and must not be resized afterwards.
    std::vector<unsigned char> image_ = std::vector<unsigned char>(kWidth * kHeight, 0);
    CDirectDisplay display_;
    DeviceTypeRecord type_{};
    DeviceTypeRecord* savedTypes_ = nullptr;
    int savedCount_ = 0;
    int savedCurrent_ = -1;
};

TEST_F(PackageOverlays, TwoLeadPadsLieAlongTheComponentAxis)
{
    // Pad length, pad width and the distance between pad centres, in microns. At 0 degrees the
    // distance lies along y: half of 1000 is 500, or 25 pixels at 20 microns each, giving y 175
    // and 225 about 200.
    current_pad_info() = Values({400, 200, 1000});
    SetFlags(0, 1, 0, 0); // not used by the two-lead outline

    ASSERT_EQ(draw_2lead_outline(kCentreX, kCentreY, 0), 0);
    const std::vector<Rect> alongY = {Pad(300, 175, 10, 10), Pad(300, 225, 10, 10)};
    EXPECT_EQ(Drawn(5), alongY);
    // (290, 165) is the upper left corner of the first pad, (300 - 10, 175 - 10). Its centre stays
    // 0 because only the outline is drawn.
    EXPECT_EQ(Pixel(290, 165), 5); // drawn into the display, corner included
    EXPECT_EQ(Pixel(300, 175), 0);

    ASSERT_EQ(draw_2lead_outline(kCentreX, kCentreY, 90), 0);
    // Along x the same 500 microns are 50 pixels and the half length of 200 is 20, while the half
    // width of 100 along y is 5.
    EXPECT_EQ(Drawn(5), (std::vector<Rect>{Pad(250, 200, 20, 5), Pad(350, 200, 20, 5)}));
    ASSERT_EQ(draw_2lead_outline(kCentreX, kCentreY, 270), 0);
    EXPECT_EQ(Drawn(5), (std::vector<Rect>{Pad(250, 200, 20, 5), Pad(350, 200, 20, 5)}));
    // An angle that is not a quarter turn draws as 0 here, unlike the three-lead outline, which
    // draws nothing at 45.
    ASSERT_EQ(draw_2lead_outline(kCentreX, kCentreY, 45), 0);
    EXPECT_EQ(Drawn(5), alongY);
}

TEST_F(PackageOverlays, ThreeLeadPadsFollowTheTurnedOrientation)
{
    // Value 4 is the distance between the two rows and value 5 the spacing inside the pair: at 0
    // degrees half of 600 is 30 pixels in x, giving 270 and 330.
    current_pad_info() = Values({400, 200, 0, 1000, 600});
    const struct
    {
        int orientation;
        int flags[4];
        std::vector<Rect> pads;
    } cases[] = {
        {0, {0, 0, 0, 0}, {Pad(270, 225, 10, 10), Pad(330, 225, 10, 10), Pad(300, 175, 10, 10)}},
        {90, {0, 0, 0, 0}, {Pad(350, 185, 20, 5), Pad(350, 215, 20, 5), Pad(250, 200, 20, 5)}},
        {180, {0, 0, 0, 0}, {Pad(270, 175, 10, 10), Pad(330, 175, 10, 10), Pad(300, 225, 10, 10)}},
        {270, {0, 0, 0, 0}, {Pad(250, 185, 20, 5), Pad(250, 215, 20, 5), Pad(350, 200, 20, 5)}},
        // The first flag set turns the outline: 90 here, so 0 draws as 90 and 270 as 0.
        {0, {0, 1, 1, 0}, {Pad(350, 185, 20, 5), Pad(350, 215, 20, 5), Pad(250, 200, 20, 5)}},
        {270, {0, 1, 0, 0}, {Pad(270, 225, 10, 10), Pad(330, 225, 10, 10), Pad(300, 175, 10, 10)}},
        {45, {0, 0, 0, 0}, {}},
    };
    for (const auto& c : cases)
    {
        SetFlags(c.flags[0], c.flags[1], c.flags[2], c.flags[3]);
        ASSERT_EQ(draw_3lead_outline(kCentreX, kCentreY, c.orientation), 0);
        EXPECT_EQ(Drawn(5), c.pads) << c.orientation << " " << c.flags[1];
    }
}

TEST_F(PackageOverlays, MultiLeadRowsOfEachCase)
{
    //                 v1   v2   v3 v4 v5 v6   v7   v8   v9    v10 v11 v12 v13 v14   v15
    const std::array<std::int32_t, 15> both = {200,  100, 0, 0, 0, 400,  600, 800,
                                               1000, 1,   2, 1, 2, 4000, 2000};
    // A zero in value 10 switches off the A rows and a zero in value 12 the B rows, so each copy
    // leaves one set to draw.
    std::array<std::int32_t, 15> onlyA = both, onlyB = both;
    onlyA[11] = 0; // value 12
    onlyB[9] = 0;  // value 10

    // The rows are 4000 apart, 200 pixels either side of x 300, and the pair is 400 apart, 10
    // pixels either side of y 200.
    const std::vector<Rect> aLeftRight = {Pad(100, 210, 5, 5), Pad(100, 190, 5, 5),
                                          Pad(500, 200, 5, 5)};
    // Turned upright, the pair takes its spacing from value 7 instead: 600 microns, or 30 pixels
    // either side. A half width of 50 microns along y is 2.5 pixels and is drawn as 2.
    const std::vector<Rect> aUpperLower = {Pad(300, 100, 10, 2), Pad(270, 300, 10, 2),
                                           Pad(330, 300, 10, 2)};
    // The B rows are value 15 apart, 100 pixels either side in x, and the pair is value 9 apart,
    // 25 pixels either side in y.
    const std::vector<Rect> bLeftRight = {Pad(200, 225, 10, 2), Pad(200, 175, 10, 2),
                                          Pad(400, 200, 10, 2)};
    const std::vector<Rect> bAt270 = {Pad(250, 150, 5, 5), Pad(350, 150, 5, 5),
                                      Pad(300, 250, 5, 5)};
    const std::vector<Rect> bAt90 = {Pad(300, 150, 5, 5), Pad(250, 250, 5, 5), Pad(350, 250, 5, 5)};
    // With both sets present, A takes the upper and lower rows and B the left and right ones,
    // whether or not the orientation is aligned; A's pads come first in the list.
    std::vector<Rect> aAndB = {Pad(300, 100, 5, 5), Pad(270, 300, 5, 5), Pad(330, 300, 5, 5)};
    aAndB.insert(aAndB.end(), bLeftRight.begin(), bLeftRight.end());

    const struct
    {
        const char* name;
        std::array<std::int32_t, 15> values;
        int orientation;
        int flags[4];
        const std::vector<Rect>& pads;
    } cases[] = {
        {"A, not aligned", onlyA, 0, {0, 1, 0, 0}, aLeftRight},
        {"A, not aligned at 90", onlyA, 90, {1, 0, 1, 0}, aLeftRight},
        {"A, not aligned at 45", onlyA, 45, {1, 1, 1, 1}, aLeftRight},
        {"A, aligned", onlyA, 0, {1, 0, 0, 0}, aUpperLower},
        {"A, aligned at 270", onlyA, 270, {0, 1, 0, 0}, aUpperLower},
        {"B, not aligned", onlyB, 90, {1, 0, 0, 0}, bLeftRight},
        {"B, aligned at 270", onlyB, 270, {0, 0, 0, 1}, bAt270},
        {"B, aligned at 90", onlyB, 90, {0, 1, 0, 0}, bAt90},
        {"B, aligned at 180", onlyB, 180, {1, 0, 0, 0}, bLeftRight},
        {"A and B", both, 0, {0, 0, 0, 0}, aAndB},
        {"A and B, aligned", both, 90, {0, 1, 0, 0}, aAndB},
    };
    for (const auto& c : cases)
    {
        current_pad_info() = Values(c.values);
        SetFlags(c.flags[0], c.flags[1], c.flags[2], c.flags[3]);
        ASSERT_EQ(draw_multi_outline(kCentreX, kCentreY, c.orientation), 0);
        EXPECT_EQ(Drawn(5), c.pads) << c.name;
    }

    // With both sets off the call still succeeds, it just draws no pad.
    std::array<std::int32_t, 15> neither = both;
    neither[9] = neither[11] = 0;
    current_pad_info() = Values(neither);
    ASSERT_EQ(draw_multi_outline(kCentreX, kCentreY, 0), 0);
    EXPECT_TRUE(Drawn(5).empty());
}

// The measured outline: the saved pad info, the centre moved by the offsets
// and every corner turned about the moved centre.
TEST_F(PackageOverlays, RotatedOutlinesMoveAndTurnTheSavedPads)
{
    // Deliberately different from the saved info, so reading the current record instead of the
    // saved one would give other pads.
    current_pad_info() = Values({9999, 9999, 9999});
    saved_pad_info() = Values({400, 200, 1000});
    // Offsets of 100 and 200 microns move the centre to (310, 210).
    ASSERT_EQ(draw_2lead_rotated(kCentreX, kCentreY, 0, 100, 200, 0.0), 0);
    EXPECT_EQ(Drawn(3), (std::vector<Rect>{Pad(310, 185, 10, 10), Pad(310, 235, 10, 10)}));

    // A quarter turn stands the two pads side by side about (310, 210).
    ASSERT_EQ(draw_2lead_rotated(kCentreX, kCentreY, 0, 100, 200, 90.0), 0);
    const std::vector<Rect> turned = Drawn(3);
    // The turn is made in pixels: the 25 pixels above the centre become 25 to its right. Turned in
    // microns, the 500 would have become 50 pixels in x.
    const std::vector<Rect> expected = {Pad(335, 210, 10, 10), Pad(285, 210, 10, 10)};
    ASSERT_EQ(turned.size(), expected.size());
    for (std::size_t i = 0; i < turned.size(); ++i)
    {
        // Turned corners go through sine and cosine before they become whole pixels, so one pixel
        // of difference is allowed.
        EXPECT_NEAR(turned[i].x0, expected[i].x0, 1) << i;
        EXPECT_NEAR(turned[i].y0, expected[i].y0, 1) << i;
        EXPECT_NEAR(turned[i].x1, expected[i].x1, 1) << i;
        EXPECT_NEAR(turned[i].y1, expected[i].y1, 1) << i;
    }

    saved_pad_info() = Values({400, 200, 0, 1000, 600});
    SetFlags(0, 0, 0, 0);
    ASSERT_EQ(draw_3lead_rotated(kCentreX, kCentreY, 180, 0, 0, 0.0), 0);
    EXPECT_EQ(Drawn(3), (std::vector<Rect>{Pad(270, 175, 10, 10), Pad(330, 175, 10, 10),
                                           Pad(300, 225, 10, 10)}));
    // Value 12 is zero, so only the A rows are drawn: one pad and two pads make three.
    saved_pad_info() = Values({200, 100, 0, 0, 0, 400, 600, 0, 0, 1, 2, 0, 0, 4000, 0});
    ASSERT_EQ(draw_multi_rotated(kCentreX, kCentreY, 0, 0, 0, 0.0), 0);
    EXPECT_EQ(Drawn(3).size(), 3u);
}

// A plain TEST, without the fixture and its FixedScales: the calls must return -1 and leave the
// list as it was.
TEST(PackageOverlaysWithoutScales, NothingIsDrawn)
{
    clear_graphics_list();
    EXPECT_EQ(draw_2lead_outline(kCentreX, kCentreY, 0), -1);
    EXPECT_EQ(draw_multi_rotated(kCentreX, kCentreY, 0, 0, 0, 10.0), -1);
    EXPECT_EQ(graphics_list_count(), 0);
}

TEST(PadInfoRecord, NamesInTheirOrderAndThePackageNameCompares)
{
    // The package name is the fourth constructor argument but Name(2), so the arguments are not in
    // the order of the name numbers.
    const PadInfo a("one", "three", "four", "pkg", "five", {1, 2, 3, 4});
    EXPECT_STREQ(a.Name(1), "one");
    EXPECT_STREQ(a.Name(2), "pkg");
    EXPECT_STREQ(a.Name(3), "three");
    EXPECT_STREQ(a.Name(5), "five");
    EXPECT_EQ(a.GetValue3(), 3);
    EXPECT_EQ(a.GetValue4(), 4);
    PadInfo b("other", "", "", "pkg", "", {});
    EXPECT_FALSE(a != b); // only the package names are compared
    b = PadInfo("one", "three", "four", "pkg2", "five", {});
    EXPECT_TRUE(a != b);
    b = a;
    const PadInfo& itself = b;
    b = itself; // assigning a pad to itself keeps it whole
    b.SetValue3(30);
    EXPECT_EQ(b.GetValue3(), 30);
    // The copy has its own values: changing b must not reach a.
    EXPECT_EQ(a.GetValue3(), 3);
    const std::string longName(150, 'x');
    // Null names are accepted, and a name of 150 characters is cut to 99, which makes 100 with its
    // terminator.
    const PadInfo cut(longName.c_str(), nullptr, nullptr, nullptr, nullptr, {});
    EXPECT_EQ(std::string(cut.Name(1)).size(), 99u);
}

} // namespace
