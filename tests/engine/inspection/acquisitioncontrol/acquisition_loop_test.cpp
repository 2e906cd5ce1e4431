// The acquisition loop on the test clock: time-outs, failed scans and their
// retries, scan sampling, plans without scans, and Abort from another
// thread.

#include "AcquisitionFixture.h"

#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/acquisition/stage/ScanSense.h"
#include "engine/paste/calibration/CCalPaste.h"

#include "support/engine/PublishedCalPaste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{

using namespace kyv::testing;

class AcquisitionLoopTest : public ::testing::Test, protected AcquisitionFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(InitialiseControl(AcquisitionXml())); }

    static std::vector<int> Markers(std::initializer_list<int> types) { return types; }
};

TEST_F(AcquisitionLoopTest, AScanOf10000MicronsAt100000PerSecondWaits4800Ms)
{
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(1, 10000);
    WriteScan(0, 501);
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    // 10000 microns become 501 lines of 20 microns: 3 x trunc((0.1002 + 1.5) x 1000).
    EXPECT_TRUE(LogHas("Waiting for scan to finish, base timeout=4800"));
    EXPECT_EQ(plan->GetPoint(0)->ScanLineLength, 501u);
    EXPECT_EQ(theScanSenseNegative.load(), 0);
    EXPECT_EQ(Types(Drain()), Markers({AcquisitionStartMarker, AcquisitionPointStartMarker,
                                       AcquisitionPointEndMarker, AcquisitionEndMarker, -1}));
}

TEST_F(AcquisitionLoopTest, ThreeFailedScansInARowAbortThroughTheUnit)
{
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(1, 2000); // its file is missing
    const int retriesBefore = theScanRetryCount.load();
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_EQ(pipe.QuestionCount(), 3u);
    EXPECT_TRUE(LogHas("Have retried Acquiring without success 3times, Aborting Inspection"));
    ASSERT_EQ(unit.aborts.size(), 1u);
    EXPECT_EQ(unit.aborts[0], std::make_pair(true, false));
    EXPECT_EQ(theScanRetryCount.load() - retriesBefore, 3);
    EXPECT_FALSE(control->IsRunning());
    // The unit's abort ended the run once: end marker and null.
    EXPECT_EQ(Types(Drain()), Markers({AcquisitionStartMarker, AcquisitionEndMarker, -1}));
}

TEST_F(AcquisitionLoopTest, ASuccessInBetweenResetsTheRetryCount)
{
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(2, 2000);
    // Each scan's file appears after its second miss: 2 + 2 failures, never 3
    // in a row.
    pipe.onQuestion = [this](std::size_t asked)
    {
        if (asked == 2)
            WriteScan(0, 101);
        if (asked == 4)
            WriteScan(1, 101);
    };
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_EQ(pipe.QuestionCount(), 4u);
    EXPECT_TRUE(unit.aborts.empty());
    EXPECT_FALSE(LogHas("Have retried Acquiring without success"));
    EXPECT_EQ(Types(Drain()), Markers({AcquisitionStartMarker, AcquisitionPointStartMarker,
                                       AcquisitionPointEndMarker, AcquisitionPointStartMarker,
                                       AcquisitionPointEndMarker, AcquisitionEndMarker, -1}));
}

TEST_F(AcquisitionLoopTest, APlanWithoutScanPointsStillEndsTheRun)
{
    AcquisitionPlan empty;
    ASSERT_TRUE(control->Acquire(&empty, false));
    EXPECT_EQ(Types(Drain()), Markers({AcquisitionStartMarker, AcquisitionEndMarker, -1}));

    // A plan whose last point is a frame: no cutting ends it either.
    queue.Reset();
    queue.SetActive(true);
    AcquisitionPlan frames;
    auto frame = std::make_unique<AcquisitionPoint>();
    frame->SetType(AcquisitionPoint::Frame);
    frame->SetLastAcquisitionPoint(true);
    frames.AddPoint(std::move(frame));
    ASSERT_TRUE(control->Acquire(&frames, false));
    EXPECT_EQ(Types(Drain()), Markers({AcquisitionStartMarker, AcquisitionEndMarker, -1}));
    EXPECT_FALSE(control->Acquire(nullptr, false));
}

TEST_F(AcquisitionLoopTest, ScanSamplingOmitsTheFirstScansThenTheLast)
{
    for (int scan = 0; scan < 12; ++scan)
        WriteScan(scan, 101);
    auto sampled = [this]
    {
        std::unique_ptr<AcquisitionPlan> plan = MakeScans(12, 2000);
        plan->ScanSamplingActive = true;
        plan->NumScansToOmit = 2;
        plan->SwapEveryN = 1;
        return plan;
    };
    auto acquired = [](const AcquisitionPlan& plan)
    {
        std::vector<int> indices;
        for (int i = 0; i < plan.GetPointCount(); ++i)
            if (plan.GetPoint(i)->ScanLineLength > 1)
                indices.push_back(i);
        return indices;
    };
    std::unique_ptr<AcquisitionPlan> first = sampled();
    ASSERT_TRUE(control->Acquire(first.get(), false));
    EXPECT_EQ(acquired(*first), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(control->IsOmitAtEnd());
    Drain();

    queue.Reset();
    queue.SetActive(true);
    std::unique_ptr<AcquisitionPlan> second = sampled();
    ASSERT_TRUE(control->Acquire(second.get(), false));
    EXPECT_TRUE(control->IsOmitAtEnd());
    EXPECT_TRUE(second->GetPoint(9)->LastAcquisitionPoint);
    EXPECT_EQ(acquired(*second), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The third-last scan ended the run: one end marker, then the null.
    const std::vector<int> types = Types(Drain());
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[types.size() - 2], AcquisitionEndMarker);
    EXPECT_EQ(types.back(), -1);
}

TEST_F(AcquisitionLoopTest, TheCalibrationSetsTheLaserRowAndLearnsEachPointsSense)
{
    WriteScan(0, 101);
    WriteScan(1, 101);
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(2, 2000);
    plan->GetPoint(1)->SetScanSense(AcquisitionPoint::Negative);
    kyv::testing::PublishedCalPaste published;
    CCalPaste& calibration = published.Calibration();
    calibration.SetWoi(64, 200.0);
    calibration.SetLaserBottomOffset(100);
    // 100 microns of 2000 / 400 x tan(60 degrees) microns per grey level, at
    // 4 grey levels per row, below the window's last row.
    const double row = 200.0 - 100.0 / (5.0 * std::sqrt(3.0)) / 4.0;
    theLaserNominalY = 0;

    // No calibration run: the sense is left alone.
    calibration.SetPositiveScanSense(true);
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_NEAR(theLaserNominalY.load(), row, 1e-9);
    EXPECT_TRUE(calibration.IsPositiveScanSense());
    Drain();

    // A calibration run: each point tells its sense, the last one negative.
    queue.Reset();
    queue.SetActive(true);
    calibration.SetActive(true);
    plan = MakeScans(2, 2000);
    plan->GetPoint(1)->SetScanSense(AcquisitionPoint::Negative);
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_FALSE(calibration.IsPositiveScanSense());

    // With a camera-view representation the row is the camera source's.
    queue.Reset();
    queue.SetActive(true);
    unit.view.useCameraViewRepresentation = true;
    unit.view.applyCamViewToROI = true;
    theLaserNominalY = 7;
    plan = MakeScans(1, 2000);
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_EQ(theLaserNominalY.load(), 7);
}

TEST_F(AcquisitionLoopTest, TooFewScansToOmitAcquiresEveryScan)
{
    WriteScan(0, 101);
    WriteScan(1, 101);
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(2, 2000);
    plan->ScanSamplingActive = true;
    plan->NumScansToOmit = 2;
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_TRUE(LogHas("Can't ignore 2 scans. Only 2 scans in plan."));
    EXPECT_GT(plan->GetPoint(0)->ScanLineLength, 1u);
    EXPECT_GT(plan->GetPoint(1)->ScanLineLength, 1u);
    Drain();

    // One scan more than those to omit: the first two are left out.
    WriteScan(2, 101);
    queue.Reset();
    queue.SetActive(true);
    plan = MakeScans(3, 2000);
    plan->ScanSamplingActive = true;
    plan->NumScansToOmit = 2;
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_LE(plan->GetPoint(0)->ScanLineLength, 1u);
    EXPECT_LE(plan->GetPoint(1)->ScanLineLength, 1u);
    EXPECT_GT(plan->GetPoint(2)->ScanLineLength, 1u);
    EXPECT_FALSE(LogHas("Only 3 scans in plan."));
}

// Waits run in real time here: the replay of a missing file waits for the
// abort as a scan that never ends would.
class AcquisitionAbortTest : public ::testing::Test, protected AcquisitionFixture
{
protected:
    AcquisitionAbortTest() : AcquisitionFixture(1.0) {}
};

TEST_F(AcquisitionAbortTest, AbortFromAnotherThreadEndsTheLoopOnce)
{
    ASSERT_TRUE(InitialiseControl(AcquisitionXml()));
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(3, 40000); // no files
    bool result = false;
    std::thread acquisition([&] { result = control->Acquire(plan.get(), false); });
    while (pipe.QuestionCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(control->Abort(true));
    acquisition.join();
    EXPECT_TRUE(result);
    EXPECT_FALSE(control->IsRunning());
    EXPECT_EQ(pipe.QuestionCount(), 1u);
    EXPECT_EQ(Types(Drain()), (std::vector<int>{AcquisitionStartMarker, AcquisitionEndMarker, -1}));
}

TEST(AcquisitionControlAbort, RefusedWhenNotInitialised)
{
    AcquisitionControl control;
    EXPECT_FALSE(control.Abort(true));
    EXPECT_FALSE(control.Release());
    EXPECT_FALSE(control.StopCurrentScan());
}

} // namespace
