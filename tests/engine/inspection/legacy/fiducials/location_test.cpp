// Locating a board's fiducials with the test correlation: which marks are
// measured in which order, the transform built from them, and how a low or
// missing score ends the location.

#include "FiducialFixture.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/machineio/legacy/DriverTable.h"
#include "engine/machineio/legacy/StageDriver.h"

#include <cmath>
#include <tuple>

namespace
{

using fiducial_test::FiducialTest;
using fiducial_test::PlantedMark;

using Position = std::pair<int, int>;

constexpr Position kF1{2000, 3000};
constexpr Position kF2{20000, 3000};
constexpr Position kF3{2000, 18000};

// Marks 2 pixels right of and 3 pixels below the box centre, at 10 microns
// per pixel: the board lies 20 microns further in x and 30 microns less far
// in y than its CAD data says (hundredths of a micron, rounded as measured).
constexpr int kShiftX = 1999;
constexpr int kShiftY = -2999;

void ExpectMapsWithShift(Position cad)
{
    int mx = 0;
    int my = 0;
    cad_to_machine(cad.first, cad.second, &mx, &my);
    EXPECT_NEAR(mx, cad.first * 100 + kShiftX, 2) << cad.first << "," << cad.second;
    EXPECT_NEAR(my, cad.second * 100 + kShiftY, 2) << cad.first << "," << cad.second;
}

class SwitchingFileLink : public FiducialRunLink
{
public:
    bool CanSwitchFileOnFiducialFail() override { return true; }
};

TEST_F(FiducialTest, ThreeFiducialsAreMeasuredInTableOrderAndBuildThePanelTransform)
{
    SetFiducials(kF1, kF2, kF3);
    Plant(kF1, {900, 2, 3});
    Plant(kF3, {800, 2, 3});
    Plant(kF2, {700, 2, 3});

    EXPECT_EQ(halvaro_2_fids(state), 700.0);

    EXPECT_EQ(camera.searched, (std::vector<Position>{kF1, kF3, kF2}));
    EXPECT_EQ(get_fid_match_value(state, 0, 0), 900.0);
    EXPECT_EQ(get_fid_match_value(state, 0, 1), 800.0);
    EXPECT_EQ(get_fid_match_value(state, 0, 2), 700.0);
    EXPECT_TRUE(state.fiducialsInspected);
    for (Position cad : {kF1, kF2, kF3, Position{11000, 10000}})
        ExpectMapsWithShift(cad);
    EXPECT_NE(ReadFile("log/fiducials.log").find("Match Values: 900 800 700   Board   0\n"),
              std::string::npos);
    // The scan resets its fiducial state by assignment.
    state = FiducialScanState{};
    EXPECT_FALSE(state.fiducialsInspected);
    EXPECT_EQ(get_fid_match_value(state, 0, 0), 0.0);
}

TEST_F(FiducialTest, TwoFiducialsMeasureTheFirstAndTheThirdEntryOnly)
{
    SetFiducials(kF1, kF2, kF2);
    Plant(kF1, {900, 2, 3});
    Plant(kF2, {800, 2, 3});

    EXPECT_EQ(halvaro_2_fids(state), 900.0); // the first score stays the last one stored
    EXPECT_EQ(camera.searched, (std::vector<Position>{kF1, kF2}));
    for (Position cad : {kF1, kF2, Position{11000, 10000}})
        ExpectMapsWithShift(cad);
}

TEST_F(FiducialTest, CoincidingFirstAndSecondFiducialsLocateWithOneWithoutMovingOn)
{
    SetFiducials(kF1, kF1, kF3);
    Plant(kF1, {650, 2, 3});

    EXPECT_EQ(halvaro_2_fids(state), 650.0);
    EXPECT_EQ(camera.searched, (std::vector<Position>{kF1}));
    EXPECT_EQ(TablePosition(), kF1);
    ExpectMapsWithShift(kF1);
    ExpectMapsWithShift({15000, 12000});
}

TEST_F(FiducialTest, AScoreAtTheThresholdIsAcceptedAndOneBelowAsksTheOperator)
{
    SetFiducials(kF1, kF1, kF3);
    Plant(kF1, {600, 0, 0});
    EXPECT_EQ(halvaro_2_fids(state), 600.0);

    Plant(kF1, {599, 0, 0});
    // No control object here: the operator's question fails its wait.
    EXPECT_THROW(halvaro_2_fids(state), CControl::WaitOutcome);
    EXPECT_FALSE(state.fiducialsInspected);
    EXPECT_EQ(state.fiducialAttemptCount, 1);
}

// The second and third fiducials measured take the same threshold: at it
// accepted, one below it the operator is asked.
TEST_F(FiducialTest, EveryFiducialIsAcceptedAtTheThresholdAndAskedBelowIt)
{
    SetFiducials(kF1, kF2, kF3);
    const struct
    {
        int second, third; // measured in this order: kF3, then kF2
        bool accepted;
    } cases[] = {{600, 600, true}, {599, 800, false}, {800, 599, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.second << " " << c.third);
        state = FiducialScanState{};
        Plant(kF1, {900, 0, 0});
        Plant(kF3, {c.second, 0, 0});
        Plant(kF2, {c.third, 0, 0});
        if (c.accepted)
            EXPECT_EQ(halvaro_2_fids(state), 600.0);
        else
            EXPECT_THROW(halvaro_2_fids(state), CControl::WaitOutcome);
        EXPECT_EQ(state.fiducialsInspected, c.accepted);
    }
}

TEST_F(FiducialTest, WithoutTheCameraSearchANeededLocationGetsNoScore)
{
    SetFiducials(kF1, kF2, kF3);
    cameraInstalled.Uninstall();
    EXPECT_THROW(halvaro_2_fids(state), CControl::WaitOutcome);
    EXPECT_EQ(state.fidCorrVal, 0.0);
    EXPECT_FALSE(state.fiducialsInspected);
}

TEST_F(FiducialTest, AFirstFailureInDualFileModeEndsWithoutAskingSoTheOtherFileCanBeTried)
{
    SetFiducials(kF1, kF2, kF3);
    SwitchingFileLink link;
    auto installed = install_fiducial_run_link(link);
    EXPECT_EQ(halvaro_2_fids(state), -1.0);
    EXPECT_EQ(state.fiducialAttemptCount, 1);
    EXPECT_EQ(camera.searched.size(), 1u);
}

TEST_F(FiducialTest, MultiFidRetryRemeasuresTheFirstMarkUntilItSettlesAndEndsWithoutAnImage)
{
    SetFiducials(kF1, kF1, kF3);
    state.settings.multiFidRetry = 2;
    Plant(kF1, {900, 2, 3});
    EXPECT_EQ(halvaro_2_fids(state), 900.0);
    // The first measurement and one re-measurement that found the same centre.
    EXPECT_EQ(camera.searched, (std::vector<Position>{kF1, kF1}));
    ExpectMapsWithShift(kF1);

    camera.searched.clear();
    Plant(kF1, {549, 0, 0}); // more than 50 below the threshold: no image
    EXPECT_EQ(halvaro_2_fids(state), -1.0);
    EXPECT_EQ(camera.searched.size(), 1u);
    EXPECT_EQ(state.fiducialAttemptCount, 0);
}

// The re-measured first mark has settled when it moved less than the settle
// threshold (200 hundredths of a pixel) in both x and y; a move of exactly
// the threshold takes one more measurement.
TEST_F(FiducialTest, TheFirstMarkSettlesOnAMoveBelowTheThresholdInBothAxes)
{
    SetFiducials(kF1, kF1, kF3);
    state.settings.multiFidRetry = 2;
    ASSERT_EQ(state.settings.fidSettleThresh, 200);
    Plant(kF1, {900, 0, 0});
    for (const auto& [dx, dy, searches] : {std::tuple{199, -199, 2u}, {200, 0, 3u}, {0, -200, 3u}})
    {
        camera.searched.clear();
        camera.drift = {{0, 0}, {dx, dy}, {dx, dy}};
        EXPECT_EQ(halvaro_2_fids(state), 900.0);
        EXPECT_EQ(camera.searched.size(), searches) << dx << " " << dy;
    }
}

TEST_F(FiducialTest, AnEmergencyStopSeenWhileTheTableSettlesRecoversAndEndsTheLocation)
{
    SetFiducials(kF1, kF2, kF3);
    Plant(kF1, {900, 0, 0});
    xy_driver stopped = *cur_xy_driver;
    stopped.wait = [] { return -3; };
    xy_driver* previous = cur_xy_driver;
    cur_xy_driver = &stopped;
    int recoveries = 0;
    state.hooks.emergencyAbort = [&] { ++recoveries; };

    const double result = halvaro_2_fids(state);
    cur_xy_driver = previous;
    EXPECT_EQ(result, -1.0);
    EXPECT_EQ(recoveries, 1);
    EXPECT_TRUE(camera.searched.empty());
}

TEST_F(FiducialTest, NotNeededGives1000AndFirstBoardOnlyLocatesOnce)
{
    SetFiducials(kF1, kF1, kF3);
    state.settings.fiducialsNeeded = 0;
    EXPECT_EQ(halvaro_2_fids(state), 1000.0);
    EXPECT_TRUE(camera.snaps.empty());

    state.settings.fiducialsNeeded = 1;
    state.settings.firstBoardOnly = 1;
    Plant(kF1, {900, 0, 0});
    EXPECT_EQ(halvaro_2_fids(state), 900.0);
    EXPECT_EQ(halvaro_2_fids(state), 1000.0);
    EXPECT_EQ(camera.searched.size(), 1u);
}

TEST_F(FiducialTest, AFreshConfigurationReadSetsTheNeededFlagAgain)
{
    SetFiducials(kF1, kF1, kF3);
    Plant(kF1, {900, 0, 0});
    // A first-board-only run cleared the flag; a configuration read since
    // then gives it its configured value, once.
    state.settings.fiducialsNeeded = 0;
    for (const int configured : {1, 0})
    {
        older_config().fiducialsNeeded = configured;
        state.configGeneration = older_config_generation() - 1;
        EXPECT_EQ(halvaro_2_fids(state), configured == 1 ? 900.0 : 1000.0) << configured;
    }
    older_config().fiducialsNeeded = 1;
    EXPECT_EQ(halvaro_2_fids(state), 1000.0) << "taken at the read only";
}

TEST_F(FiducialTest, LocalFiducialPanelsAreLocatedInTurnAndAFailureStopsTheLoop)
{
    const Position p1{3000, 4000};
    const Position p2{21000, 4000};
    const Position p3{3000, 19000};
    SetFiducials(kF1, kF2, kF3);
    fid_table[5] = {p1.first, p1.second, 0, 0};
    fid_table[6] = {p2.first, p2.second, 0, 0};
    fid_table[7] = {p3.first, p3.second, 0, 0};
    state.settings.cLocalFid = 1;
    for (Position at : {kF1, kF2, kF3, p1, p2, p3})
        Plant(at, {900, 0, 0});

    EXPECT_EQ(halvaro_2_fids(state), 900.0);
    EXPECT_EQ(camera.searched, (std::vector<Position>{kF1, kF3, kF2, p1, p3, p2}));
    EXPECT_EQ(state.localPanelOffset, 0);

    camera.searched.clear();
    Plant(p1, {0, 0, 0});
    SwitchingFileLink link;
    auto installed = install_fiducial_run_link(link);
    EXPECT_EQ(halvaro_2_fids(state), -1.0);
    EXPECT_EQ(camera.searched.size(), 4u);
    EXPECT_FALSE(state.fiducialsInspected);
}

TEST_F(FiducialTest, OrthogonalityNeedsThreeFiducialsAndMovesNowhereWithTwo)
{
    SetFiducials(kF1, kF2, kF2);
    ASSERT_EQ(xy_move_to(100, 200), 0);
    EXPECT_EQ(real_halvaro_2_fids(state, 1), -1.0);
    EXPECT_TRUE(camera.snaps.empty());
    EXPECT_EQ(TablePosition(), (Position{100, 200}));

    SetFiducials(kF1, kF2, kF3);
    for (Position at : {kF1, kF2, kF3})
        Plant(at, {900, 0, 0});
    state.orthogonality = 99.0;
    EXPECT_EQ(real_halvaro_2_fids(state, 1), 900.0);
    EXPECT_NEAR(state.orthogonality, 0.0, 1e-9);
}

TEST_F(FiducialTest, RightAngleDeviationIsSignedAtTheCornerNearestNinetyDegrees)
{
    const double skew = std::atan2(10.0, 1000.0) * 57.29577951308232;
    EXPECT_NEAR(get_right_angle_deviation(0, 0, 10, 1000, 1000, 0), -skew, 1e-9);
    EXPECT_NEAR(get_right_angle_deviation(0, 0, 0, 1000, 1000, 0), 0.0, 1e-9);
}

} // namespace
