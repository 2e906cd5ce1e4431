// The acquisition loop with the camera source on the simulated grabber:
// failed scans injected on the grabber and their retries, and a two-scan
// plan on the simulated motion controller with the MEI stage and strobe,
// the camera taking one line per compare pulse.

#include "AcquisitionFixture.h"

#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/stage/ScanSense.h"
#include "engine/acquisition/stage/StageControl.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"

#include "engine/machineio/StageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

using namespace kyv::testing;
using kyv::sim::Controller;
using kyv::sim::SimulatedGrabber;

// Waits run 50 times faster than real time; the grabber makes its lines in
// real time.
constexpr double kScale = 0.02;

// Decides, scan by scan, whether the grabber's next scan fails: its last
// surface misses lines and ends with the failure signal. The first scan's
// fate is set at once, each further one when the scan before it ends.
class ScanFates
{
public:
    enum Fate
    {
        Succeeds,
        Fails
    };

    explicit ScanFates(std::vector<Fate> fates) : m_fates(std::move(fates))
    {
        Prepare(0);
        SimulatedGrabber::Instance().SetSignalObserver(
            [this](const McSignalInfo& info)
            {
                if (info.signal != kMcSigSurfaceFilled && info.signal != kMcSigAcquisitionFailure)
                    return;
                std::lock_guard lock(m_mutex);
                Prepare(++m_ended);
            });
    }
    ~ScanFates() { SimulatedGrabber::Instance().SetSignalObserver(nullptr); }

private:
    void Prepare(std::size_t scan)
    {
        if (scan < m_fates.size() && m_fates[scan] == Fails)
            SimulatedGrabber::Instance().FailLastSurface(11);
    }

    std::vector<Fate> m_fates;
    std::mutex m_mutex;
    std::size_t m_ended = 0;
};

// Holds the first block of location images on the processing thread until
// let go, so that the loop's wait for the end of the scan runs out although
// every surface has arrived.
class HoldingQueue : public ReadyQueue
{
public:
    bool EnqueueMany(const std::vector<ImageContainer*>& items) override
    {
        if (!items.empty())
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_letGo; });
        }
        return ReadyQueue::EnqueueMany(items);
    }
    void LetGo()
    {
        std::lock_guard lock(m_mutex);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_letGo = false;
};

class CameraScanTest : public ::testing::Test, protected AcquisitionFixture
{
protected:
    CameraScanTest() : AcquisitionFixture(kScale)
    {
        auto* store = new CEuresysFS(1280, 1024);
        info.SetFrameStore(MakeDevicePtr<CBaseFS>(store, &DeleteDevice<CBaseFS>));
        theGlobalInfo.store(&info);
        store->Initialise(1);
    }
    ~CameraScanTest() override
    {
        control->Release();
        theGlobalInfo.store(nullptr);
    }

    bool Initialise(const std::string& motion, const std::string& strobe)
    {
        return InitialiseControl(AcquisitionXml(
            motion, strobe, "<DynamicAlign>false</DynamicAlign>", "", kCameraScanMethods));
    }

    static int Count(const std::vector<int>& types, int type)
    {
        return static_cast<int>(std::count(types.begin(), types.end(), type));
    }

    CGlobalInfo info;
};

TEST_F(CameraScanTest, ThreeFailedScansInARowOnTheGrabberAbortThroughTheUnit)
{
    ASSERT_TRUE(Initialise("Dummy", "Dummy"));
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(1, 2000);
    const int retriesBefore = theScanRetryCount.load();
    ScanFates fates({ScanFates::Fails, ScanFates::Fails, ScanFates::Fails});
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_EQ(CountInLog("Scan failed - retrying.."), 3);
    EXPECT_TRUE(LogHas("Have retried Acquiring without success 3times, Aborting Inspection"));
    ASSERT_EQ(unit.aborts.size(), 1u);
    EXPECT_EQ(unit.aborts[0], std::make_pair(true, false));
    EXPECT_EQ(theScanRetryCount.load() - retriesBefore, 3);
    // Every attempt started its point again; none finished it; the abort
    // ended the run once.
    const std::vector<int> types = Types(Drain());
    EXPECT_EQ(Count(types, AcquisitionPointStartMarker), 3);
    EXPECT_EQ(Count(types, AcquisitionPointEndMarker), 0);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), AcquisitionStartMarker);
    EXPECT_EQ(types[types.size() - 2], AcquisitionEndMarker);
    EXPECT_EQ(types.back(), -1);
}

TEST_F(CameraScanTest, ASuccessOnTheGrabberInBetweenResetsTheRetryCount)
{
    ASSERT_TRUE(Initialise("Dummy", "Dummy"));
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(2, 2000);
    ScanFates fates({ScanFates::Fails, ScanFates::Fails, ScanFates::Succeeds, ScanFates::Fails,
                     ScanFates::Fails, ScanFates::Succeeds});
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_EQ(CountInLog("Scan failed - retrying.."), 4);
    EXPECT_TRUE(unit.aborts.empty());
    EXPECT_FALSE(LogHas("Have retried Acquiring without success"));
    const std::vector<int> types = Types(Drain());
    EXPECT_EQ(Count(types, AcquisitionPointEndMarker), 2);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[types.size() - 3], AcquisitionPointEndMarker);
    EXPECT_EQ(types[types.size() - 2], AcquisitionEndMarker);
    EXPECT_EQ(types.back(), -1);
}

TEST_F(CameraScanTest, ATimeOutAfterEverySurfaceArrivedIsASuccess)
{
    HoldingQueue held;
    held.Initialise();
    held.SetActive(true);
    ASSERT_TRUE(control->Initialise(
        Section(AcquisitionXml("Dummy", "Dummy", "<DynamicAlign>false</DynamicAlign>", "",
                               kCameraScanMethods)),
        &unit, &held));
    PlanFile file;
    file.points = {{false, 10000, 0, 10000, 2000}};
    Location location;
    location.name = "A1";
    location.Inspect = true;
    location.DeviceType = "c0603";
    location.X1 = 9500;
    location.X2 = 10500;
    location.Y1 = 500;
    location.Y2 = 1500;
    location.XPosition = 10000;
    location.YPosition = 1000;
    file.locations.push_back(location);
    file.locationPoints.push_back(0);
    std::unique_ptr<AcquisitionPlan> plan = MakePlan(file);

    // The images are let go once the loop has given up waiting.
    std::thread watcher(
        [&]
        {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!LogHas("Scan timeout - Attempting to recover") &&
                   std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            held.LetGo();
        });
    const int retriesBefore = theScanRetryCount.load();
    const bool acquired = control->Acquire(plan.get(), false);
    watcher.join();
    ASSERT_TRUE(acquired);
    EXPECT_FALSE(LogHas("Scan failed"));
    EXPECT_EQ(theScanRetryCount.load(), retriesBefore);
    EXPECT_TRUE(unit.aborts.empty());
    // The run ended after the held images, once.
    EXPECT_EQ(Types(Drain(held)),
              (std::vector<int>{AcquisitionStartMarker, AcquisitionPointStartMarker, LocationImage,
                                AcquisitionPointEndMarker, AcquisitionEndMarker, -1}));
}

// The MEI stage and strobe on the simulated controller, homed as at
// start-up; the grabber's camera takes a line at every compare pulse.
class MeiCameraScanTest : public CameraScanTest
{
protected:
    MeiCameraScanTest()
    {
        stage_test::PrepareStage(devices.temp.DriveC() / "zqx");
        SimulatedGrabber::Instance().SetLineTrigger(
            std::make_shared<kyv::sim::MotionPulseTrigger>());
    }
    ~MeiCameraScanTest() override
    {
        control->Release();
        stage_test::ResetStageModules();
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetRegistryRootCheckForTesting();
    }

    kyv::kernel::Created<kyv::kernel::Event> emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
};

TEST_F(MeiCameraScanTest, TwoScansTakeOneLinePerPulseAndQueueTheirImages)
{
    ASSERT_NO_FATAL_FAILURE(stage_test::StartMeiScanStage());
    ASSERT_TRUE(Initialise("MEI", "MEI"));
    // Two swaths of 4000 microns, there and back, with one location each.
    PlanFile file;
    file.points = {{false, 10000, 0, 10000, 4000}, {true, 12000, 4000, 12000, 0}};
    for (const auto& [owner, name, x, y] :
         {std::tuple{0, "A1", 10000, 1500}, std::tuple{1, "B1", 12000, 2500}})
    {
        Location location;
        location.name = name;
        location.Inspect = true;
        location.DeviceType = "c0603";
        location.X1 = x - 500;
        location.X2 = x + 500;
        location.Y1 = y - 500;
        location.Y2 = y + 500;
        location.XPosition = x;
        location.YPosition = y;
        file.locations.push_back(location);
        file.locationPoints.push_back(owner);
    }
    std::unique_ptr<AcquisitionPlan> plan = MakePlan(file);
    // The stage follows a height profile: under another registry root the
    // loop leaves the profile it was given (no profile frames are measured).
    SetRegistryRoot("SOFTWARE\\Elsewhere\\");
    ResetRegistryRootCheckForTesting();
    plan->ProfilingEnabled = true;
    ComputedProfile profile;
    profile.SetPoints({{0, 0, 100}, {0, 10000, 1100}});
    control->GetStage()->SetProfile(&profile);

    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_FALSE(LogHas("Scan failed"));
    EXPECT_TRUE(unit.aborts.empty());
    // 4000 microns are 201 lines of 20 microns: one pulse, and one camera
    // line, for each.
    EXPECT_EQ(plan->GetPoint(0)->ScanLineLength, 201u);
    EXPECT_EQ(plan->GetPoint(1)->ScanLineLength, 201u);
    EXPECT_EQ(Controller().Pulses().count, 201);
    // The strobe was switched off after the last swath.
    EXPECT_EQ(Controller().PulseWindow().at(0), 0);
    // Each swath ran as one path, Z at the profile's height every 2000
    // microns: 0 to 4020 and back from 4000 to -20.
    std::vector<std::vector<double>> heights;
    for (const kyv::sim::MotionStartRecord& start : Controller().Starts())
        if (start.type == kMpiMotionTypePath)
        {
            heights.emplace_back();
            for (const MpiPathElement& element : start.params.pathElements)
                heights.back().push_back(element.point[2]);
        }
    EXPECT_EQ(heights,
              (std::vector<std::vector<double>>{{-400, -1200, -2000}, {-2000, -1200, -400}}));

    std::vector<std::string> names;
    const std::vector<QueueEntry> entries = Drain();
    for (const QueueEntry& entry : entries)
        if (entry.type == LocationImage)
            names.push_back(entry.name);
    EXPECT_EQ(
        Types(entries),
        (std::vector<int>{AcquisitionStartMarker, AcquisitionPointStartMarker, LocationImage,
                          AcquisitionPointEndMarker, AcquisitionPointStartMarker, LocationImage,
                          AcquisitionPointEndMarker, AcquisitionEndMarker, -1}));
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "B1"}));
}

} // namespace
