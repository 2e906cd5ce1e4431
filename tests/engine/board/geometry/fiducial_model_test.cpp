// Fiducial models: the two- and three-fiducial fits against OpenCV's affine
// estimate, the inverse map, the angle folded by whole turns, degenerate
// fiducials, the scale save area and the conversions through the model.

#include "GeometryFixture.h"

#include <opencv2/calib3d.hpp>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace
{

using namespace geometry_test;

// Maps a point through the record of the selected panel, so a test must fit or select that panel
// first. EXPECT is used because a gtest ASSERT cannot return from a function that has a result;
// out starts at zero so a failed map still gives defined values.
std::pair<double, double> MapLogical(double x, double y)
{
    const double in[2] = {x, y};
    double out[2] = {0.0, 0.0};
    EXPECT_EQ(fid_model_map(in, out), 1);
    return {out[0], out[1]};
}

// Compares bytes rather than values, so no field has to be listed and even 0.0 against -0.0 counts
// as a change.
bool SameRecord(const fid_model_params& a, const fid_model_params& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

using FiducialModel = GeometryTest;

TEST_F(FiducialModel, LevelZeroLeavesThePanelTransformInUse)
{
    set_fid_model(0, 0);
    EXPECT_EQ(get_fid_model_level(), 0);
    const Fid f1{1000, 2000, 0, 0}, f2{1000, 1002000, 0, 1000000};
    // Both fiducials are displaced by (1000, 2000) from their logical positions, so the panel
    // transform is a pure shift and logical (0, 0) must land on exactly that point.
    ASSERT_EQ(TransParm(f1, f2, {f2.px, f2.py, f2.lx, f2.ly}, 0), 0);
    int x = 0, y = 0;
    cad_to_machine(0, 0, &x, &y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 2000);
}

// Level 8 fits the u scale: logical (0, 0) and (1000, 0) found at (500, 500)
// and (500, 2500) give a quarter turn and a scale of 2.
TEST_F(FiducialModel, TwoFiducialsFitAngleAndScale)
{
    set_fid_model(8, 1);
    const Fid f1{500, 500, 0, 0}, f2{500, 2500, 1000, 0};
    ASSERT_EQ(NewFidModel(f1, f2, f2, 0), 0);
    const fid_model_params m = fid_model_record(0);
    EXPECT_NEAR(m.angle, 1.5707963, 1e-7);
    EXPECT_DOUBLE_EQ(m.u_scale, 2.0);
    const auto [x, y] = MapLogical(1000, 0);
    EXPECT_NEAR(x, 500.0, 1e-9);
    EXPECT_NEAR(y, 2500.0, 1e-9);
    EXPECT_EQ(get_fid_model_level(), 8);

    // The conversions now go through the model (whole microns in, hundredths out).
    int mx = 0, my = 0;
    // 10 microns are 1000 hundredths, the logical x of fiducial 2, so the result is its physical
    // position (500, 2500). The way back passes 5 and 25 microns for the same point and returns
    // 1000 and 0.
    cad_to_machine(10, 0, &mx, &my);
    EXPECT_EQ(mx, 500);
    EXPECT_EQ(my, 2500);
    int cx = 0, cy = 0;
    ASSERT_EQ(machine_to_cad(&cx, &cy, 5, 25), 0);
    EXPECT_EQ(cx, 1000);
    EXPECT_EQ(cy, 0);
    EXPECT_TRUE(Logged("fid_model2: scaling in u 2.000000"));
}

// The angle is folded into (-pi, pi] by whole turns: -3.2 becomes 3.0832
// (the older code's half-turn fold gave -0.0584), -3.0 is kept.
TEST_F(FiducialModel, AngleIsFoldedByWholeTurns)
{
    // The turn is the physical angle minus the logical one. The third case is the mirror of the
    // first: 1.6 - (-1.6) = 3.2, and one whole turn less gives -3.0832.
    set_fid_model(8, 1);
    const struct
    {
        double logical, physical, angle;
    } cases[] = {{1.6, -1.6, 3.0831853}, {1.5, -1.5, -3.0}, {-1.6, 1.6, -3.0831853}};
    for (const auto& c : cases)
    {
        const Fid f1{0, 0, 0, 0};
        const Fid f2 = FidOnCircle(c.logical, c.physical);
        ASSERT_EQ(fid_model2(f1.px, f1.py, f1.lx, f1.ly, f2.px, f2.py, f2.lx, f2.ly), 0);
        EXPECT_NEAR(fid_model_record(0).angle, c.angle, 1e-5) << c.logical;
    }
}

// Levels that fit u, v and the shear map all three fiducials onto their
// physical positions, and agree with OpenCV's affine estimate elsewhere.
TEST_F(FiducialModel, ThreeFiducialFitsAreTheAffineMap)
{
    // The fixed seed repeats the same sequence on each run, so a failing level and trial can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(-3.1, 3.1), scale(0.97, 1.03), shift(-5e5, 5e5),
        point(-3e6, 3e6);
    // All of these contain 0x38 and differ only in the low three bits. Three fiducials give six
    // coordinates, as many as an affine map has coefficients, so the low bits must not change the
    // result.
    const int levels[] = {0x38, 0x3C, 0x3A, 0x3F, 0x39};
    for (int level : levels)
        for (int trial = 0; trial < 20; ++trial)
        {
            // Set again for each trial: a fit adds the affine bit to the level, and the next trial
            // has to start from the plain one.
            set_fid_model(level, 0);
            // A general affine map: turn, stretch and shear.
            const double a = angle(random), sx = scale(random), sy = scale(random);
            // At most 0.03 either way. Added to one coefficient only, it takes the axes out of
            // square and so gives the fit a shear to find.
            const double k = scale(random) - 1.0;
            const double m[2][3] = {{sx * std::cos(a), -sy * std::sin(a) + k, shift(random)},
                                    {sx * std::sin(a), sy * std::cos(a), shift(random)}};
            // Positions are rounded to whole hundredths, so the fitted map differs slightly from
            // m. The checks below therefore use the rounded fiducials and not the matrix.
            const auto physical = [&](int x, int y)
            {
                return Fid{int(std::lround(m[0][0] * x + m[0][1] * y + m[0][2])),
                           int(std::lround(m[1][0] * x + m[1][1] * y + m[1][2])), x, y};
            };
            // The fiducials form a right angle with sides of 5000000 and 4000000, well away from a
            // common line. The first side runs along logical y, so the fit cannot rely on
            // fiducials 1 and 2 lying along x.
            const Fid f1 = physical(100000, 200000), f2 = physical(100000, 5200000),
                      f3 = physical(4100000, 5200000);
            ASSERT_EQ(NewFidModel(f1, f2, f3, 3), 0) << level;
            // The fit also selects its panel, which is why MapLogical below reads record 3 without
            // a separate call.
            EXPECT_EQ(fid_model_selected_panel(), 3);
            EXPECT_NE(get_fid_model_level() & kFidModelAffine, 0);
            for (const Fid& f : {f1, f2, f3})
            {
                const auto [x, y] = MapLogical(f.lx, f.ly);
                EXPECT_NEAR(x, f.px, 1e-4) << level << " " << trial;
                EXPECT_NEAR(y, f.py, 1e-4) << level << " " << trial;
            }

            // Converted to microns for OpenCV. The logical coordinates are multiples of 100, so
            // whole-number division loses nothing; the physical ones are not and need 100.0.
            const std::vector<cv::Point2f> from = {{float(f1.lx / 100), float(f1.ly / 100)},
                                                   {float(f2.lx / 100), float(f2.ly / 100)},
                                                   {float(f3.lx / 100), float(f3.ly / 100)}};
            const std::vector<cv::Point2f> to = {{float(f1.px / 100.0), float(f1.py / 100.0)},
                                                 {float(f2.px / 100.0), float(f2.py / 100.0)},
                                                 {float(f3.px / 100.0), float(f3.py / 100.0)}};
            const cv::Mat estimate = cv::estimateAffine2D(from, to);
            ASSERT_FALSE(estimate.empty());
            for (int i = 0; i < 5; ++i)
            {
                // The points range over -3000000 to 3000000 on both axes, so many lie outside the
                // triangle of fiducials and the two maps are also compared where they extrapolate.
                const double x = point(random), y = point(random);
                const auto [mx, my] = MapLogical(x, y);
                // Only the point is divided by 100; the third column of the estimate is a
                // translation already in microns.
                const double ex = estimate.at<double>(0, 0) * x / 100 +
                                  estimate.at<double>(0, 1) * y / 100 + estimate.at<double>(0, 2);
                const double ey = estimate.at<double>(1, 0) * x / 100 +
                                  estimate.at<double>(1, 1) * y / 100 + estimate.at<double>(1, 2);
                // Microns: OpenCV works in single precision.
                EXPECT_NEAR(mx / 100, ex, 0.5) << level << " " << trial;
                EXPECT_NEAR(my / 100, ey, 0.5) << level << " " << trial;
            }
        }
}

// Maps random points forward and back for levels with and without the shear fit, which must agree
// to within half a hundredth of a micron.
TEST_F(FiducialModel, UnmapInvertsMap)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> point(-5e6, 5e6);
    const Placement placed{0.7, 1.01, 0.99, 3e5, -2e5};
    const Fid f1 = placed.At(0, 0), f2 = placed.At(3000000, 0), f3 = placed.At(3000000, 2000000);
    const struct
    {
        int level;
        bool three;
    } fits[] = {{8, false}, {0x0C, false}, {0x0A, false}, {0x38, true}, {0x3E, true}};
    for (const auto& fit : fits)
    {
        set_fid_model(fit.level, 0);
        // Levels fitted from two fiducials get fiducial 2 again in the place of the third.
        ASSERT_EQ(NewFidModel(f1, f2, fit.three ? f3 : f2, 0), 0) << fit.level;
        for (int i = 0; i < 200; ++i)
        {
            const double logical[2] = {point(random), point(random)};
            double physical[2], back[2];
            fid_model_map(logical, physical);
            ASSERT_EQ(fid_model_unmap(physical, back), 1);
            EXPECT_NEAR(back[0], logical[0], 0.5) << fit.level;
            EXPECT_NEAR(back[1], logical[1], 0.5) << fit.level;
        }
    }
}

TEST_F(FiducialModel, DegenerateFiducialsAreRefusedAndTheRecordKept)
{
    set_fid_model(0x38, 1);
    // A real fit comes first, with a quarter turn and a scale of 2, so a record that was reset by
    // a refusal could not pass for one that was kept.
    const Fid good1{500, 500, 0, 0}, good2{500, 2500, 1000, 0}, good3{-1500, 2500, 1000, 1000};
    ASSERT_EQ(NewFidModel(good1, good2, good3, 0), 0);
    const fid_model_params before = fid_model_record(0);

    // Each case removes one thing the fit needs: a length between fiducials 1 and 2, or a distance
    // of fiducial 3 from their line, on the logical or the physical side. The last marks fiducial
    // 3 as missing while giving it a logical position of its own.
    const struct
    {
        const char* name;
        Fid f1, f2, f3;
    } cases[] = {
        {"logical 1 and 2 coincide", {0, 0, 0, 0}, {100, 100, 0, 0}, {200, 0, 500, 500}},
        {"physical 1 and 2 coincide", {0, 0, 0, 0}, {0, 0, 1000, 0}, {0, 1000, 1000, 1000}},
        {"logical 3 on the 1 to 2 line", {0, 0, 0, 0}, {1000, 0, 1000, 0}, {2000, 5, 2000, 0}},
        {"physical 3 on the 1 to 2 line", {0, 0, 0, 0}, {1000, 0, 1000, 0}, {2000, 0, 1000, 700}},
        {"fiducial 3 missing", {0, 0, 0, 0}, {1000, 0, 1000, 0}, {-1, -1, 1000, 700}},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so the refusal found below was logged by this fit and not by an
        // earlier one.
        logged.clear();
        EXPECT_EQ(NewFidModel(c.f1, c.f2, c.f3, 0), -1) << c.name;
        EXPECT_TRUE(SameRecord(fid_model_record(0), before)) << c.name;
        EXPECT_TRUE(Logged("fit refused for panel 0")) << c.name;
    }
    // The two-fiducial fit called directly must refuse as well: both logical points are (0, 0),
    // which gives neither a direction nor a scale.
    EXPECT_EQ(fid_model2(0, 0, 0, 0, 100, 100, 0, 0), -1);
    EXPECT_TRUE(SameRecord(fid_model_record(0), before));
}

// One fiducial (2 and 3 passed as physical (-1, -1) at fiducial 1's logical
// position): no turn and no scale, only the translation.
TEST_F(FiducialModel, OneFiducialGivesTheTranslationOnly)
{
    set_fid_model(0x0E, 1);
    const Fid only{1500, -2500, 100000, 200000};
    // The shared logical position is what makes this a one-fiducial fit. With a different one,
    // physical (-1, -1) is refused, as in the degenerate cases.
    const Fid missing{-1, -1, only.lx, only.ly};
    ASSERT_EQ(NewFidModel(only, missing, missing, 2), 0);
    const fid_model_params m = fid_model_record(2);
    EXPECT_EQ(m.angle, 0.0);
    EXPECT_EQ(m.u_scale, 1.0);
    // The point lies 10000 and -10000 from the fiducial, so without turn or scale the result is
    // 1500 + 10000 = 11500 and -2500 - 10000 = -12500.
    const auto [x, y] = MapLogical(110000, 190000);
    EXPECT_DOUBLE_EQ(x, 11500.0);
    EXPECT_DOUBLE_EQ(y, -12500.0);
}

TEST_F(FiducialModel, ScalingIsSavedClearedAndRestored)
{
    set_fid_model(0x38, 1);
    ASSERT_EQ(NewFidModel({500, 500, 0, 0}, {500, 2600, 1000, 0}, {-1400, 2700, 1000, 1000}, 0), 0);
    const fid_model_params fitted = fid_model_record(0);
    // Without a shear in the fitted record, the check that clearing sets it to zero would prove
    // nothing.
    ASSERT_NE(fitted.shear, 0.0);

    // Type 0 is logged as odd and the old type stays, but the shear goes to 0 and both scales to
    // 1. The full record is saved first, so restore_scaling brings back each byte.
    save_and_clear_scaling(0);
    EXPECT_TRUE(Logged("save_and_clear_scaling: something fishy with new scale type:   0"));
    fid_model_params cleared = fid_model_record(0);
    EXPECT_EQ(cleared.type, fitted.type);
    EXPECT_EQ(cleared.shear, 0.0);
    EXPECT_EQ(cleared.u_scale, 1.0);
    EXPECT_EQ(cleared.v_scale, 1.0);
    double u = 0.0, v = 0.0;
    get_fid_model_scales(&u, &v);
    EXPECT_EQ(u, 1.0);
    restore_scaling();
    EXPECT_TRUE(SameRecord(fid_model_record(0), fitted));

    // A valid type replaces the old one, with the affine bit added. The shear flag in it keeps the
    // fitted shear, unlike the call with 0.
    save_and_clear_scaling(kFidModelValidType | kFidModelFitShear);
    cleared = fid_model_record(0);
    EXPECT_EQ(cleared.type, kFidModelValidType | kFidModelFitShear | kFidModelAffine);
    EXPECT_EQ(cleared.shear, fitted.shear);
    restore_scaling();

    int xo = 0, yo = 0;
    double xs = 0.0, ys = 0.0, rotation = 0.0;
    getnewfidvalues(&xo, &yo, &xs, &ys, &rotation);
    // The offsets come out as whole numbers with the fraction cut off, while the scales and the
    // angle are passed on unchanged.
    EXPECT_EQ(xo, int(fitted.trans[0]));
    EXPECT_EQ(xs, fitted.u_scale);
    EXPECT_EQ(ys, fitted.v_scale);
    EXPECT_EQ(rotation, fitted.angle);
    const FidModelExports& exports = fid_model_exports();
    exports.get_fid_model_scales(&u, &v);
    EXPECT_EQ(u, fitted.u_scale);
    EXPECT_STREQ(exports.scan_folder, "c:/zqx/img/scans");
    EXPECT_STREQ(exports.replay_folder, "c:/temp");
}

TEST_F(FiducialModel, PanelsSelectTheirRecords)
{
    set_fid_model(8, 1);
    // Only record 1 is fitted, so the checks below can tell it from the identity in record 0.
    ASSERT_EQ(NewFidModel({500, 500, 0, 0}, {500, 2500, 1000, 0}, {500, 2500, 1000, 0}, 1), 0);
    EXPECT_EQ(set_Fid_panel_num(100, "x"), 0);
    EXPECT_EQ(set_Fid_panel_num(0, "0A"), 0);
    EXPECT_EQ(get_fid_model_level(), 8); // record 0: the identity of set_fid_model
    // putpanel hands over to the model while one is in force.
    EXPECT_EQ(putpanel(1, "1A", 0), 1);
    EXPECT_EQ(fid_model_selected_panel(), 1);
    int x = 0, y = 0;
    // 1000 hundredths in x give (500, 2500) through record 1; the identity of record 0 would give
    // (1000, 0).
    cad_to_machine(10, 0, &x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 2500);
    // The transform text takes its values from the model.
    EXPECT_NE(format_panel_transform().find("SX 2.000000"), std::string::npos);
    dump_new_panels();
    EXPECT_TRUE(Logged("Dump new panels, Cp= 1 MP= 99, Map= 1"));
}

} // namespace
