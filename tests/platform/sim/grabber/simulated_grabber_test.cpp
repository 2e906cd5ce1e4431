#include "platform/lightline/ControllerFrames.h"
#include "platform/lightline/LaserLight.h"
#include "platform/lightline/SnapLight.h"
#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/sim/scene/BoardScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using kyv::sim::SimulatedCamera;
using kyv::sim::SimulatedGrabber;

constexpr int kWidth = 1280; // the A501k's line
constexpr char k3DFile[] = "Tessary-A501k_Ext_3D_B_RC";
constexpr char k2DFile[] = "A501k_P59RG";

struct Received
{
    std::mutex mutex;
    std::vector<int> signals;
    std::vector<std::intptr_t> surfaceStates;
    std::vector<std::thread::id> threads;
};
Received* theReceived = nullptr;

// One serial frame to the camera: the start byte, the body, the body's
// exclusive-or and the end byte.
void SendCameraFrame(SimulatedCamera& camera, std::uint8_t start,
                     const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> frame{start};
    frame.insert(frame.end(), body.begin(), body.end());
    std::uint8_t check = 0;
    for (const std::uint8_t byte : body)
        check ^= byte;
    frame.push_back(check);
    frame.push_back(0x03);
    camera.Receive(frame.data(), frame.size());
}

void Record(McSignalInfo* info)
{
    std::intptr_t state = 0;
    McGetParamInt(info->signalInfo, kMcSurfaceState, &state);
    std::lock_guard lock(theReceived->mutex);
    theReceived->signals.push_back(info->signal);
    theReceived->surfaceStates.push_back(state);
    theReceived->threads.push_back(std::this_thread::get_id());
}

class SimulatedGrabberTest : public ::testing::Test
{
protected:
    SimulatedGrabberTest()
    {
        SimulatedCamera::Instance().Reset();
        SimulatedGrabber::Instance().Reset();
        theReceived = &received;
    }
    ~SimulatedGrabberTest() override
    {
        kyv::lightline::RecordLasersOn(false);
        SimulatedGrabber::Instance().Reset();
        theReceived = nullptr;
    }

    // A channel of `surfaces` surfaces of `linesPerSurface` lines over `memory`.
    McHandle MakeChannel(const char* camFile, std::vector<unsigned char>& memory, int surfaces,
                         int linesPerSurface)
    {
        EXPECT_EQ(McOpenDriver(nullptr), kMcOk);
        McHandle channel = 0;
        EXPECT_EQ(McCreate(kMcChannelModel, &channel), kMcOk);
        EXPECT_EQ(McSetParamStr(channel, kMcCamFile, camFile), kMcOk);
        const std::size_t bytes = static_cast<std::size_t>(linesPerSurface) * kWidth;
        memory.assign(bytes * surfaces, 0);
        for (int i = 0; i < surfaces; ++i)
        {
            McHandle surface = 0;
            EXPECT_EQ(McCreate(kMcSurfaceModel, &surface), kMcOk);
            McSetParamInt(surface, kMcSurfaceSize, static_cast<std::intptr_t>(bytes));
            McSetParamInt(surface, kMcSurfaceAddress,
                          reinterpret_cast<std::intptr_t>(memory.data() + i * bytes));
            EXPECT_EQ(McSetParamInt(channel, kMcCluster + i, surface), kMcOk);
        }
        for (int signal : {2, 3, 4, 7, 8})
            McSetParamInt(channel, kMcSignalEnable + signal, kMcSignalOn);
        EXPECT_EQ(McRegisterCallback(channel, &Record, nullptr), kMcOk);
        return channel;
    }

    // The grabber powered on with the scene file KYV_SIM_SCENE names.
    static void PowerOnWithScene(const kyv::sim::SceneDescription& scene)
    {
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("grabber_scene_" + std::to_string(getpid()) + ".scene");
        std::string error;
        ASSERT_TRUE(kyv::sim::WriteSceneFile(file, scene, error)) << error;
        setenv("KYV_SIM_SCENE", file.c_str(), 1);
        SimulatedGrabber::Instance().Reset();
        unsetenv("KYV_SIM_SCENE");
        std::filesystem::remove(file);
        ASSERT_EQ(SimulatedGrabber::Instance().SceneFileError(), "");
    }

    std::vector<int> Signals()
    {
        std::lock_guard lock(received.mutex);
        return received.signals;
    }

    Received received;
};

TEST_F(SimulatedGrabberTest, ScanFillsSurfacesInOrderAndEndsAPartialLastOneAtTheExactLength)
{
    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k3DFile, memory, 3, 1000);
    // Every line marked, so that the lines written show.
    for (std::size_t line = 0; line < 3000; ++line)
        memory[line * kWidth] = 0x55;
    McSetParamInt(channel, kMcSeqLengthFrames, 3);
    McSetParamInt(channel, kMcExactLines, 2500);
    ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
    ASSERT_TRUE(SimulatedGrabber::Instance().WaitIdle(5000));

    EXPECT_EQ(Signals(), (std::vector<int>{2, 2, 2}));
    {
        std::lock_guard lock(received.mutex);
        for (std::intptr_t state : received.surfaceStates)
            EXPECT_EQ(state, kMcSurfaceFilled);
        for (std::thread::id id : received.threads)
            EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_NE(memory[2499 * kWidth], 0x55);
    EXPECT_EQ(memory[2500 * kWidth], 0x55);
    std::intptr_t index = -1;
    McGetParamInt(channel, kMcSurfaceIndex, &index);
    EXPECT_EQ(index, 0); // wrapped after the third surface
    std::intptr_t state = 0;
    McGetParamInt(channel, kMcChannelState, &state);
    EXPECT_EQ(state, kMcChannelIdle);
}

TEST_F(SimulatedGrabberTest, LineGreyFollowsTheLaserRowThroughWindowAndLookUpTable)
{
    // Window 500 + 64 rows at precision 2 (c = 4): the table of the frame
    // store, grey = 64 x 4 + 9 - i.
    SimulatedCamera& camera = SimulatedCamera::Instance();
    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k3DFile, memory, 1, 10);
    // The camera learns window and precision over its serial frames.
    const auto send = [&](std::uint8_t id, std::vector<std::uint8_t> payload)
    {
        std::vector<std::uint8_t> body{id, static_cast<std::uint8_t>(payload.size())};
        body.insert(body.end(), payload.begin(), payload.end());
        SendCameraFrame(camera, 0x02, body);
    };
    send(0xC2, {0xF4, 0x01}); // start 500
    send(0xC0, {64});
    send(0xC6, {2});
    std::vector<std::uint8_t> lut(256);
    lut[0] = 9;
    for (int i = 1; i < 256; ++i)
        lut[i] = static_cast<std::uint8_t>(std::min(255, 64 * 4 + 9 - i));
    McHandle table = 0;
    McCreate(kMcSurfaceModel, &table);
    McSetParamInt(table, kMcSurfaceSize, 256);
    McSetParamInt(table, kMcSurfaceAddress, reinterpret_cast<std::intptr_t>(lut.data()));
    McSetParamInt(channel, kMcLutEnable, 1);
    McSetParamInt(channel, kMcLutSurface, table);
    // Zero height at row 560; 0.1 row per micron; columns 0..99 at 100 um
    // (row 550), 100..199 at 1000 um (row 460, above the window).
    SimulatedGrabber::Instance().SetLaserGeometry({560, 0.1});
    SimulatedGrabber::Instance().SetHeightProvider(std::make_shared<kyv::sim::FunctionHeightMap>(
        [](int column, double) { return column < 100   ? 100.0
                                        : column < 200 ? 1000.0
                                                       : 0.0; }));
    McSetParamInt(channel, kMcSeqLengthFrames, 1);
    ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
    ASSERT_TRUE(SimulatedGrabber::Instance().WaitIdle(5000));
    // Row 550: i = 50 x 4 = 200, grey 265 - 200 = 65; row 560: i = 240, grey 25.
    EXPECT_EQ(memory[5 * kWidth + 50], 65);
    EXPECT_EQ(memory[5 * kWidth + 150], 9);
    EXPECT_EQ(memory[5 * kWidth + 250], 25);
    EXPECT_EQ(SimulatedGrabber::Instance().LoadedLut(channel), lut);
}

TEST_F(SimulatedGrabberTest, SnapFillsTheFirstSurfaceAndWaitSignalSeesIt)
{
    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k2DFile, memory, 1, 1024);
    SimulatedGrabber::Instance().SetSnapImage(
        [](unsigned char* pixels, int width, int height)
        { std::fill(pixels, pixels + static_cast<std::size_t>(width) * height, 77); });
    McSetParamInt(channel, kMcSeqLengthFrames, 1);
    ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
    McSignalInfo info;
    ASSERT_EQ(McWaitSignal(channel, kMcSigSurfaceFilled, 5000, &info), kMcOk);
    EXPECT_EQ(info.signal, kMcSigSurfaceFilled);
    EXPECT_EQ(memory.back(), 77);

    // A failing snap ends with its signal; the wait says which.
    SimulatedGrabber::Instance().FailSnaps(1, kMcSigClusterUnavailable);
    ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
    EXPECT_EQ(McWaitSignal(channel, kMcSigSurfaceFilled, 5000, &info), kMcNoSignal);
    EXPECT_EQ(info.signal, kMcSigClusterUnavailable);
    EXPECT_EQ(SimulatedGrabber::Instance().Counts().snaps, 2);
}

TEST_F(SimulatedGrabberTest, InjectedFaults)
{
    SimulatedGrabber& grabber = SimulatedGrabber::Instance();
    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k3DFile, memory, 2, 1000);
    for (std::size_t line = 0; line < 2000; ++line)
        memory[line * kWidth] = 0x55;
    McSetParamInt(channel, kMcSeqLengthFrames, 2);

    // The last surface 5 lines short, then signal 7 in place of 2; a
    // trigger violation after the first surface.
    grabber.FailLastSurface(5);
    grabber.RaiseTriggerViolation();
    ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
    ASSERT_TRUE(grabber.WaitIdle(5000));
    EXPECT_EQ(Signals(), (std::vector<int>{2, 4, 7}));
    EXPECT_NE(memory[1994 * kWidth], 0x55);
    EXPECT_EQ(memory[1995 * kWidth], 0x55);

    // Refused channel states and surface index.
    grabber.RefuseChannelState(kMcChannelIdle, 1);
    EXPECT_NE(McSetParamInt(channel, kMcChannelState, kMcChannelIdle), kMcOk);
    EXPECT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelIdle), kMcOk);
    grabber.RefuseSurfaceIndex(1);
    EXPECT_NE(McSetParamInt(channel, kMcSurfaceIndex, 0), kMcOk);
    EXPECT_EQ(McSetParamInt(channel, kMcSurfaceIndex, 0), kMcOk);

    // Silent: lines but no signal.
    grabber.SetSilent(true);
    McSignalInfo info;
    ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
    EXPECT_EQ(McWaitSignal(channel, kMcSigSurfaceFilled, 50, &info), kMcTimeout);
    ASSERT_TRUE(grabber.WaitIdle(5000));
    EXPECT_EQ(Signals().size(), 3u);
    grabber.SetSilent(false);

    // The acquisition time-out ends a channel that gets no line.
    grabber.SetLineTrigger(std::make_shared<kyv::sim::FixedRateTrigger>(0.001));
    McSetParamInt(channel, kMcAcqTimeoutMs, 20);
    ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
    ASSERT_TRUE(grabber.WaitIdle(5000));
    EXPECT_EQ(Signals().back(), kMcSigAcquisitionFailure);

    // A driver that cannot be opened; objects need an open driver.
    ASSERT_EQ(McCloseDriver(), kMcOk);
    grabber.SetDriverOpenFails(true);
    EXPECT_NE(McOpenDriver(nullptr), kMcOk);
    McHandle made = 0;
    EXPECT_NE(McCreate(kMcChannelModel, &made), kMcOk);
    EXPECT_EQ(grabber.Counts().driverOpens, 1);
    EXPECT_EQ(grabber.Counts().driverCloses, 1);
}

TEST_F(SimulatedGrabberTest, RefusesUnknownObjectsAndCamFiles)
{
    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k3DFile, memory, 1, 10);
    EXPECT_EQ(McSetParamStr(channel, kMcCamFile, "NoSuchCamera"), kMcBadValue);
    EXPECT_EQ(McSetParamInt(channel, kMcCluster + 1, 12345), kMcInvalidHandle);
    EXPECT_EQ(McSetParamInt(0x12345, kMcChannelState, kMcChannelActive), kMcInvalidHandle);
    McHandle made = 0;
    EXPECT_EQ(McCreate(0x1234, &made), kMcBadParameter);
    EXPECT_EQ(McDelete(channel), kMcOk);
    EXPECT_EQ(McDelete(channel), kMcInvalidHandle);
}

TEST(HeightMaps, PgmMapIsReadRowByStagePositionAndRefusesBadHeaders)
{
    const std::string path = ::testing::TempDir() + "heights.pgm";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("P5\n# map\n3 2\n255\n", file);
        const unsigned char pixels[] = {1, 2, 3, 4, 5, 6};
        std::fwrite(pixels, 1, sizeof pixels, file);
        std::fclose(file);
    }
    const auto map = kyv::sim::PgmHeightMap::Load(path, 20, 10);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->HeightAt(0, 0), 10);
    EXPECT_EQ(map->HeightAt(2, 25), 60);
    EXPECT_EQ(map->HeightAt(3, 0), 0);
    EXPECT_EQ(map->HeightAt(0, 40), 0);
    EXPECT_EQ(map->HeightAt(0, -1), 0);

    for (const char* header : {"P2\n3 2\n255\n", "P5\n3 2\n65535\n", "P5\n3\n", "P5\n-3 2 255\n"})
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs(header, file);
        std::fclose(file);
        EXPECT_FALSE(kyv::sim::PgmHeightMap::Load(path, 20, 10)) << header;
    }
}

// Lines at every trigger at once, 20 microns apart, on one swath.
struct SwathTrigger : kyv::sim::LineTrigger
{
    explicit SwathTrigger(double x) : crossX(x) {}
    void Arm() override {}
    long long LinesAvailable() override { return 1 << 20; }
    double StageY(long long line) override { return 20.0 * static_cast<double>(line); }
    double StageX() override { return crossX; }
    double crossX;
};

// The engine program cannot call FailLastSurface: KYV_SIM_LOSE_SCAN names
// the 3-D scan after power-on that loses its last lines; a value that is not
// a scan number loses none.
TEST_F(SimulatedGrabberTest, TheEnvironmentNamesTheScanThatLosesLines)
{
    for (const auto& [value, expected] :
         std::vector<std::pair<const char*, std::vector<int>>>{{"2", {2, 7, 2}},
                                                               {"0", {2, 2, 2}},
                                                               {"-2", {2, 2, 2}},
                                                               {"2x", {2, 2, 2}},
                                                               {"", {2, 2, 2}},
                                                               {"99999999999999999999", {2, 2, 2}}})
    {
        SCOPED_TRACE(value);
        setenv("KYV_SIM_LOSE_SCAN", value, 1);
        SimulatedGrabber::Instance().Reset();
        unsetenv("KYV_SIM_LOSE_SCAN");
        received.signals.clear();
        std::vector<unsigned char> memory;
        const McHandle channel = MakeChannel(k3DFile, memory, 1, 1000);
        McSetParamInt(channel, kMcSeqLengthFrames, 1);
        for (int scan = 1; scan <= 3; ++scan)
        {
            for (std::size_t line = 0; line < 1000; ++line)
                memory[line * kWidth] = 0x55;
            ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
            ASSERT_TRUE(SimulatedGrabber::Instance().WaitIdle(5000));
            const bool lost = scan == 2 && expected[1] == 7;
            EXPECT_NE(memory[988 * kWidth], 0x55) << scan;
            EXPECT_EQ(memory[989 * kWidth] == 0x55, lost) << scan;
        }
        EXPECT_EQ(Signals(), expected);
    }
}

TEST_F(SimulatedGrabberTest, ThePowerOnSceneComesFromTheSceneFileAndFollowsTheSwath)
{
    // A deposit 100 microns high under columns 0 to 99 of the swath at
    // cross position 0 (20 microns a column), none on the swath at 5000.
    kyv::sim::SceneDescription scene;
    scene.mapping.centreColumn = 0;
    scene.mapping.crossOffset = 0;
    scene.mapping.scanOffset = 0;
    scene.deposits = {{0, -1000, 2000, 1000000, 100}};
    ASSERT_NO_FATAL_FAILURE(PowerOnWithScene(scene));

    // Default window (rows 500 to 563, whole rows), zero height at row 540,
    // 0.1 row a micron: paste 100 high gives 30, the board 40, a pixel half
    // on the deposit 35.
    for (const auto& [crossX, expected] : std::vector<std::pair<double, std::vector<int>>>{
             {0, {35, 30, 30, 35, 40}}, {5000, {40, 40, 40, 40, 40}}})
    {
        SCOPED_TRACE(crossX);
        SimulatedGrabber::Instance().SetLineTrigger(std::make_shared<SwathTrigger>(crossX));
        std::vector<unsigned char> memory;
        const McHandle channel = MakeChannel(k3DFile, memory, 1, 10);
        McSetParamInt(channel, kMcSeqLengthFrames, 1);
        ASSERT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
        ASSERT_TRUE(SimulatedGrabber::Instance().WaitIdle(5000));
        const int columns[] = {0, 1, 99, 100, 101};
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(memory[5 * kWidth + columns[i]], expected[i]) << "column " << columns[i];
        McDelete(channel);
        McCloseDriver();
    }
}

// A snap shows the scene's parts as the light on when it starts shows them:
// the engine may switch the next light on before the picture is delivered.
TEST_F(SimulatedGrabberTest, ASnapPaintsThePartsUnderTheLightOnAtItsStart)
{
    kyv::sim::SceneDescription scene;
    scene.mapping.crossOffset = 0;
    scene.mapping.scanOffset = 0;
    kyv::sim::ScenePart part{kyv::sim::ScenePartKind::Body, 0, 0, 90000, 90000, 0, 0, 0, 100};
    part.lights = kyv::sim::ScenePartLights{{10, 20, 30}, {}};
    scene.parts = {part};
    ASSERT_NO_FATAL_FAILURE(PowerOnWithScene(scene));

    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k2DFile, memory, 1, 1024);
    McSetParamInt(channel, kMcSeqLengthFrames, 1);
    const auto snap = [&](int light)
    {
        kyv::lightline::RecordLightSubMode(light);
        EXPECT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
        kyv::lightline::RecordLightSubMode(0); // the primary light again at once
        McSignalInfo info;
        EXPECT_EQ(McWaitSignal(channel, kMcSigSurfaceFilled, 5000, &info), kMcOk);
        return memory[512 * kWidth + 640];
    };
    EXPECT_EQ(snap(1), 20);
    EXPECT_EQ(snap(2), 30);
    EXPECT_EQ(snap(0), 10);
    EXPECT_EQ(snap(kyv::lightline::kNoLightRecorded), 100);
    kyv::lightline::ForgetLight();
}

// While the engine has the lasers on, a snap shows their line over the
// picture: on the row the height under each column gives, as bright as the
// camera's integration time makes it, as the rest of the picture is. With
// the lasers off the picture is the scene's alone.
TEST_F(SimulatedGrabberTest, ASnapShowsTheLaserLineWhileTheLasersAreOn)
{
    static constexpr unsigned char kBoard = 10;
    kyv::sim::LaserGeometry laser;
    laser.zeroHeightRow = 500;
    laser.rowsPerMicron = 0.1;
    SimulatedGrabber::Instance().SetLaserGeometry(laser);
    // A deposit 100 um high under the right half of the picture.
    SimulatedGrabber::Instance().SetHeightProvider(std::make_shared<kyv::sim::FunctionHeightMap>(
        [](int column, double) { return column >= kWidth / 2 ? 100.0 : 0.0; }));
    SimulatedGrabber::Instance().SetSnapImage(
        [](unsigned char* pixels, int width, int height)
        { std::fill(pixels, pixels + static_cast<std::size_t>(width) * height, kBoard); });
    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k2DFile, memory, 1, 1024);
    McSetParamInt(channel, kMcSeqLengthFrames, 1);
    const auto snap = [&]
    {
        EXPECT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
        McSignalInfo info;
        EXPECT_EQ(McWaitSignal(channel, kMcSigSurfaceFilled, 5000, &info), kMcOk);
    };
    const auto grey = [&](int row, int column)
    { return static_cast<int>(memory[static_cast<std::size_t>(row) * kWidth + column]); };
    const int left = 100;
    const int right = kWidth - 100;

    kyv::lightline::RecordLasersOn(true);
    snap();
    struct Place
    {
        int row;
        int column;
        int grey;
    };
    for (const Place& place : {Place{500, left, 250}, Place{499, left, 166}, Place{501, left, 166},
                               Place{503, left, kBoard}, Place{490, left, kBoard},
                               Place{490, right, 250}, Place{500, right, kBoard}})
        EXPECT_EQ(grey(place.row, place.column), place.grey) << place.row << "," << place.column;

    // Twice the camera's nominal time: as bright as a grey goes; half: half,
    // the board beside it too.
    McSetParamInt(channel, kMcExposeTime, 16000);
    snap();
    EXPECT_EQ(grey(500, left), 255);
    McSetParamInt(channel, kMcExposeTime, 4000);
    snap();
    EXPECT_EQ(grey(500, left), 125);
    EXPECT_EQ(grey(490, left), kBoard / 2);

    McSetParamInt(channel, kMcExposeTime, 8000);
    kyv::lightline::RecordLasersOn(false);
    snap();
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(),
                            [](unsigned char pixel) { return pixel == kBoard; }));
}

// A snap's whole picture is as bright as the camera's integration time when
// it started makes it: the scene's own greys at the camera's nominal time
// (and while the camera was never told one), in proportion otherwise,
// rounded, at most 255. The A501k integrates for the grabber's expose time,
// the A402k for the time in its own register (camera ticks of 1/3.04
// microsecond) against its own nominal time.
TEST_F(SimulatedGrabberTest, ASnapIsAsBrightAsTheCamerasIntegrationTimeMakesIt)
{
    // A board of 100 with a column of 200 and one of 3.
    SimulatedGrabber::Instance().SetSnapImage(
        [](unsigned char* pixels, int width, int height)
        {
            for (int y = 0; y < height; ++y)
            {
                unsigned char* row = pixels + static_cast<std::size_t>(y) * width;
                std::fill(row, row + width, 100);
                row[1] = 200;
                row[2] = 3;
            }
        });
    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k2DFile, memory, 1, 1024);
    McSetParamInt(channel, kMcSeqLengthFrames, 1);
    struct Picture
    {
        int board;
        int bright;
        int dark;
        bool operator==(const Picture&) const = default;
    };
    const auto snap = [&]
    {
        EXPECT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
        McSignalInfo info;
        EXPECT_EQ(McWaitSignal(channel, kMcSigSurfaceFilled, 5000, &info), kMcOk);
        const std::size_t last = memory.size() - kWidth;
        EXPECT_EQ(memory[last + 7], memory[7]) << "the last row as the first";
        return Picture{memory[0], memory[1], memory[2]};
    };
    EXPECT_EQ(snap(), (Picture{100, 200, 3})) << "never told a time";
    struct Exposure
    {
        std::intptr_t us;
        Picture picture;
    };
    for (const Exposure& exposure :
         {Exposure{8000, {100, 200, 3}}, Exposure{4000, {50, 100, 2}},
          Exposure{12000, {150, 255, 5}}, Exposure{40, {1, 1, 0}}, Exposure{80000, {255, 255, 30}}})
    {
        McSetParamInt(channel, kMcExposeTime, exposure.us);
        EXPECT_EQ(snap(), exposure.picture) << exposure.us;
    }

    // The A402k: the grabber's expose time is not its own; 2138 ticks are
    // 6500 microseconds, half its nominal time; the 4276 ticks the engine's
    // 13000 microseconds come to are the picture as it is.
    SimulatedCamera& camera = SimulatedCamera::Instance();
    camera.SetModel(kyv::sim::CameraModel::A402k);
    EXPECT_EQ(snap(), (Picture{100, 200, 3}));
    const auto tellTicks = [&camera](std::uint32_t ticks)
    {
        SendCameraFrame(camera, 0x01,
                        {0x04, 4, 0x0D, 0x15, static_cast<std::uint8_t>(ticks & 0xFF),
                         static_cast<std::uint8_t>(ticks >> 8), 0x00, 0x00});
        ASSERT_EQ(camera.IntegrationTime(), ticks);
    };
    tellTicks(2138);
    EXPECT_EQ(snap(), (Picture{50, 100, 2}));
    tellTicks(4276);
    EXPECT_EQ(snap(), (Picture{100, 200, 3}));
}

// The grey card shows the light of the LQC410 frames the engine sent: the
// rings lit and the currents they were set to, the card's gains and its
// ambient grey; beside the card the board as before.
TEST_F(SimulatedGrabberTest, TheGreyCardFollowsTheCurrentsTheEngineSetsTheRingsItLights)
{
    kyv::sim::SceneDescription scene;
    scene.mapping.crossOffset = 0;
    scene.mapping.scanOffset = 0;
    // The card covers the picture's left half (x < 0 on the board).
    scene.greyCard = kyv::sim::SceneGreyCard{-100000, -100000, 0, 100000, 6, {0.25, 0.5, 0.1}};
    ASSERT_NO_FATAL_FAILURE(PowerOnWithScene(scene));

    std::vector<unsigned char> memory;
    const McHandle channel = MakeChannel(k2DFile, memory, 1, 1024);
    McSetParamInt(channel, kMcSeqLengthFrames, 1);
    const auto snap = [&](std::initializer_list<const char*> frames)
    {
        for (const char* frame : frames)
            kyv::lightline::RecordControllerFrame(frame);
        EXPECT_EQ(McSetParamInt(channel, kMcChannelState, kMcChannelActive), kMcOk);
        McSignalInfo info;
        EXPECT_EQ(McWaitSignal(channel, kMcSigSurfaceFilled, 5000, &info), kMcOk);
        return std::pair<int, int>{memory[512 * kWidth + 100], memory[512 * kWidth + 1200]};
    };
    const int board = snap({"0000*"}).second;
    EXPECT_EQ(snap({"0000*"}).first, 6) << "no ring lit: the ambient grey";
    EXPECT_EQ(snap({"@1SC400*", "01FF*"}).first, 6 + 100);
    EXPECT_EQ(snap({"@2SC100*", "02FF*"}).first, 6 + 50);
    // Both rings together; a query and a start-up value change nothing.
    EXPECT_EQ(snap({"@RYSC*", "@1SS900*", "03FF*"}).first, 6 + 100 + 50);
    EXPECT_EQ(snap({"@3SC4000*", "07FF*"}).first, 255) << "clipped";
    EXPECT_EQ(snap({}).second, board);
}

} // namespace
