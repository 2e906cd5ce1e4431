#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/inspection/CalibratedCoordinateSystemOracle.h"
#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/links/CalibratedOracleLink.h"
#include "engine/paste/calibration/Scales.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// An oracle that counts its inner Y against the outer Y.
class FlippedOracle : public CoordinateSystemOracle
{
public:
    using CoordinateSystemOracle::CoordinateSystemOracle;
    void GetTransform(double& offsetX, double& offsetY, double& scaleX, double& scaleY,
                      double& fifth, int& sign) override
    {
        CoordinateSystemOracle::GetTransform(offsetX, offsetY, scaleX, scaleY, fifth, sign);
        sign = -1;
    }
};

TEST(CoordinateSystemOracle, TheIdentityChangesNothing)
{
    CoordinateSystemOracle identity;
    for (const auto& [px, py] : {std::pair{0.0, 0.0}, std::pair{-12.5, 7e6}, std::pair{3.25, -1.0}})
    {
        double x = px;
        double y = py;
        identity.Transform(x, y);
        EXPECT_EQ(x, px);
        EXPECT_EQ(y, py);
        identity.InverseTransform(x, y);
        EXPECT_EQ(x, px);
        EXPECT_EQ(y, py);
    }
}

TEST(CoordinateSystemOracle, MapsEachAxisAndUndoesItself)
{
    FlippedOracle flipped(0, 100, 1, 2);
    double x = 0;
    double y = 140;
    flipped.InverseTransform(x, y);
    EXPECT_DOUBLE_EQ(y, -20);
    flipped.Transform(x, y);
    EXPECT_DOUBLE_EQ(y, 140);

    CoordinateSystemOracle scaled(10, 0, 2, 1);
    x = 3;
    y = 0;
    scaled.Transform(x, y);
    EXPECT_DOUBLE_EQ(x, 16);
    scaled.InverseTransform(x, y);
    EXPECT_DOUBLE_EQ(x, 3);
    scaled.Translate(1, 0);
    double offsetX, offsetY, scaleX, scaleY, fifth;
    int sign;
    scaled.GetTransform(offsetX, offsetY, scaleX, scaleY, fifth, sign);
    EXPECT_DOUBLE_EQ(offsetX, 12);
    EXPECT_EQ(sign, 1);
}

TEST(CoordinateSystemOracle, IntegerConversionsTruncateTowardZero)
{
    CoordinateSystemOracle identity;
    CoordinateSystemOracle tenths(0, 0, 10, 10); // inner unit = 10 outer units
    int x = 29;
    int y = -29;
    ConvertPointBetweenOracles(&identity, &tenths, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -2);
}

// A board turned by 30 degrees and offset, as the panel transform holds it:
// CAD = R(table - origin).
class RotatedBoard : public CalibratedOracleLink
{
public:
    static constexpr double kAngle = 0.5235987755982988;
    static constexpr double kOriginX = 51234;
    static constexpr double kOriginY = -20871;

    std::pair<int, int> ViewOffsets() override { return viewOffsets; }
    std::pair<int, int> BoardOffset() override { return boardOffset; }
    std::optional<int> FrameStoreImageHeight() override { return imageHeight; }

    std::pair<int, int> viewOffsets{0, 0};
    std::pair<int, int> boardOffset{0, 0};
    std::optional<int> imageHeight;
};

class CalibratedOracleTest : public ::testing::Test
{
protected:
    CalibratedOracleTest()
    {
        reset_panel_geometry();
        reset_fid_models();
        panel_transform turned{};
        turned.rotation = -RotatedBoard::kAngle;
        turned.x_offset = static_cast<int>(-100 * RotatedBoard::kOriginX);
        turned.y_offset = static_cast<int>(-100 * RotatedBoard::kOriginY);
        set_panel_transform(turned);
    }
    ~CalibratedOracleTest() override
    {
        theLaserNominalY = 0.0;
        reset_panel_geometry();
        reset_fid_models();
    }

    // Table -> CAD -> table through the oracle; the distance from the start.
    static double RoundTrip(CalibratedCoordinateSystemOracle& table, double tx, double ty)
    {
        double x = tx;
        double y = ty;
        table.Transform(x, y);
        table.InverseTransform(x, y);
        return std::hypot(x - tx, y - ty);
    }

    // CAD (x, y) is table (500 - 2y, 500 + 2x); whole CAD microns land on
    // whole table microns, so the round trip keeps them within a hundredth.
    static void ExpectTurnedAndDoubledAbout500()
    {
        CalibratedCoordinateSystemOracle table(0, 0, 1);
        for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{1000, 0}, std::pair{-373, 2811}})
        {
            double x = cx;
            double y = cy;
            table.InverseTransform(x, y);
            EXPECT_NEAR(x, 500 - 2 * cy, 0.01);
            EXPECT_NEAR(y, 500 + 2 * cx, 0.01);
            EXPECT_LE(RoundTrip(table, std::round(x), std::round(y)), 0.01 * std::sqrt(2.0));
        }
    }

    RotatedBoard board;
    LinkInstallation<CalibratedOracleLink> boardInstalled_ = install_calibrated_oracle_link(board);
};

TEST_F(CalibratedOracleTest, TableToCameraToCadAgreesWithTheBoardWithinAHundredth)
{
    board.viewOffsets = {300, -700};
    board.boardOffset = {1500, 2500};
    CalibratedCoordinateSystemOracle table(0, 0, 1);
    // A camera image whose pixels are 20 x 18.5 microns, Y counted downwards.
    FlippedOracle camera(40000, 90000, 20, 18.5);
    for (const auto& [tx, ty] :
         {std::pair{61000, 12000}, std::pair{70001, -3333}, std::pair{123457, 98765}})
    {
        double x = tx;
        double y = ty;
        ConvertPositionBetweenOracles(&table, &camera, x, y); // table to camera
        camera.Transform(x, y);                               // camera to CAD
        // The board's own view: shift crosswise by the view offsets, then turn.
        const double sx = tx - (-700 + 1500) - RotatedBoard::kOriginX;
        const double sy = ty - (300 + 2500) - RotatedBoard::kOriginY;
        const double cadX =
            std::cos(RotatedBoard::kAngle) * sx - std::sin(RotatedBoard::kAngle) * sy;
        const double cadY =
            std::sin(RotatedBoard::kAngle) * sx + std::cos(RotatedBoard::kAngle) * sy;
        EXPECT_NEAR(x, cadX, 0.01) << tx << "," << ty;
        EXPECT_NEAR(y, cadY, 0.01) << tx << "," << ty;

        // And back from CAD through the camera to the table: the older
        // conversions take whole CAD microns, so within one micron along
        // each CAD axis (turned into table axes).
        camera.InverseTransform(x, y);
        ConvertPositionBetweenOracles(&camera, &table, x, y);
        EXPECT_LT(std::hypot(x - tx, y - ty), std::sqrt(2.0) + 0.01) << tx << "," << ty;
    }
}

TEST_F(CalibratedOracleTest, CorrectsForTheLaserLinesRowInTheImage)
{
    board.imageHeight = 64;
    CalibratedCoordinateSystemOracle table(0, 0, 1);
    theLaserNominalY = 31.5; // the image's centre row
    EXPECT_DOUBLE_EQ(CalibratedCoordinateSystemOracle::LaserCorrection(), 0.0);
    theLaserNominalY = 41.5;
    const double d = CalibratedCoordinateSystemOracle::LaserCorrection();
    EXPECT_NEAR(d, 10 * pixels_to_microns_y(100) * 0.01, 1e-12);
    double x = 10000;
    double y = 20000;
    table.InverseTransform(x, y);
    double plainX = 10000;
    double plainY = 20000;
    theLaserNominalY = 31.5;
    table.InverseTransform(plainX, plainY);
    EXPECT_DOUBLE_EQ(x, plainX);
    EXPECT_NEAR(y - plainY, d, 1e-9);
}

TEST(CalibratedOracle, ReportsItsThirdValueAsTheXScale)
{
    reset_panel_geometry();
    reset_fid_models();
    CalibratedCoordinateSystemOracle oracle(0, 0, 1);
    EXPECT_EQ(oracle.GetScaleX(), 1.0);
    EXPECT_EQ(oracle.GetScaleY(), 0.0);
    CalibratedCoordinateSystemOracle other(5, 6, 7);
    // Without a fiducial model a position passes unchanged, in whole microns.
    for (CalibratedCoordinateSystemOracle* o : {&oracle, &other})
    {
        double x = 1234.9;
        double y = -55.5;
        o->Transform(x, y);
        EXPECT_DOUBLE_EQ(x, 1234);
        EXPECT_DOUBLE_EQ(y, -55);
    }
}

} // namespace

namespace
{

// A panel turned by 90 degrees and scaled by 2 about CAD (0, 0), moved to
// (500, 500).
TEST_F(CalibratedOracleTest, RoundTripsThroughATurnedScaledPanelTransform)
{
    panel_transform t{};
    t.rotation = 1.5707963267948966;
    t.x_scale = 2.0;
    t.y_scale = 2.0;
    t.scale_mode = 3;
    t.x_offset = -50000;
    t.y_offset = -50000;
    set_panel_transform(t);
    ExpectTurnedAndDoubledAbout500();
}

// The same panel fitted as a fiducial model (level 8: the u scale fitted).
TEST_F(CalibratedOracleTest, RoundTripsThroughAFittedFiducialModel)
{
    set_fid_model(8, 1);
    ASSERT_EQ(fid_model2(50000, 50000, 0, 0, 50000, 250000, 100000, 0), 0);
    ExpectTurnedAndDoubledAbout500();
}

} // namespace
