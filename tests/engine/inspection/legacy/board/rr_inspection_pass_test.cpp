// The board scan answers the repeatability pass: the two fiducials located,
// judged against the board's threshold, then the views scanned with the
// board's command type.

#include "ScanFakes.h"

#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/results/legacy/views/Reinspection.h"

#include <thread>

namespace scan_test
{
namespace
{

class RrInspectionPass : public ScanFixture
{
protected:
    RrInspectionPass()
    {
        MakeViews(2);
        set_fid_corr_val(scan_context().fiducials, 600);
    }

    ScanForResults scan;
    LinkInstallation<OlderInspectionLink> scanInstalled = install_older_inspection_link(scan);
};

TEST_F(RrInspectionPass, TheBoardScanAnswersTheFiducialsTheThresholdAndTheScan)
{
    fids.locations = {750.0};
    road.answers = {0.0, 0.0};
    EXPECT_EQ(scan.LocateTwoFiducials(), 750);
    EXPECT_EQ(scan.FiducialCorrelationThreshold(), 600);
    EXPECT_EQ(scan.ScanViews(), 0);
    EXPECT_EQ(fids.located, 1);
    EXPECT_EQ(road.processed, (std::vector<int>{0, 1}));
}

TEST_F(RrInspectionPass, AScoreAtOrAboveTheThresholdScansTheViews)
{
    struct Case
    {
        double score;
        int result;
        std::vector<int> processed;
    };
    const Case cases[] = {
        {600.0, 0, {0, 1}},  // at the threshold
        {1000.0, 0, {0, 1}}, // location not needed
        {599.0, -1, {}},     // below it: the board is not scanned
        {-1.0, -1, {}},      // the location failed
    };
    for (const Case& c : cases)
    {
        road.processed.clear();
        fids.locations = {c.score};
        EXPECT_EQ(rr_inspection_pass(), c.result) << c.score;
        EXPECT_EQ(road.processed, c.processed) << c.score;
    }
}

TEST_F(RrInspectionPass, TheScansResultIsThePasses)
{
    // The study's stop during the scan makes the scan, and the pass, -1.
    road.onProcess = [] { scan_context().scan.quitRr = 1; };
    EXPECT_EQ(rr_inspection_pass(), -1);
    EXPECT_FALSE(road.processed.empty());
}

TEST_F(RrInspectionPass, APassFromAnotherThreadOwnsTheScanWhileItRuns)
{
    int result = 1;
    bool ownedDuringScan = false;
    road.onProcess = [&]
    { ownedDuringScan = scan_context().ScanRunning() && scan_context().OnScanThread(); };
    std::thread worker([&] { result = rr_inspection_pass(); });
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ownedDuringScan);
    EXPECT_FALSE(scan_context().ScanRunning());
}

} // namespace
} // namespace scan_test
