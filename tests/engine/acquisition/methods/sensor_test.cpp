/*
 * Checks how a Sensor reads its configuration and passes acquisition requests on to an image
 * source. CountingSource records the calls, so a test sees both what the sensor returned and what
 * reached the source. A sensor must be initialised before it forwards requests. It also depends on
 * shared state: the global grabber for default sizes and the 3D width, and the installed scale
 * link for the length of a scan line.
 */
#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/startup/GlobalInfo.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using kyv::testing::GlobalGrabber;
using kyv::testing::LogHas;

// A source that records what the sensor asks of it.
class CountingSource : public ImageSource
{
public:
    // The mode names are filled in here because Initialise does nothing in this class. The type
    // name turns up in the sensor's log lines.
    CountingSource()
    {
        FillModeTable();
        SetTypeName("Counting");
    }
    bool Initialise(ConfigSectionPtr) override { return true; }
    bool Release() override { return true; }
    // Records the request before judging it, so a refused mode such as -1 is listed too.
    bool SetMode(int mode) override
    {
        modes.push_back(mode);
        return mode == 0 || mode == 1;
    }
    // Rounds up to whole surfaces when roundUp is set: 51 lines at 1000 per surface give (51 +
    // 999) / 1000 * 1000 = 1000. perSurface must then be above zero.
    bool ValidateAcquire(Channel*, AcquisitionPoint*, int& lines, int perSurface) override
    {
        validatedPerSurface = perSurface;
        if (roundUp)
            lines = (lines + perSurface - 1) / perSurface * perSurface;
        return true;
    }
    bool StartAcquire(Channel*, AcquisitionPoint*, int lines, int perSurface) override
    {
        started.push_back({lines, perSurface});
        return true;
    }
    bool WaitForAcquireEnd(int) override { return true; }
    bool IsAcquiring() override { return acquiring; }
    // Answers false so that a test can tell the sensor's own result from the source's.
    bool StopAcquire() override
    {
        ++stops;
        return false;
    }
    int GetWidth() override { return 0; }
    int GetSurfacesProcessed() override { return 0; }
    void SetSurfacesProcessed(int) override {}
    bool HasExactLength() override { return !roundUp; }
    void SetCameraAlgorithm(ConfigSectionPtr) override {}
    int GetLaserNominalY() override { return 0; }

    std::vector<int> modes;
    std::vector<std::pair<int, int>> started;
    int validatedPerSurface = 0;
    int stops = 0;
    bool acquiring = false;
    bool roundUp = false;
};

struct TwentyMicronLines : ScaleLink
{
    std::optional<double> ScanLinesToMicrons(double lines) const override { return lines * 20.0; }
};

class SensorTest : public ::testing::Test
{
protected:
    ConfigSectionPtr Entry(const std::string& values)
    {
        return devices.Section("<Config><Sensor><Name>S1</Name>" + values + "</Sensor></Config>",
                               "/Config/Sensor");
    }
    kyv::testing::SimulatedDevices devices;
    CountingSource source;
};

TEST_F(SensorTest, SizeDefaultsFollowTheCameraType)
{
    struct Case
    {
        const char* camera; // null: no frame store
        const char* values;
        int width, height, linesPerEvent;
    };
    // Without a frame store the sizes are those of CAMERA_A402K. The last case shows that defaults
    // replace missing elements only: 0 and -5 are kept as given.
    const Case cases[] = {
        {"CAMERA_A501K", "", 1280, 1024, 1000},
        {"CAMERA_A402K", "", 2352, 1726, 1000},
        {nullptr, "", 2352, 1726, 1000},
        {"CAMERA_A501K", "<Width>0</Width><Height>-5</Height><LinesPerEvent>500</LinesPerEvent>", 0,
         -5, 500},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<GlobalGrabber> global;
        if (c.camera)
            global = std::make_unique<GlobalGrabber>(c.camera);
        Sensor sensor;
        ASSERT_TRUE(sensor.Initialise(Entry(c.values), &source)) << c.values;
        EXPECT_EQ(sensor.Width, c.width) << c.values;
        EXPECT_EQ(sensor.Height, c.height) << c.values;
        EXPECT_EQ(sensor.LinesPerEvent, c.linesPerEvent) << c.values;
        EXPECT_EQ(sensor.GetName(), "S1");
    }
}

TEST_F(SensorTest, ModeNameIsLookedUpInTheSourcesTable)
{
    // Shared by the three blocks, so the 3D width of 1000 set in the first is still there for the
    // second to check.
    GlobalGrabber global("CAMERA_A501K");
    {
        Sensor sensor;
        ASSERT_TRUE(sensor.Initialise(
            Entry("<ImageSourceMode>3D</ImageSourceMode><Width>1000</Width>"), &source));
        EXPECT_EQ(sensor.GetMode(), 1);
        EXPECT_EQ(global.FrameStore().GetFullWidth3D(), 1000);
        EXPECT_TRUE(LogHas("Sensor Mode=3D is supported by ImageSource=Counting"));
        // With true the mode goes to the source; with false the call succeeds without reaching it,
        // so the list still holds one entry.
        EXPECT_TRUE(sensor.ApplyMode(true));
        EXPECT_EQ(source.modes, (std::vector<int>{1}));
        EXPECT_TRUE(sensor.ApplyMode(false));
        EXPECT_EQ(source.modes.size(), 1u);
        EXPECT_FALSE(sensor.Initialise(Entry(""), &source)); // already initialised
    }
    {
        Sensor sensor;
        // Mode names are case-sensitive. The failed sensor leaves the stored width at 1000 instead
        // of 900 and refuses further requests, yet still returns its source.
        EXPECT_FALSE(sensor.Initialise(
            Entry("<ImageSourceMode>3d</ImageSourceMode><Width>900</Width>"), &source));
        EXPECT_TRUE(LogHas("Sensor Mode=3d not supported by ImageSource=Counting"));
        EXPECT_EQ(global.FrameStore().GetFullWidth3D(), 1000);
        EXPECT_FALSE(sensor.ApplyMode(true));
        EXPECT_FALSE(sensor.StopAcquire());
        EXPECT_EQ(sensor.GetImageSource(), &source);
    }
    {
        Sensor sensor;
        // A missing mode is no error at this point: it is kept as -1 and refused only when
        // applied.
        ASSERT_TRUE(sensor.Initialise(Entry(""), &source));
        EXPECT_TRUE(LogHas("No associated ImageSource mode specified"));
        EXPECT_EQ(sensor.GetMode(), -1);
        EXPECT_FALSE(sensor.ApplyMode(true)); // the source refuses -1
    }
}

TEST_F(SensorTest, PrepareScanCoversTheLengthWithWholeLines)
{
    TwentyMicronLines scales;
    LinkInstallation<ScaleLink> scalesInstalled = install_scale_link(scales);
    Sensor sensor;
    ASSERT_TRUE(sensor.Initialise(Entry("<LinesPerEvent>1000</LinesPerEvent>"), &source));
    // Length in, lines, length out. One line is added to the whole ones that fit: 1000 / 20 = 50
    // gives 51 lines and 1020 microns, and even a length of 0 gives one line.
    const int cases[][3] = {{1000, 51, 1020}, {0, 1, 20}, {19, 1, 20}};
    for (const auto& c : cases)
    {
        int length = c[0], lines = 0;
        ASSERT_TRUE(sensor.PrepareScan(nullptr, nullptr, length, lines));
        EXPECT_EQ(lines, c[1]) << c[0];
        EXPECT_EQ(length, c[2]) << c[0];
    }
    // The source now turns 51 lines into 1000, and the length is worked out again from that: 1000
    // * 20 = 20000.
    source.roundUp = true;
    int length = 1000, lines = 0;
    ASSERT_TRUE(sensor.PrepareScan(nullptr, nullptr, length, lines));
    EXPECT_EQ(lines, 1000);
    EXPECT_EQ(length, 20000);
    EXPECT_EQ(source.validatedPerSurface, 1000);
    scalesInstalled.Uninstall();
    // Without the scales no line length: refused, nothing changed.
    length = 1000;
    lines = 7;
    EXPECT_FALSE(sensor.PrepareScan(nullptr, nullptr, length, lines));
    EXPECT_EQ(length, 1000);
    EXPECT_EQ(lines, 7);
}

TEST_F(SensorTest, ForwardingRefusesWhileNotInitialisedOrBusy)
{
    Sensor idle;
    int length = 100, lines = 0;
    EXPECT_FALSE(idle.PrepareScan(nullptr, nullptr, length, lines));
    EXPECT_FALSE(idle.StartAcquire(nullptr, nullptr, 10));
    EXPECT_FALSE(idle.WaitForAcquireEnd(10));
    EXPECT_FALSE(idle.Release());
    EXPECT_EQ(source.stops, 0);

    Sensor sensor;
    ASSERT_TRUE(sensor.Initialise(Entry("<LinesPerEvent>500</LinesPerEvent>"), &source));
    // While the source reports that it is acquiring, the sensor refuses without calling the
    // source's StartAcquire.
    source.acquiring = true;
    EXPECT_FALSE(sensor.StartAcquire(nullptr, nullptr, 10));
    EXPECT_TRUE(source.started.empty());
    source.acquiring = false;
    EXPECT_TRUE(sensor.StartAcquire(nullptr, nullptr, 10));
    EXPECT_EQ(source.started, (std::vector<std::pair<int, int>>{{10, 500}}));
    EXPECT_TRUE(sensor.StopAcquire()); // whatever the source answers
    EXPECT_TRUE(sensor.Release());
    // One stop comes from StopAcquire and the other from Release, which stops the source itself.
    EXPECT_EQ(source.stops, 2);
    EXPECT_FALSE(sensor.StartAcquire(nullptr, nullptr, 10));
}

} // namespace
