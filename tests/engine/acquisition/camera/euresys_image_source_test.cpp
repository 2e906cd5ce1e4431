#include "engine/acquisition/Channel.h"
#include "engine/acquisition/RunMarks.h"
#include "engine/acquisition/camera/EuresysImageSource.h"
#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/profile/LaserNominalRow.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using kyv::sim::CameraModel;
using kyv::sim::SimulatedCamera;
using kyv::sim::SimulatedGrabber;
using kyv::testing::LogHas;

struct Event
{
    int linesDone;
    int totalLines;
    int surfacesProcessed;
    std::thread::id thread;
};

class RecordingSink : public ProgressSink
{
public:
    int ProgressEvent(ImageSource* source, int linesDone, int totalLines) override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(
            {linesDone, totalLines, source->GetSurfacesProcessed(), std::this_thread::get_id()});
        return 0;
    }
    std::vector<Event> Events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<int> LinesDone()
    {
        std::vector<int> lines;
        for (const Event& event : Events())
            lines.push_back(event.linesDone);
        return lines;
    }

private:
    std::mutex m_mutex;
    std::vector<Event> m_events;
};

// Holds the first surface's event on the processing thread until the source
// says it waits for it, or failing that until the source's wait for the scan
// has returned.
class HoldingSink : public ProgressSink
{
public:
    int ProgressEvent(ImageSource*, int linesDone, int) override
    {
        std::unique_lock lock(m_mutex);
        m_lines.push_back(linesDone);
        if (linesDone == 0 || m_held)
            return 0;
        m_held = true;
        m_inside = true;
        m_changed.notify_all();
        while (!m_waitReturned &&
               !LogHas("Scan timeout - waiting for the surface being handed over"))
            m_changed.wait_for(lock, std::chrono::milliseconds(1));
        m_inside = false;
        return 0;
    }
    void WaitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    // True when the held event still runs.
    bool WaitReturned()
    {
        std::lock_guard lock(m_mutex);
        m_waitReturned = true;
        m_changed.notify_all();
        return m_inside;
    }
    std::vector<int> Lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_lines;
    bool m_held = false;
    bool m_inside = false;
    bool m_waitReturned = false;
};

// The camera source's element; a BufferLength among `values` replaces 3000.
std::string SourceXml(const std::string& values)
{
    const bool ownBuffer = values.find("<BufferLength>") != std::string::npos;
    return "<Config><Source><Name>Euresys</Name><Width>1280</Width>" +
           std::string(ownBuffer ? "" : "<BufferLength>3000</BufferLength>") + values +
           "</Source></Config>";
}

class CameraSourceTest : public ::testing::Test
{
protected:
    // Sleeps and waits run 100 times faster than real time.
    kyv::testing::SimulatedDevices devices{0.01};
    CEuresysFS fs{1280, 1024};
    RecordingSink sink;
    EuresysImageSource source{&fs};
    Channel channel{"Scan", nullptr, nullptr, true};
    AcquisitionPoint swath;
    RunMarks marks;

    bool Start(const std::string& values = "")
    {
        if (fs.Initialise(1) != 1)
            return false;
        if (!source.Initialise(devices.Section(SourceXml(values), "/Config/Source")))
            return false;
        source.SetProgressSink(&sink);
        source.SetRunMarks(&marks);
        swath.Speed = 200000;
        swath.SetYResolution(20);
        return source.SetMode(1);
    }
    // A scan of `lines` in surfaces of `perSurface`, waited for. The lines are
    // made in real time while the wait runs on the scaled clock, so the usual
    // wait is long enough for a loaded or instrumented build.
    static constexpr int kUsualWaitMs = 1000000;
    bool Scan(int lines, int perSurface, int timeoutMs = kUsualWaitMs)
    {
        int length = lines;
        if (!source.ValidateAcquire(&channel, &swath, length, perSurface) ||
            !source.StartAcquire(&channel, &swath, lines, perSurface))
            return false;
        return source.WaitForAcquireEnd(timeoutMs);
    }
    ~CameraSourceTest() override { source.Release(); }
};

TEST_F(CameraSourceTest, ScanDeliversEverySurfaceInOrderOnTheProcessingThread)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(source.HasExactLength());
    EXPECT_EQ(source.GetType(), "Euresys");
    ASSERT_TRUE(Scan(2500, 1000));
    EXPECT_EQ(theScanSurfaceCount.load(), 3);
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 1000, 2000, 2500}));
    // The buffer was long enough, yet the sink finds the scan through the
    // channel.
    EXPECT_EQ(channel.ImageSlot, source.GetImage());
    for (const Event& event : sink.Events())
    {
        EXPECT_EQ(event.totalLines, 2500);
        EXPECT_NE(event.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(sink.Events()[1].surfacesProcessed, 1);
    EXPECT_EQ(source.GetSurfacesProcessed(), 3);
    EXPECT_FALSE(source.IsAcquiring());
    EXPECT_EQ(marks.scanActive.load(), 0);
    // The scan's rows were written (the marks of unwritten lines are gone).
    const unsigned char* row = source.GetImage()->buffer + 2499 * 1280;
    EXPECT_FALSE(row[0] == 0x55 && row[1] == 0xAA);
}

TEST_F(CameraSourceTest, EventsFollowTheLinesPerSurface)
{
    ASSERT_TRUE(Start("<SurfaceLength>500</SurfaceLength>"));
    ASSERT_TRUE(Scan(2500, 500));
    EXPECT_EQ(theScanSurfaceCount.load(), 5);
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 500, 1000, 1500, 2000, 2500}));
    // A second scan on the same channel starts its count afresh.
    ASSERT_TRUE(Scan(1200, 500));
    EXPECT_EQ(sink.LinesDone().back(), 1200);
    EXPECT_EQ(sink.LinesDone().size(), 6u + 4u);
}

TEST_F(CameraSourceTest, ValidateAcquireGrowsTheBufferAndRebuildsTheChannel)
{
    ASSERT_TRUE(Start("<BufferLength>2000</BufferLength>"));
    const McHandle before = fs.GetChannel();
    int lines = 2500;
    ASSERT_TRUE(source.ValidateAcquire(&channel, &swath, lines, 1000));
    EXPECT_EQ(lines, 2500); // exact length: kept
    EXPECT_EQ(source.GetBufferLines(), 3300);
    ASSERT_NE(channel.ImageSlot, nullptr);
    EXPECT_EQ(channel.ImageSlot, source.GetImage());
    EXPECT_EQ(channel.ImageSlot->lines, 3300);
    EXPECT_NE(fs.GetChannel(), before);
    EXPECT_EQ(fs.GetSurfaceCount(), 3);
    // 3000 lines at 20 um and 200000 um/s: 300 ms + 3000 ms.
    EXPECT_EQ(SimulatedGrabber::Instance().Parameter(fs.GetChannel(), kMcAcqTimeoutMs), 3300);
    ASSERT_TRUE(source.StartAcquire(&channel, &swath, 2500, 1000));
    ASSERT_TRUE(source.WaitForAcquireEnd(kUsualWaitMs));
    EXPECT_EQ(sink.LinesDone().back(), 2500);
}

TEST_F(CameraSourceTest, FailureInTheLastSurfaceCompletesOnlyWhenFewLinesAreMissing)
{
    ASSERT_TRUE(Start());
    SimulatedGrabber::Instance().FailLastSurface(9); // 991 of 1000 lines: 9 missing
    ASSERT_TRUE(Scan(1000, 1000));
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 1000}));
    EXPECT_TRUE(LogHas("Scan: Length=991 Required=1000. Completing Scan"));

    SimulatedGrabber::Instance().FailLastSurface(10); // 990 written: 10 missing
    const McHandle before = fs.GetChannel();
    EXPECT_FALSE(Scan(1000, 1000, 2000));
    EXPECT_TRUE(LogHas("Scan timeout - Attempting to recover"));
    EXPECT_TRUE(LogHas("Aborting acquire"));
    EXPECT_NE(fs.GetChannel(), before); // the 3-D channel was rebuilt
    EXPECT_EQ(source.GetMode(), 1);
    EXPECT_EQ(marks.scanActive.load(), 0);
    // The rebuilt channel scans again.
    ASSERT_TRUE(Scan(1000, 1000));
    EXPECT_EQ(sink.LinesDone().back(), 1000);
}

// The caller frees what the sink keeps for a scan once its wait has run out:
// the surface being handed over ends before the wait returns, and the
// surfaces of the given-up scan still queued never reach the sink.
TEST_F(CameraSourceTest, AScanGivenUpHandsNothingMoreToTheSink)
{
    HoldingSink holding;
    ASSERT_TRUE(Start());
    source.SetProgressSink(&holding);
    int lines = 3000;
    ASSERT_TRUE(source.ValidateAcquire(&channel, &swath, lines, 1000));
    ASSERT_TRUE(source.StartAcquire(&channel, &swath, 3000, 1000));
    holding.WaitUntilHeld();
    EXPECT_FALSE(source.WaitForAcquireEnd(100));
    EXPECT_FALSE(holding.WaitReturned());
    EXPECT_EQ(source.GetSurfacesProcessed(), 1);

    // The next scan is handed over whole, and alone.
    source.SetProgressSink(&sink);
    ASSERT_TRUE(Scan(2000, 1000));
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 1000, 2000}));
    EXPECT_EQ(holding.Lines(), (std::vector<int>{0, 1000}));
}

TEST_F(CameraSourceTest, TwoDimensionalFramesOnlyInMode2D)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 0, 0));
    EXPECT_TRUE(LogHas("Attempted to acquire 2D image while in 3D mode"));
    ASSERT_TRUE(source.SetMode(0));
    EXPECT_TRUE(source.StartAcquire(&channel, &swath, 0, 0));
    EXPECT_FALSE(source.IsAcquiring());
    EXPECT_FALSE(source.SetMode(2));
}

TEST_F(CameraSourceTest, RefusedChannelStartsFailWithoutLeavingTheSourceBusy)
{
    ASSERT_TRUE(Start());
    SimulatedGrabber::Instance().RefuseChannelState(kMcChannelActive, 1);
    int lines = 1000;
    ASSERT_TRUE(source.ValidateAcquire(&channel, &swath, lines, 1000));
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 1000, 1000));
    EXPECT_TRUE(LogHas("Could not set Channel's state to ACTIVE : Error State = "));
    EXPECT_FALSE(source.IsAcquiring());
    SimulatedGrabber::Instance().RefuseSurfaceIndex(1);
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 1000, 1000));
    EXPECT_TRUE(LogHas("Could not set Surface index to 0"));
}

TEST_F(CameraSourceTest, SavedScanIsAPgmOfTheScansWidthAndLines)
{
    ASSERT_TRUE(Start("<SaveScan>true</SaveScan>"));
    const int number = theScanSaveCounter.load();
    ASSERT_TRUE(Scan(1500, 1000));
    const auto file = devices.temp.DriveC() / "zqx" / "img" / "scans" /
                      ("Scan" + std::to_string(number) + ".pgm");
    const std::string content = kyv::testing::TempDrives::ReadFile(file);
    const std::string header = "P5\n1280 1500\n255\n";
    ASSERT_EQ(content.substr(0, header.size()), header);
    EXPECT_EQ(content.size(), header.size() + 1280u * 1500u);
    EXPECT_EQ(theScanSaveCounter.load(), number + 1);

    // netpbm reads it with the scan's width and lines.
    if (!std::filesystem::exists("/usr/bin/pamfile"))
        GTEST_SKIP() << "netpbm's pamfile is not installed";
    std::FILE* pipe = popen(("/usr/bin/pamfile '" + file.string() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    EXPECT_EQ(pclose(pipe), 0);
    ASSERT_TRUE(read);
    EXPECT_NE(std::string(line).find("1280 by 1500"), std::string::npos) << line;
}

// The height calibration's current sub-pixel factors, as the image source
// sets them.
struct RecordingHeightCalibration : HeightCalibrationLink
{
    void SetMaxSubPixelFactor(double factor) override { factors.push_back(factor); }
    std::vector<double> factors;
};

TEST(CameraSourceWindow, WindowCapsAndPixelPrecisionByCamera)
{
    struct Case
    {
        const char* camera;
        const char* bands;
        int start, height, precision, laserRow;
    };
    const Case cases[] = {
        // A402k: 100..199 is capped to 61 rows ending at 199; 256 / 61 = 4: M = 2.
        {"CAMERA_A402K", "<BandYStart>100</BandYStart><BandYEnd>199</BandYEnd>", 139, 61, 2, 166},
        {"CAMERA_A501K", "<BandYStart>100</BandYStart><BandYEnd>199</BandYEnd>", 136, 64, 2, 166},
        // The least heights capped: 62 rows on the A402k, 65 on the other.
        {"CAMERA_A402K", "<BandYStart>138</BandYStart><BandYEnd>199</BandYEnd>", 139, 61, 2, 179},
        {"CAMERA_A501K", "<BandYStart>135</BandYStart><BandYEnd>199</BandYEnd>", 136, 64, 2, 178},
        // 32 rows: M = 3 is above the calibration's L = 2, which is taken.
        {"CAMERA_A501K", "<BandYStart>400</BandYStart><BandYEnd>431</BandYEnd>", 400, 32, 2, 421},
    };
    for (const Case& c : cases)
    {
        kyv::testing::SimulatedDevices devices(0.0);
        RecordingHeightCalibration calibration;
        const auto calibrationInstalled = install_height_calibration_link(calibration);
        const bool a402k = std::string(c.camera) == "CAMERA_A402K";
        if (a402k)
            SimulatedCamera::Instance().SetModel(CameraModel::A402k);
        CEuresysFS fs(a402k ? 2352 : 1280, a402k ? 1726 : 1024);
        fs.SetCameraTypeFromName(c.camera);
        ASSERT_EQ(fs.Initialise(1), 1);
        EuresysImageSource source(&fs);
        ASSERT_TRUE(source.Initialise(
            devices.Section("<Config><S><Width>1280</Width><BufferLength>100</BufferLength>" +
                                std::string(c.bands) + "</S></Config>",
                            "/Config/S")));
        int start = 0, height = 0;
        fs.GetWOI(start, height);
        EXPECT_EQ(start, c.start) << c.camera << c.bands;
        EXPECT_EQ(height, c.height) << c.camera << c.bands;
        const auto precision = SimulatedCamera::Instance().AlgorithmValues();
        EXPECT_EQ(precision.at(a402k ? 0x5001 : 0xC6), static_cast<std::uint32_t>(c.precision));
        // The calibration counts with the camera's step, not the window's finest.
        ASSERT_FALSE(calibration.factors.empty());
        EXPECT_EQ(calibration.factors.back(), static_cast<double>(1 << c.precision));
        // Without a calibration the configured laser row (BandYEnd - height / 3).
        EXPECT_EQ(source.GetLaserNominalY(), c.laserRow);
        EXPECT_EQ(theLaserNominalY.load(), c.laserRow);
        source.Release();
        fs.Release();
    }
}

TEST(CameraSourceSettings, MissingWidthOrBufferOrFrameStoreFails)
{
    kyv::testing::SimulatedDevices devices(0.0);
    CEuresysFS fs(1280, 1024);
    EuresysImageSource source(&fs);
    EXPECT_FALSE(source.Initialise(
        devices.Section("<Config><S><Width>1280</Width></S></Config>", "/Config/S")));
    kyv::testing::ConsoleCapture console;
    EXPECT_FALSE(source.Initialise(devices.Section(
        "<Config><S><Width>1280</Width><BufferLength>10</BufferLength></S></Config>",
        "/Config/S")));
    ASSERT_FALSE(console.Lines().empty());
    EXPECT_NE(console.Lines().back().find("CEuresysFS::Initialise not called"), std::string::npos);
}

} // namespace
