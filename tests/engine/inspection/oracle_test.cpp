#include "engine/acquisition/profile/LaserNominalRow.h"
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

// The older code's conversions on a board turned by 30 degrees and offset:
// CAD = R(table - origin), rounded to hundredths.
class RotatedBoard : public CalibratedOracleLink
{
public:
    static constexpr double kAngle = 0.5235987755982988;
    static constexpr double kOriginX = 51234;
    static constexpr double kOriginY = -20871;

    void MachineToCad(int x, int y, int& cx, int& cy) override
    {
        const double dx = x - kOriginX;
        const double dy = y - kOriginY;
        cx = static_cast<int>(std::lround(100 * (std::cos(kAngle) * dx - std::sin(kAngle) * dy)));
        cy = static_cast<int>(std::lround(100 * (std::sin(kAngle) * dx + std::cos(kAngle) * dy)));
    }
    void CadToMachine(int x, int y, int& mx, int& my) override
    {
        mx = static_cast<int>(
            std::lround(100 * (std::cos(kAngle) * x + std::sin(kAngle) * y + kOriginX)));
        my = static_cast<int>(
            std::lround(100 * (-std::sin(kAngle) * x + std::cos(kAngle) * y + kOriginY)));
    }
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
    ~CalibratedOracleTest() override { theLaserNominalY = 0.0; }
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
