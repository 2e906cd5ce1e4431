// The panel transform from fiducials: the conversions before any fiducial
// run, the ordering of three fiducials, rotations near half a turn, the skew
// limit, the scale mode, the panel table and degenerate fiducials.

#include "GeometryFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "support/scans/FixedScales.h"

#include <cmath>
#include <numbers>

namespace
{

using namespace geometry_test;

constexpr Fid kMissing{-1, -1, 0, 0};

panel_transform Current()
{
    panel_transform t;
    get_panel_transform(&t);
    return t;
}

// Maps each fiducial's logical position (whole microns) and checks that it
// lands on the physical one within `tolerance` hundredths.
void ExpectMapsOnto(std::initializer_list<Fid> fids, int tolerance)
{
    for (const Fid& f : fids)
    {
        int mx = 0, my = 0;
        cad_to_machine(f.lx / 100, f.ly / 100, &mx, &my);
        EXPECT_NEAR(mx, f.px, tolerance) << f.lx << "," << f.ly;
        EXPECT_NEAR(my, f.py, tolerance) << f.lx << "," << f.ly;
    }
}

using PanelGeometry = GeometryTest;

TEST_F(PanelGeometry, BeforeAnyFiducialRunPositionsAreOnlyScaledToHundredths)
{
    int x = 0, y = 0;
    cad_to_machine(1, 2, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(machine_to_cad(&x, &y, 1, 2), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(get_tran_control(), 15);
    EXPECT_EQ(get_swap(), 1);
}

// A rotation difference is brought into (-pi, pi] by whole turns (the older
// code folded by half turns, which sent a line near 180 degrees the wrong
// way: -4.0 became -0.858, 3.2 became 0.058).
TEST_F(PanelGeometry, RotationIsFoldedByWholeTurns)
{
    const struct
    {
        double logical, physical, rotation;
    } cases[] = {
        {2.0, -2.0, 2.2831853}, {1.75, -1.75, 2.7831853}, {-1.6, 1.6, -3.0831853},
        {1.6, -1.6, 3.0831853}, {1.5, -1.5, -3.0},        {0.25, 0.75, 0.5},
    };
    for (const auto& c : cases)
    {
        const Fid f1{0, 0, 0, 0};
        const Fid f2 = FidOnCircle(c.logical, c.physical);
        // Fiducial 3 missing, its logical position that of fiducial 2.
        const Fid f3{-1, -1, f2.lx, f2.ly};
        ASSERT_EQ(TransParm(f1, f2, f3, -1), 0);
        EXPECT_NEAR(get_panel_rotation(), c.rotation, 1e-5) << c.logical << " " << c.physical;
    }
}

// Logical fiducials with the right angle at fiducial 2 (1 below 2, 3 right
// of 2). Fiducial 3 is lifted by d hundredths: the x leg tilts by atan(d/1e6).
TEST_F(PanelGeometry, SkewAboveOneHundredthIsZeroed)
{
    const struct
    {
        int lift;
        bool zeroed;
    } cases[] = {{20000, true}, {10000, false}, {-20000, true}, {-10000, false}};
    for (const auto& c : cases)
    {
        logged.clear();
        const Fid f1{0, 0, 0, 0}, f2{0, 1000000, 0, 1000000},
            f3{1000000, 1000000 + c.lift, 1000000, 1000000};
        ASSERT_EQ(TransParm(f1, f2, f3, -1), 0);
        EXPECT_EQ(Logged("ska4 zeroed"), c.zeroed) << c.lift;
        const double tilt = std::atan(c.lift / 1e6);
        EXPECT_NEAR(Current().skew, c.zeroed ? 0.0 : tilt, 1e-9) << c.lift;
        EXPECT_EQ(Current().scale_mode, 3);
    }
}

TEST_F(PanelGeometry, ConfigurationOfTheTransform)
{
    corr_rot(-1, 0, -1); // skew and Swap negative: kept
    EXPECT_EQ(get_tran_control(), 47);
    EXPECT_EQ(get_swap(), 1);
    EXPECT_EQ(Current().skew, 0.0);
    corr_rot(250, 5, 0);
    EXPECT_EQ(get_tran_control(), 5);
    EXPECT_EQ(get_swap(), 0);
    EXPECT_DOUBLE_EQ(Current().skew, 0.0025);
    EXPECT_TRUE(Logged("corr_rot: ska4=   0.00, Tran_Control = 5 5, Swap = 0"));
}

// With fiducials 1 and 2 at the same logical y the y scale stays 1.0 and the
// scale mode is 4 (radius), even when the fiducials are stretched.
TEST_F(PanelGeometry, SameLogicalYGivesNoYScale)
{
    corr_rot(-1, 15, 0); // no reordering
    const Fid f1{0, 0, 0, 0}, f2{1100000, 0, 1000000, 0}, f3{1100000, 1100000, 1000000, 1000000};
    ASSERT_EQ(TransParm(f1, f2, f3, -1), 0);
    EXPECT_EQ(Current().y_scale, 1.0);
    EXPECT_EQ(Current().x_scale, 1.0);
    EXPECT_EQ(Current().scale_mode, 4);
}

// The right angle at fiducial 1: fiducials are reordered so that it is
// fiducial 2, and the leg with the smaller x extent runs from 1 to 2, before
// any offset is taken.
TEST_F(PanelGeometry, ThreeFiducialsAreOrderedAroundTheRightAngle)
{
    // The board is turned by -0.002 rad and stretched by 1.001 along x and
    // 1.002 along y, so the offsets tell the fiducials apart.
    const Fid corner{5000, 7000, 0, 0}, right{1005998, 4996, 1000000, 0},
        up{7000, 1009000, 0, 1000000};
    ASSERT_EQ(TransParm(corner, right, up, 0), 0);
    EXPECT_TRUE(Logged("Fids right angle vertex found at 1"));
    EXPECT_TRUE(Logged("Fids: Swapping 1 and 2, size 32"));
    EXPECT_TRUE(Logged("Swapping fids 1 and 3"));
    const panel_transform t = Current();
    // Fiducial 1 is now the upper one, fiducial 2 the corner.
    EXPECT_EQ(t.reference_x, 0);
    EXPECT_EQ(t.reference_y, 1000000);
    EXPECT_EQ(t.x_offset, -7000);
    EXPECT_EQ(t.y_offset, -9000);
    EXPECT_NE(format_panel_transform().find("( -50  -70)"), std::string::npos)
        << format_panel_transform();
    ExpectMapsOnto({up}, 0);
    ExpectMapsOnto({corner, right}, 10);
}

// A board turned by half a turn (fiducial 1 above fiducial 2 in CAD, below
// it on the table): every logical fiducial maps onto its physical position.
TEST_F(PanelGeometry, ABoardTurnedByHalfATurnMapsOntoItsFiducials)
{
    const Placement turned{std::numbers::pi, 1.0, 1.0, 10000000.0, 10000000.0};
    const Fid f1 = turned.At(0, 1000000), f2 = turned.At(0, 0), f3 = turned.At(2000000, 0);
    ASSERT_EQ(TransParm(f1, f2, f3, 0), 0);
    EXPECT_NEAR(std::fabs(get_panel_rotation()), std::numbers::pi, 1e-9);
    ExpectMapsOnto({f1, f2, f3}, 1);
    for (const Fid& f : {f1, f2, f3})
    {
        int cx = 0, cy = 0;
        ASSERT_EQ(machine_to_cad(&cx, &cy, f.px / 100, f.py / 100), 0);
        EXPECT_NEAR(cx, f.lx, 1);
        EXPECT_NEAR(cy, f.ly, 1);
    }
}

// Turned, moved and stretched: CAD to table and back. The table position is
// cut to whole microns on the way, and that error, turned by 0.3 rad, is at
// most cos 0.3 + sin 0.3 (1.25) microns along a CAD axis.
TEST_F(PanelGeometry, ConversionsRoundTrip)
{
    const Placement placed{0.3, 1.002, 0.998, 1234500.0, -765400.0};
    const Fid f1 = placed.At(0, 0), f2 = placed.At(0, 3000000), f3 = placed.At(4000000, 3000000);
    ASSERT_EQ(TransParm(f1, f2, f3, 0), 0);
    for (int x = -20000; x <= 60000; x += 7919)
        for (int y = -10000; y <= 40000; y += 6007)
        {
            int mx = 0, my = 0, cx = 0, cy = 0;
            cad_to_machine(x, y, &mx, &my);
            ASSERT_EQ(machine_to_cad(&cx, &cy, mx / 100, my / 100), 0);
            EXPECT_NEAR(cx, 100 * x, 127) << x << "," << y;
            EXPECT_NEAR(cy, 100 * y, 127) << x << "," << y;
        }
}

TEST_F(PanelGeometry, PanelsAreKeptAndSelected)
{
    run.lastFiducialPanel = 3;
    const Fid a1{1000, 2000, 0, 0}, a2{1000, 1002000, 0, 1000000};
    const Fid b1{5000, 6000, 0, 0}, b2{5000, 1006000, 0, 1000000};
    ASSERT_EQ(TransParm(a1, a2, {a2.px, a2.py, a2.lx, a2.ly}, 0), 0);
    ASSERT_EQ(TransParm(b1, b2, {b2.px, b2.py, b2.lx, b2.ly}, 1), 0);
    EXPECT_EQ(panel_transform_entry(0).x_offset, -1000);
    EXPECT_EQ(Current().x_offset, -5000);

    // Panel 5 is beyond the last fiducial panel: panel 0's entry is used.
    EXPECT_EQ(putpanel(5, "5A", 0), 0);
    EXPECT_EQ(get_current_panel(), 0);
    EXPECT_EQ(Current().x_offset, -1000);
    // Out of range, or an empty entry: 0 and the transform stays.
    EXPECT_EQ(putpanel(1, "1A", 0), 1);
    EXPECT_EQ(putpanel(100, "x", 0), 0);
    EXPECT_EQ(putpanel(-1, "x", 0), 0);
    EXPECT_EQ(putpanel(2, "2A", 0), 0);
    EXPECT_EQ(Current().x_offset, -5000);
    EXPECT_EQ(get_current_panel(), 2);

    // By name: the leading digits, less the first panel number without local fiducials.
    const int savedFirst = first_panel_number;
    first_panel_number = 1;
    EXPECT_EQ(putpanel_by_name("2R17"), 1);
    EXPECT_EQ(putpanel_by_name("1R17"), 0); // panel 0 is current (its number is returned as 0)
    EXPECT_EQ(Current().x_offset, -1000);
    run.localFiducials = 2;
    EXPECT_EQ(set_local_fiducial_block("1"), 1);
    EXPECT_EQ(putpanel_by_name("1R17"), 1);
    first_panel_number = savedFirst;

    EXPECT_EQ(format_panel_origin(), "XO= -5000 L1=      0, Ldx= 0 P= 1 of 3");
}

TEST_F(PanelGeometry, DegenerateFiducialsLeaveTheTransform)
{
    const Fid f1{1000, 2000, 0, 0}, f2{1000, 1002000, 0, 1000000};
    ASSERT_EQ(TransParm(f1, f2, {f2.px, f2.py, f2.lx, f2.ly}, 0), 0);
    const panel_transform before = Current();

    const struct
    {
        const char* name;
        Fid f1, f2, f3;
    } cases[] = {
        {"physical 1 and 2 at one place", {0, 0, 0, 0}, {0, 0, 0, 1000000}, kMissing},
        {"logical 1 and 2 at one place", {0, 0, 0, 0}, {0, 1000000, 0, 0}, kMissing},
        {"physical 2 and 3 at one x",
         {0, 0, 0, 0},
         {0, 1000000, 0, 1000000},
         {0, 1000000, 1000000, 1000000}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TransParm(c.f1, c.f2, c.f3, 0), -1) << c.name;
        const panel_transform after = Current();
        EXPECT_EQ(after.x_offset, before.x_offset) << c.name;
        EXPECT_EQ(after.x_scale, before.x_scale) << c.name;
        EXPECT_EQ(panel_transform_entry(0).y_offset, before.y_offset) << c.name;
    }
    EXPECT_TRUE(Logged("trans_parm_3: no transform for panel 0"));
}

// A single fiducial: rotation 0, only the offsets.
TEST_F(PanelGeometry, OneFiducialGivesTheOffsetsOnly)
{
    const Fid only{1500, -2500, 100000, 200000};
    const Fid missing{-1, -1, only.lx, only.ly};
    ASSERT_EQ(TransParm(only, missing, missing, 4), 0);
    EXPECT_EQ(get_panel_rotation(), 0.0);
    EXPECT_EQ(Current().x_offset, 98500);
    EXPECT_EQ(Current().y_offset, 202500);
    ExpectMapsOnto({only, {11500, 7500, 110000, 210000}}, 0);
}

TEST_F(PanelGeometry, ScaledAndUnscaledPositionsCompareInPixels)
{
    kyv::testing::FixedScales scales(10.0, 20.0);
    panel_transform t{1.01, 1.0, 1.0, 0.0, 0.0, 0, 0, 0, 0, kScaleX};
    set_panel_transform(t);
    int dx = 0, dy = 0;
    ASSERT_EQ(compare_scaled_position(1000, 0, &dx, &dy), 0);
    // 100000 hundredths scaled by 1.01: 1000 hundredths apart, 100 "pixels".
    EXPECT_EQ(dx, -100);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(Current().scale_mode, kScaleX); // restored
    const PanelGeometryOperations& operations = panel_geometry_operations();
    EXPECT_EQ(operations.compare_scaled_position, &compare_scaled_position);
    EXPECT_EQ(operations.cad_to_machine, &cad_to_machine);
}

TEST_F(PanelGeometry, TransformText)
{
    set_panel_transform({1.0, 0.5, 1.25, 0.01, 0.002, 12345, -6789, 0, 0, 3});
    EXPECT_EQ(format_panel_transform(),
              "XO  123 YO  -67 (   0    0) DXY  123  -67\nOX  123  -67 SK 0.010000 Sk4  0.00200 "
              "SX 1.000000 Y 0.500000 R 1.250000 3 57 R125000\n");
    EXPECT_TRUE(Logged("old setpanel [0] : xo=   12345, yo=   -6789 ScX= 1.00000 R= 1.25000 Sk= "
                       "0.0100, Ska4= 0.0020, DoSc= 3"));
    shift_panel_origin(5, -11);
    EXPECT_EQ(Current().x_offset, 12350);
    EXPECT_EQ(Current().y_offset, -6800);
    set_panel_rotation_raw(-0.5);
    EXPECT_EQ(get_panel_rotation(), -0.5);
}

} // namespace
