// The board scene: heights by area coverage under the camera's pixels, the
// stage-to-board mapping on both axes, and the seeded noise.

#include "platform/sim/scene/BoardScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <cmath>
#include <vector>

namespace
{

using kyv::sim::BoardScene;
using kyv::sim::SceneDeposit;
using kyv::sim::SceneDescription;

// Pixels of 20 x 20 microns; column c at stage (x, y) looks at board
// (x + 20 c, y).
SceneDescription Scene(std::vector<SceneDeposit> deposits, double level = 0)
{
    SceneDescription scene;
    scene.boardLevel = level;
    scene.mapping.centreColumn = 0;
    scene.mapping.crossOffset = 0;
    scene.mapping.crossScale = 1;
    scene.mapping.scanOffset = 0;
    scene.mapping.scanScale = 1;
    scene.deposits = std::move(deposits);
    return scene;
}

TEST(BoardScene, APixelTakesEachDepositsHeightByTheShareOfItThatItCovers)
{
    // A 100 micron high deposit over [0, 105) x [0, 100), on a board at 7.
    const BoardScene scene(Scene({{0, 0, 105, 100, 100}}, 7));
    struct Case
    {
        double x, y, height;
    };
    const Case cases[] = {
        {50, 50, 107}, // inside
        {100, 50, 82}, // [90, 110): 15 of 20 microns
        {0, 50, 57},   // half over the left edge
        {0, 0, 32},    // a quarter at the corner
        {115, 50, 7},  // just past the right edge
        {-20, 50, 7},  // off the deposit
        {50, 95, 82},  // [85, 105) along Y: 15 of 20
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "pixel at " << c.x << ", " << c.y);
        EXPECT_NEAR(scene.PixelHeight(c.x, c.y), c.height, 1e-9);
    }
}

TEST(BoardScene, DepositsInSeveralGridCellsAreCountedOnceAndNeighboursAddUp)
{
    // A deposit far larger than the grid's cells, and a strip touching it:
    // a pixel across cell borders and across the seam sees both once.
    const BoardScene scene(Scene({{0, 0, 5000, 5000, 100}, {5000, 2000, 5400, 2200, 60}}));
    EXPECT_NEAR(scene.PixelHeight(2000, 2000), 100, 1e-9);
    EXPECT_NEAR(scene.PixelHeight(1000, 1000), 100, 1e-9); // at a cell corner
    EXPECT_NEAR(scene.PixelHeight(5000, 2100), 80, 1e-9);  // half of each
    EXPECT_NEAR(scene.PixelHeight(5200, 2100), 60, 1e-9);
    EXPECT_NEAR(scene.PixelHeight(5200, 2200), 30, 1e-9);
}

TEST(BoardScene, TheStageAndTheColumnMapToTheBoardOnBothAxes)
{
    SceneDescription description = Scene({{1000, 3000, 1400, 3400, 80}});
    description.mapping.centreColumn = 640;
    description.mapping.crossOffset = 500;
    description.mapping.crossScale = -0.5;
    description.mapping.scanOffset = -11820;
    description.mapping.columnSign = 1;
    const BoardScene scene(description);
    // Board X = 500 - stageX / 2 + 20 (column - 640); board Y = stageY - 11820.
    EXPECT_NEAR(scene.HeightAtStage(640, -1400, 15020), 80, 1e-9);
    EXPECT_NEAR(scene.HeightAtStage(640 + 30, -200, 15020), 80, 1e-9);
    EXPECT_NEAR(scene.HeightAtStage(640, -200, 15020), 0, 1e-9); // another swath
    EXPECT_NEAR(scene.HeightAtStage(640, -1400, 14000), 0, 1e-9);

    description.mapping.columnSign = -1;
    const BoardScene mirrored(description);
    EXPECT_NEAR(mirrored.HeightAtStage(640 - 30, -200, 15020), 80, 1e-9);
    EXPECT_NEAR(mirrored.HeightAtStage(640 + 30, -200, 15020), 0, 1e-9);
}

TEST(BoardScene, TheLaserLineMeetsTheBoardAsFarFromTheMiddleRowAsItsRowLies)
{
    // A 200-micron strip along Y at [1000, 1200); the stage's Y is board Y.
    SceneDescription description = Scene({{0, 1000, 400, 1200, 80}});
    // No laser described: the height under the camera's middle row.
    EXPECT_NEAR(BoardScene(description).HeightAtStage(5, 0, 1010), 80, 1e-9);

    // The line 8.5 rows past the middle row, 9.2376 microns a row: it meets
    // the board 78.5 microns before the middle row's point.
    description.laser = kyv::sim::SceneLaser{520, 0.0625};
    const double offset = kyv::sim::LaserLineOffset(*description.laser);
    EXPECT_NEAR(offset, 8.5 * kyv::sim::ScalesMicronsPerRow(*description.laser), 1e-9);
    EXPECT_NEAR(offset, 78.52, 0.01);
    const BoardScene scene(description);
    EXPECT_NEAR(scene.HeightAtStage(5, 0, 1010), 0, 1e-9);
    EXPECT_NEAR(scene.HeightAtStage(5, 0, 1010 + offset), 80, 1e-9);
    EXPECT_NEAR(scene.HeightAtStage(5, 0, 1190 + offset), 80, 1e-9);
    EXPECT_NEAR(scene.HeightAtStage(5, 0, 1210 + offset), 0, 1e-9);

    // A line on the middle row meets the board there.
    description.laser = kyv::sim::SceneLaser{kyv::sim::kSceneCameraMiddleRow, 0.0625};
    EXPECT_NEAR(BoardScene(description).HeightAtStage(5, 0, 1010), 80, 1e-9);
}

TEST(BoardScene, NoiseIsSeededReproducibleAndOfTheGivenSigma)
{
    SceneDescription description = Scene({});
    description.noiseSigma = 4;
    description.noiseSeed = 11;
    const BoardScene scene(description);
    const BoardScene same(description);
    description.noiseSeed = 12;
    const BoardScene other(description);

    double sum = 0, squares = 0, differ = 0;
    const int n = 40000;
    std::vector<double> forwards;
    for (int i = 0; i < n; ++i)
        forwards.push_back(scene.HeightAtStage(i % 200, 0, 20.0 * (i / 200)));
    for (int i = n - 1; i >= 0; --i)
    {
        const double value = same.HeightAtStage(i % 200, 0, 20.0 * (i / 200));
        ASSERT_EQ(value, forwards[static_cast<std::size_t>(i)]) << "sample " << i;
        sum += value;
        squares += value * value;
        differ += other.HeightAtStage(i % 200, 0, 20.0 * (i / 200)) != value;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0, 0.1);
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 4, 0.1);
    EXPECT_GT(differ, n * 0.99);

    // No sigma: no noise at all.
    EXPECT_EQ(BoardScene(Scene({})).HeightAtStage(3, 0, 40), 0.0);
}

TEST(BoardScene, ASnapShowsPasteBrightOnAGreyBoardAroundTheStagePoint)
{
    SceneDescription description = Scene({{-100, -100, 100, 100, 120}});
    description.mapping.snapMicronsPerPixel = 10;
    const BoardScene scene(description);
    std::vector<unsigned char> pixels(64 * 48);
    scene.Snap(pixels.data(), 64, 48, 0, 0);
    EXPECT_EQ(pixels[24 * 64 + 32], 200); // the centre
    EXPECT_EQ(pixels[0], 60);             // the board
    // Moved off the deposit by the stage: all board.
    scene.Snap(pixels.data(), 64, 48, 5000, 0);
    EXPECT_EQ(pixels[24 * 64 + 32], 60);
}

TEST(BoardScene, RectanglesPaintTheSnapsByTheShareTheyCoverAndHaveNoHeight)
{
    SceneDescription scene;
    scene.mapping.snapMicronsPerPixel = 20;
    // A white area and a dark bar half a pixel over a pixel's edge.
    scene.rectangles = {{-2000, -2000, 2000, 2000, 235}, {-10, -2000, 20, 2000, 25}};
    const BoardScene board(scene);
    const kyv::sim::StageMapping& m = scene.mapping;
    const double stageX = (0 - m.crossOffset) / m.crossScale;
    const double stageY = (0 - m.scanOffset) / m.scanScale;
    std::vector<unsigned char> pixels(64 * 64);
    board.Snap(pixels.data(), 64, 64, stageX, stageY);
    // Pixel 32 covers board x 0..20 (all bar), pixel 31 -20..0 (half bar).
    EXPECT_EQ(pixels[32 * 64 + 32], 25);
    EXPECT_EQ(pixels[32 * 64 + 31], 130);
    EXPECT_EQ(pixels[32 * 64 + 10], 235);
    EXPECT_EQ(board.PixelHeight(5, 0), 0);
}

TEST(BoardScene, AMarkIsSeenBySnapsOnlyWhereThePlacementPutsIt)
{
    SceneDescription description = Scene({});
    description.mapping.snapMicronsPerPixel = 20;
    description.mapping.snapMicronsPerRow = 10;
    description.fiducials = {{1000, 0, 280, 280}};
    // Turned by 90 degrees about the origin, then shifted: (1000, 0) lies
    // at (300, 1000 - 250).
    description.placement = kyv::sim::ScenePlacement{300, -250, 90};
    const BoardScene scene(description);
    EXPECT_EQ(scene.HeightAtStage(0, 300, 750), 0.0) << "a mark has no height";
    std::vector<unsigned char> pixels(64 * 128);
    scene.Snap(pixels.data(), 64, 128, 300, 750);
    EXPECT_EQ(pixels[64 * 64 + 32], 240);        // the centre
    EXPECT_EQ(pixels[64 * 64 + 32 + 13], 240);   // 13 columns of 20 microns: inside
    EXPECT_EQ(pixels[64 * 64 + 32 + 15], 60);    // 15 columns: outside
    EXPECT_EQ(pixels[(64 + 27) * 64 + 32], 240); // 27 rows of 10 microns: inside
    EXPECT_EQ(pixels[(64 + 29) * 64 + 32], 60);
    // Rows run down the board: a mark 200 microns further along Y lies 20
    // rows above the centre.
    description.fiducials = {{300, 950, 50, 50}};
    description.placement.reset();
    const BoardScene above(description);
    above.Snap(pixels.data(), 64, 128, 300, 750);
    EXPECT_EQ(pixels[(64 - 20) * 64 + 32], 240);
    EXPECT_EQ(pixels[(64 + 20) * 64 + 32], 60);
    description.fiducials = {{1000, 0, 280, 280}};
    description.placement = kyv::sim::ScenePlacement{300, -250, 90};
    // The snap's own offset moves what it sees.
    description.mapping.snapOffsetX = 1000;
    const BoardScene offset(description);
    offset.Snap(pixels.data(), 64, 128, 300, 750);
    EXPECT_EQ(pixels[64 * 64 + 32], 60);
}

// A skewed camera: a mark 400 microns along the table's X axis (20 columns)
// shows tan(skew) x 20 rows lower; the mark at the centre stays there.
TEST(BoardScene, ASkewedCameraTurnsThePictureAboutItsCentre)
{
    SceneDescription description = Scene({});
    description.mapping.snapMicronsPerPixel = 20;
    description.fiducials = {{310, 760, 25, 25}, {710, 760, 25, 25}};
    description.mapping.snapSkewDegrees = 5;
    const BoardScene scene(description);
    std::vector<unsigned char> pixels(64 * 64);
    scene.Snap(pixels.data(), 64, 64, 300, 750);
    // The centre pixel (32, 31) sees the board point under the stage.
    EXPECT_EQ(pixels[31 * 64 + 32], 240);
    const int shift = static_cast<int>(std::lround(20 * std::tan(5 * std::numbers::pi / 180)));
    ASSERT_EQ(shift, 2);
    EXPECT_EQ(pixels[(31 + shift) * 64 + 52], 240);
    EXPECT_EQ(pixels[(31 - shift) * 64 + 52], 60);
    description.mapping.snapSkewDegrees = 0;
    const BoardScene straight(description);
    straight.Snap(pixels.data(), 64, 64, 300, 750);
    EXPECT_EQ(pixels[31 * 64 + 52], 240);
    EXPECT_EQ(pixels[(31 + shift) * 64 + 52], 60);
}

} // namespace
