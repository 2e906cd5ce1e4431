// The acquisition loop with the camera source on the simulated grabber:
// failed scans injected on the grabber and their retries, and a two-scan
// plan on the simulated motion controller with the MEI stage and strobe,
// the camera taking one line per compare pulse.

#include "AcquisitionFixture.h"

#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/framestore/GlobalFrameStoreLink.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/rectify/RawProcess.h"
#include "engine/acquisition/stage/ScanSense.h"
#include "engine/acquisition/stage/StageControl.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"

#include "engine/machineio/StageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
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
// The scans on the MEI stage wait for every line of a swath, which the
// grabber makes in real time as the stage's pulses arrive: their waits run
// only 5 times faster, so that a loaded machine (or a sanitizer's build)
// still sees the swath end inside the scan's time-out.
constexpr double kMeiScale = 0.2;

// A chip location of 1000 x 1000 microns centred at (x, y), owned by
// swath `owner`.
void AddChipLocation(PlanFile& file, const std::string& name, int x, int y, int owner)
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
    explicit CameraScanTest(double scale = kScale) : AcquisitionFixture(scale)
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

// Each point saves the frame store's 2-D integration time it finds, so that
// what a profile frame and the unit's abort put back is the time in force
// before the point, not the frame store's starting value.
TEST_F(CameraScanTest, EachPointSavesTheTwoDIntegrationTimeItFinds)
{
    ASSERT_TRUE(Initialise("Dummy", "Dummy"));
    CBaseFS& store = *info.GetFrameStore();
    store.SetIntegrationTime2D(8000);
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(1, 2000);
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    store.SetIntegrationTime2D(150); // as a profile frame's snap does
    store.RestoreIntegrationTime2D();
    EXPECT_EQ(store.GetIntegrationTime2D(), 8000);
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
    AddChipLocation(file, "A1", 10000, 1000, 0);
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
    MeiCameraScanTest() : CameraScanTest(kMeiScale)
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
        AddChipLocation(file, name, x, y, owner);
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

// While a run holds the camera, a snap for the display waits for it and is
// then refused: it leaves the camera's channel as the run has it.
TEST_F(CameraScanTest, ASnapForTheDisplayIsRefusedWhileARunHoldsTheCamera)
{
    auto& camera = dynamic_cast<CEuresysFS&>(*TheFrameStore());
    camera.DeleteChannel();
    std::promise<void> held;
    std::promise<void> release;
    std::thread run(
        [&]
        {
            const CBaseFS::UseClaim claim = camera.ClaimForRun();
            held.set_value();
            release.get_future().wait();
        });
    held.get_future().wait();
    kyv::acquisition::GlobalFrameStoreLink display;
    EXPECT_EQ(display.Operate(FrameStoreOperation::SelectAcquireBuffer, 0), 0);
    EXPECT_EQ(display.SnapAndShow(1), -1);
    EXPECT_FALSE(camera.ChannelExists());
    release.set_value();
    run.join();
    // Once the run has let go, the snap is taken.
    EXPECT_EQ(display.Operate(FrameStoreOperation::SelectAcquireBuffer, 0), 1);
    EXPECT_TRUE(camera.ChannelExists());
}

// The run holds the camera while its scans run: the grabber's thread, which
// signals each filled surface, cannot claim it then; once the run has ended
// it can. (A snap for the display that rebuilt the channel under a scan made
// the scan's lines land in one 2-D surface: every deposit measured nothing.)
TEST_F(MeiCameraScanTest, TheRunHoldsTheCameraWhileItsScansRun)
{
    ASSERT_NO_FATAL_FAILURE(stage_test::StartMeiScanStage());
    ASSERT_TRUE(Initialise("MEI", "MEI"));
    PlanFile file;
    file.points = {{false, 10000, 0, 10000, 4000}, {true, 12000, 4000, 12000, 0}};
    for (const auto& [owner, name, x, y] :
         {std::tuple{0, "A1", 10000, 1500}, std::tuple{1, "B1", 12000, 2500}})
        AddChipLocation(file, name, x, y, owner);
    std::unique_ptr<AcquisitionPlan> plan = MakePlan(file);

    CBaseFS& camera = *TheFrameStore();
    std::atomic<int> signals{0};
    std::atomic<int> claimed{0};
    SimulatedGrabber::Instance().SetSignalObserver(
        [&](const McSignalInfo&)
        {
            ++signals;
            if (camera.TryClaim("probe", std::chrono::milliseconds(0)).owns_lock())
                ++claimed;
        });
    const bool acquired = control->Acquire(plan.get(), false);
    SimulatedGrabber::Instance().SetSignalObserver({});
    ASSERT_TRUE(acquired);
    EXPECT_GT(signals.load(), 0);
    EXPECT_EQ(claimed.load(), 0);
    std::thread after([&] { EXPECT_TRUE(camera.TryClaim("probe").owns_lock()); });
    after.join();
}

// In scan camera view every swath is rectified whole before it is cut, and
// the rectifier mirrors the swaths that the cutter mirrors, those in the
// positive sense. On the simulated machine a swath each way crosses a bar of
// paste that spans the camera; each location sits on a bar, and its image
// must hold its bar where the image's centre says the location is.
TEST_F(MeiCameraScanTest, InScanCameraViewEachLocationIsCutWhereItsDepositIs)
{
    ASSERT_NO_FATAL_FAILURE(stage_test::StartMeiScanStage());
    unit.view = {true, false};
    // A camera row of 0.2 microns: the rectifier's height shifts stay below
    // a scan line, so that it only mirrors (or not) the swath.
    older_paste_scales().SetYScale({20, 100});
    const std::string methods =
        "<ImageSources><ImageSource><Name>Euresys</Name><Width>1280</Width>"
        "<BufferLength>3000</BufferLength></ImageSource></ImageSources>"
        "<Sensors><Sensor><Name>Scan3D</Name><ImageSource>Euresys</ImageSource>"
        "<ImageSourceMode>3D</ImageSourceMode><Width>1280</Width><Height>3000</Height>"
        "</Sensor></Sensors>"
        "<Channels><Channel><Name>3D</Name><Type>Scan</Type><Sensor>Scan3D</Sensor>"
        "<LightingScenario>Laser</LightingScenario></Channel></Channels>"
        "<Methods><Method><Name>3DPaste</Name><Channels><Channel><Name>3D</Name></Channel>"
        "</Channels></Method></Methods>";
    ASSERT_TRUE(InitialiseControl(
        AcquisitionXml("MEI", "MEI", "<DynamicAlign>false</DynamicAlign>", "", methods)));
    // Bars 300 microns long across the whole camera, 300 microns high;
    // board Y is half the scan axis less 4896 on this stage.
    struct Bar
    {
        double y1, y2;
    };
    const std::vector<Bar> bars = {{1350, 1650}, {2650, 2950}};
    SimulatedGrabber::Instance().SetHeightProvider(std::make_shared<kyv::sim::FunctionHeightMap>(
        [bars](int, double stageY)
        {
            const double y = stageY / 2 - 4896;
            for (const Bar& bar : bars)
                if (y >= bar.y1 && y < bar.y2)
                    return 300.0;
            return 0.0;
        }));
    // One swath each way over both bars; a location on each bar in each.
    PlanFile file;
    file.points = {{false, 10000, 0, 10000, 4000}, {true, 12000, 4000, 12000, 0}};
    for (int swath = 0; swath < 2; ++swath)
        for (const Bar& bar : bars)
        {
            const int y = static_cast<int>((bar.y1 + bar.y2) / 2);
            AddChipLocation(file, (swath == 0 ? "P" : "N") + std::to_string(y),
                            swath == 0 ? 10000 : 12000, y, swath);
        }
    std::unique_ptr<AcquisitionPlan> plan = MakePlan(file);
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_FALSE(LogHas("Scan failed"));

    // Each image's rows against its first row (board): the bar's rows, and
    // where the image's centre puts the location. The stage's lines lie a
    // few lines off the plan on this clock, the same for every swath: the
    // bars lie equally far from their centres in both senses.
    std::vector<std::string> seen;
    std::vector<double> offsets;
    while (queue.Count() > 0)
    {
        ImageContainer* container = queue.Dequeue();
        if (!container)
            break;
        if (container->type == LocationImage && container->CurrentImageCount > 0)
        {
            const ImageInfo& info = container->Images[0];
            const std::string name = container->Location->name;
            seen.push_back(name);
            const auto grey = [&](int row)
            {
                return info.ImageStart[static_cast<std::ptrdiff_t>(row) * info.ParentWidth +
                                       info.ImageWidth / 2];
            };
            int first = -1;
            int last = -1;
            for (int row = 0; row < info.ImageHeight; ++row)
                if (std::abs(grey(row) - grey(0)) > 10)
                {
                    first = first < 0 ? row : first;
                    last = row;
                }
            EXPECT_GT(first, 0) << name << ": no bar inside the image";
            EXPECT_LT(last, info.ImageHeight - 1) << name << ": the bar leaves the image";
            EXPECT_NEAR(last - first + 1, 15, 1) << name << ": the bar is 15 lines long";
            offsets.push_back((first + last) / 2.0 - info.CentreY);
            EXPECT_LE(std::abs(offsets.back()), 8) << name;
        }
        container->Pool->Return(container);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"N1500", "N2800", "P1500", "P2800"}));
    ASSERT_FALSE(offsets.empty());
    for (const double offset : offsets)
        EXPECT_NEAR(offset, offsets.front(), 1.0);
}

// Before each scan camera view acquisition the rectifier takes its figures:
// the grey levels per camera row from the height calibration, and the X
// transform, when the inspection's "TransformX" is on, from the file the
// installation holds.
TEST_F(MeiCameraScanTest, TheRectifierTakesTheCalibrationsGreysPerRowAndTheXTransformFile)
{
    ASSERT_NO_FATAL_FAILURE(stage_test::StartMeiScanStage());
    unit.view = {true, false};
    // A calibration of 4 microns a grey level, whose camera gives 2 grey
    // levels a row (the starting 4 is what a forgotten value would keep).
    auto* calibration = new CCalPaste;
    info.SetCalPaste(MakeDevicePtr<CCalPaste>(calibration, &DeleteDevice<CCalPaste>));
    CalibrationSettings settings;
    settings.nominalLaserAngle = 45;
    settings.laserAngleTolerance = 45;
    settings.greyToHeightRangeBy100 = 100;
    calibration->Initialise(settings);
    calibration->SetCurrentSubPixelFactor(2);
    calibration->AddMeasurement("pin", "ca_test", 50, 200, 0, true);
    calibration->FinishCalibration();
    ASSERT_DOUBLE_EQ(calibration->GetCalibratedSubPixelFactor(), 2.0);
    info.SetConfigPointer(devices.Section(
        "<Config><InspectionUnit><Inspection><TransformX>true</TransformX></Inspection>"
        "</InspectionUnit></Config>",
        "/Config"));
    // The file's table: every pixel stays in its column but a quarter.
    std::string table;
    for (int grey = 0; grey < 256; ++grey)
        for (int column = 0; column < 1280; ++column)
            table += std::to_string(column) + ".25 ";
    TempDrives::WriteFile(devices.temp.DriveC() / "zqx" / "data" / "XTransformArray.txt", table);
    ASSERT_TRUE(Initialise("MEI", "MEI"));
    ASSERT_NE(control->GetRawProcess(), nullptr);
    std::unique_ptr<AcquisitionPlan> plan = MakeScans(1, 2000);
    ASSERT_TRUE(control->Acquire(plan.get(), false));

    const ScanRectifier& rectifier = control->GetRawProcess()->GetRectifier();
    ASSERT_TRUE(rectifier.IsBuilt());
    const double lineRatio = pixels_to_microns_y(1) / scan_lines_to_microns(1);
    // 2 grey levels a row: 127 levels of shift (31 at the 8 of no calibration).
    EXPECT_NEAR(rectifier.GetMaxShift(), 127 * lineRatio, 1e-9);
    EXPECT_NEAR(rectifier.GetShiftPerGrey(), lineRatio / 2, 1e-12);
    EXPECT_TRUE(rectifier.UsesTransformX());
    EXPECT_DOUBLE_EQ(rectifier.XTransformAt(40, 100), 40.25);
    EXPECT_DOUBLE_EQ(rectifier.XTransformAt(1279, 7), 1279.25);
}

// A swath beyond the cross axis's travel: the move to it ends on the axis's
// hardware limit, short of the swath. That move has failed: the point is not
// scanned from where the stage stopped (the scan move would carry the rest
// of the cross move at no speed, and the grabber would wait in vain), it is
// tried again and, after three failures, the inspection is aborted.
TEST_F(MeiCameraScanTest, AMoveEndingOnAHardwareLimitFailsThePoint)
{
    ASSERT_NO_FATAL_FAILURE(stage_test::StartMeiScanStage());
    ASSERT_TRUE(Initialise("MEI", "MEI"));
    PlanFile file;
    file.points = {{false, 38340, 0, 38340, 4000}};
    std::unique_ptr<AcquisitionPlan> plan = MakePlan(file);
    ASSERT_TRUE(control->Acquire(plan.get(), false));
    EXPECT_EQ(CountInLog("The stage hit a hardware limit: the move stopped short of its target"),
              3);
    EXPECT_EQ(CountInLog("AP=0 not reached by the stage"), 3);
    EXPECT_TRUE(LogHas("Have retried Acquiring without success 3times, Aborting Inspection"));
    ASSERT_EQ(unit.aborts.size(), 1u);
    EXPECT_FALSE(LogHas("Waiting for scan to finish")) << "no scan from where the stage stopped";
}

} // namespace
