// Device type accessors and orientation record accessors.

#include "LegacyFixture.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/OrientationAccessors.h"

#include <vector>

namespace
{

class Accessors : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        LoadLibrary(TypeText("r0603", "LEADS 400 300 100 200 500 7\nPADS 10 20 30 40 50 60\n") +
                    TypeText("s1", "Orient1 100 200 300 400 500 6 7 8 9 1000 1100 12 7\n") +
                    TypeText("n0000"));
        ASSERT_EQ(select_dev_type("r0603", "r1"), 1);
    }
};

TEST_F(Accessors, QuarterTestsRoundToTheNearestQuarter)
{
    struct Case
    {
        int angle;
        bool zero180, ninety270, flipped;
    };
    // The cases sit on both sides of the limits: 44 goes to 0 and 45 to 90, 134 to 90 and 135 to
    // 180, while 315 already wraps round to 0. Flipped holds for the quarters 180 and 270.
    const Case cases[] = {
        {0, true, false, false},   {44, true, false, false},  {45, false, true, false},
        {180, true, false, true},  {270, false, true, true},  {315, true, false, false},
        {359, true, false, false}, {134, false, true, false}, {135, true, false, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(angle_is_0_or_180(c.angle), c.zero180) << c.angle;
        EXPECT_EQ(angle_is_90_or_270(c.angle), c.ninety270) << c.angle;
        EXPECT_EQ(angle_is_flipped(c.angle), c.flipped) << c.angle;
    }
}

TEST_F(Accessors, LeadsSwapAndNegateWithTheAngle)
{
    struct Case
    {
        int angle;
        int a, b, c, d;
    };
    // X = microns / 10, Y = microns / 20.
    const Case cases[] = {
        {0, 30, 20, 20, 5}, {90, 40, 15, 10, 10}, {180, 30, 20, -20, -5}, {270, 40, 15, -10, -10}};
    // The record is LEADS 400 300 100 200 500 7. At 0 degrees the first two outputs are 300 / 10 =
    // 30 and 400 / 20 = 20; at 90 they become 400 / 10 = 40 and 300 / 20 = 15. The next two swap
    // likewise and turn negative at 180 and 270, while 500 and 7 pass through unconverted.
    for (const Case& c : cases)
    {
        cur_orientation = c.angle;
        int a = 0, b = 0, cc = 0, d = 0, e = 0, f = 0;
        ASSERT_EQ(get_cur_dev_leads(&a, &b, &cc, &d, &e, &f), 0);
        EXPECT_EQ(a, c.a) << c.angle;
        EXPECT_EQ(b, c.b) << c.angle;
        EXPECT_EQ(cc, c.c) << c.angle;
        EXPECT_EQ(d, c.d) << c.angle;
        EXPECT_EQ(e, 500);
        EXPECT_EQ(f, 7);
    }
}

TEST_F(Accessors, BodyAndPadsSwapWithTheAngleAndOnlyBodyOffsetsNegate)
{
    LoadLibrary("DEVICE big\nSEARCH 100 200\nBODY 400 200 100 60 5 6\n"
                "THRESH 10 20 30 40 50 60 70 80 90 95 11 12\nPADS 400 200 100 60 50 60\n\n");
    ASSERT_EQ(select_dev_type("big", "r1"), 1);
    struct Case
    {
        int angle;
        int pixels[4];  // body in pixels: width, length, x offset, y offset
        int microns[4]; // body as turned, unconverted
        int pads[4];
    };
    // X = microns / 10, Y = microns / 20.
    const Case cases[] = {
        {0, {20, 20, 6, 5}, {200, 400, 60, 100}, {20, 20, 6, 5}},
        {90, {40, 10, 10, 3}, {400, 200, 100, 60}, {40, 10, 10, 3}},
        {180, {20, 20, -6, -5}, {200, 400, -60, -100}, {20, 20, 6, 5}},
        {270, {40, 10, -10, -3}, {400, 200, -100, -60}, {40, 10, 10, 3}},
    };
    // A writable array, because the accessors that take a name lower-case it in place.
    char name[] = "big";
    for (const Case& c : cases)
    {
        cur_orientation = c.angle;
        int v[6] = {};
        ASSERT_EQ(get_dev_type_body_px(name, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
        EXPECT_EQ(std::vector<int>(v, v + 6),
                  (std::vector<int>{c.pixels[0], c.pixels[1], c.pixels[2], c.pixels[3], 5, 6}))
            << c.angle;
        // The same turn without scaling, so a failure here points to the swap or the signs and not
        // to the conversion.
        ASSERT_EQ(get_dev_type_body_rotated(name, c.angle, &v[0], &v[1], &v[2], &v[3]), 0);
        EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>(c.microns, c.microns + 4))
            << c.angle;
        ASSERT_EQ(get_cur_dev_pads(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
        EXPECT_EQ(std::vector<int>(v, v + 6),
                  (std::vector<int>{c.pads[0], c.pads[1], c.pads[2], c.pads[3], 50, 60}))
            << c.angle;
    }
}

// The width is 100 / 10 = 10 pixels. The height is along the scan and is written when the unit is
// active, as 200 / 5 = 40 scan lines; until then the caller's -1 stays, so callers must set it
// beforehand.
TEST_F(Accessors, SearchLeavesTheScanAxisWithoutAnActiveInspectionUnit)
{
    int w = -1, h = -1;
    ASSERT_EQ(get_cur_dev_search(&w, &h), 0);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, -1);
    unit_.active = true;
    ASSERT_EQ(get_cur_dev_search(&w, &h), 0);
    EXPECT_EQ(h, 40);
}

TEST_F(Accessors, ConvertedAccessorsReportMissingScales)
{
    // Without scales the converting accessor fails and leaves the outputs alone. The raw one needs
    // no scale, and it takes a null pointer for a value the caller does not want.
    scalesInstalled_.Uninstall();
    int w = -1, h = -1;
    EXPECT_EQ(get_cur_dev_search(&w, &h), kLibraryNotFound);
    EXPECT_EQ(w, -1);
    int raw = 0;
    EXPECT_EQ(get_cur_dev_search_raw(&raw, nullptr), cur_dev_addr);
    EXPECT_EQ(raw, 100);
}

TEST_F(Accessors, NamedAccessorsReportAbsentTypes)
{
    char name[] = "NOPE";
    int v[4] = {1, 2, 3, 4};
    EXPECT_EQ(get_dev_type_num_pins(name, v), kLibraryNotFound);
    EXPECT_EQ(v[0], 1);
    EXPECT_STREQ(name, "nope") << "the name is lower-cased in place";
    EXPECT_NE(console.find("Device Type (nope) NOT found in Library"), std::string::npos);
}

// The component name decides the result: the _s4 and _e4 endings give the same two sizes with the
// axes exchanged. A name without such an ending gets the SEARCH values 100 and 200 unchanged, even
// at 90 degrees.
TEST_F(Accessors, SplitComponentSearchSize)
{
    int w = 0, h = 0;
    EXPECT_EQ(get_dev_type_search_size("r0603", "r0603_s4", 0, &w, &h), 1);
    EXPECT_EQ(w, 2100);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(get_dev_type_search_size("r0603", "r0603_e4", 0, &w, &h), 1);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 2100);
    EXPECT_EQ(get_dev_type_search_size("r0603", "plain", 90, &w, &h), 1);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 200);
}

TEST_F(Accessors, MissingTypeConvertsToN0000AndWarnsTenTimes)
{
    int w = 0, h = 0;
    // Twelve lookups all succeed through n0000, but the warning stops after the tenth. Resetting
    // the error counts makes it appear again.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(get_dev_type_search_size("absent", "c1", 0, &w, &h), 1);
    std::size_t count = 0;
    for (std::size_t at = console.find("Converting to n0000"); at != std::string::npos;
         at = console.find("Converting to n0000", at + 1))
        ++count;
    EXPECT_EQ(count, 10u);
    reset_library_error_counts();
    console.clear();
    get_dev_type_search_size("absent", "c1", 0, &w, &h);
    EXPECT_NE(console.find("Converting to n0000"), std::string::npos);
}

TEST_F(Accessors, PadSizeSetterKeepsZeroValues)
{
    char name[] = "r0603";
    // Sizes arrive in pixels and are stored in microns: 7 becomes 70 and 3 becomes 30. The 0 means
    // no change, so the stored 40 stays.
    ASSERT_EQ(set_dev_type_pad_size(name, 7, 0, 3), 0);
    const int* p = Type("r0603").params;
    EXPECT_EQ(p[19], 70);
    EXPECT_EQ(p[20], 40);
    EXPECT_EQ(p[108], 30);
}

TEST_F(Accessors, OrientationRecordTurnsWithTheBoardAngle)
{
    int x1 = 0, y1 = 0, w = 0, h = 0, v5 = 0, v13 = 0, x2 = 0, y2 = 0;
    OrientOutputs out;
    out.x1 = &x1;
    out.y1 = &y1;
    out.w = &w;
    out.h = &h;
    out.v5 = &v5;
    out.v13 = &v13;
    out.x2 = &x2;
    out.y2 = &y2;
    const int index = find_type_index_exact("s1");
    // A quarter turn maps (x, y) to (y, -x): (100, 200) becomes (200, -100) and (1000, 1100)
    // becomes (1100, -1000). Width and height change places without a sign, and just the two
    // lowest bits of the last value come out.
    EXPECT_EQ(get_dev_type_orient("s1", out, 90, 1), index);
    EXPECT_EQ(x1, 200);
    EXPECT_EQ(y1, -100);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(x2, 1100);
    EXPECT_EQ(y2, -1000);
    EXPECT_EQ(v13, 7 & 3);

    // The marker -7 shows whether the outputs are written. At 45 degrees the pixel accessor leaves
    // x and y alone but still converts 500 to 50, whereas the plain accessor rounds 44 to 0 and
    // writes them.
    x1 = y1 = -7;
    EXPECT_EQ(get_dev_type_orient_pixels("s1", out, 45, 1), index);
    EXPECT_EQ(x1, -7) << "no x/y outputs off a quarter turn";
    EXPECT_EQ(v5, 50);
    EXPECT_EQ(get_dev_type_orient("s1", out, 44, 1), index);
    EXPECT_EQ(x1, 100) << "44 rounds to 0";
    EXPECT_EQ(get_dev_type_orient_pixels("s1", out, 180, 1), index);
    EXPECT_EQ(x1, -10);
    EXPECT_EQ(y1, -10);

    // An absent type gives -1 as its index but 0 as its check mode, so the mode alone does not
    // tell that the type is missing.
    EXPECT_EQ(get_dev_type_orient("zz", out, 0, 1), -1);
    EXPECT_EQ(get_orient_check_mode("zz", 1), 0);
    EXPECT_EQ(get_orient_check_mode("s1", 1), 4);
    EXPECT_EQ(get_orient_check_mode("s1", 0), 2);
    EXPECT_EQ(check_orientation_index(4), -1);
}

} // namespace
