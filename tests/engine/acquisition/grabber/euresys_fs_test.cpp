/*
 * Drives the Euresys frame store against a simulated grabber and camera, from choosing a camera
 * type through initialisation, snapping and mode switches to release. Tests inject faults into the
 * simulators, then judge the outcome by return values, log lines and the registers and window the
 * camera received. The camera type must be set before Initialise, because it decides the geometry,
 * the cam files and the kind of frames sent. Scan window settings are held in the store and reach
 * the camera on a switch to 3-D or through ApplyWOI.
 */
#include "engine/acquisition/grabber/EuresysFS.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using kyv::sim::CameraModel;
using kyv::sim::SimulatedCamera;
using kyv::sim::SimulatedGrabber;
using kyv::testing::CountInLog;
using kyv::testing::LogHas;

class EuresysFSTest : public ::testing::Test
{
protected:
    // Googletest builds a new fixture for each test, so the simulated devices are set up anew each
    // time.
    kyv::testing::SimulatedDevices devices;
};

TEST_F(EuresysFSTest, CameraTypeGivesGeometryWindowAndCamFiles)
{
    struct Case
    {
        const char* name;
        int type, width, height, start, windowHeight;
        const char* file2D;
        const char* file3D;
    };
    // Only the exact upper-case A402K name selects type 2; an empty or lower-case name ends up as
    // type 1.
    const Case cases[] = {
        {"CAMERA_A501K", 1, 1280, 1024, 500, 64, "A501k_P59RG", "Tessary-A501k_Ext_3D_B_RC"},
        {"", 1, 1280, 1024, 500, 64, "A501k_P59RG", "Tessary-A501k_Ext_3D_B_RC"},
        {"camera_a402k", 1, 1280, 1024, 500, 64, "A501k_P59RG", "Tessary-A501k_Ext_3D_B_RC"},
        {"CAMERA_A402K", 2, 2352, 1726, 850, 32, "Tessary-A402RG", "Tessary-A402k_Ext_3D_A_RC"},
    };
    for (const Case& c : cases)
    {
        // The constructor gets the same size for every case, so the 2352 x 1726 of the A402K must
        // come from the camera type.
        CEuresysFS fs(1280, 1024);
        fs.SetCameraTypeFromName(c.name);
        int start = 0, height = 0;
        fs.GetWOI(start, height);
        EXPECT_EQ(fs.GetCameraType(), c.type) << c.name;
        EXPECT_EQ(fs.GetFullWidth2D(), c.width) << c.name;
        EXPECT_EQ(fs.GetFullWidth3D(), c.width) << c.name;
        EXPECT_EQ(fs.GetFullHeight(), c.height) << c.name;
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(height, c.windowHeight) << c.name;
        EXPECT_STREQ(CEuresysFS::CamFileFor(c.type, 0), c.file2D);
        EXPECT_STREQ(CEuresysFS::CamFileFor(c.type, 1), c.file3D);
    }
    // Without a configuration the default camera is taken.
    CEuresysFS fs(1280, 1024);
    EXPECT_EQ(fs.GetCameraType(), 1);
}

TEST_F(EuresysFSTest, ScanWindowCountsFromTheLastRow)
{
    CEuresysFS fs(1280, 1024);
    fs.SetWindowLastRow(200);
    EXPECT_FALSE(fs.SetScanWindow(32, 3, 0)) << "an integration time below 4";
    ASSERT_TRUE(fs.SetScanWindow(32, 4, 0));
    int start = 0, height = 0;
    fs.GetWOI(start, height);
    // The window ends on the last row, inclusive: 200 - 32 + 1 = 169.
    EXPECT_EQ(start, 169);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(fs.GetIntegrationTime3D(), 4);

    fs.SetManualOverride(true);
    // Under manual override the call reports success without applying its arguments. Even the time
    // of 3, refused above, passes, and the height stays 32 instead of becoming 16.
    EXPECT_TRUE(fs.SetScanWindow(16, 3, 0));
    fs.GetWOI(start, height);
    EXPECT_EQ(height, 32);
}

TEST_F(EuresysFSTest, InitialiseOpensResetsAndTakesATestSnap)
{
    CEuresysFS fs(1280, 1024);
    ASSERT_EQ(fs.Initialise(1), 1);
    EXPECT_TRUE(fs.IsInitialised());
    EXPECT_TRUE(fs.ChannelExists());
    EXPECT_EQ(SimulatedGrabber::Instance().CamFile(fs.GetChannel()), "A501k_P59RG");
    EXPECT_EQ(SimulatedCamera::Instance().ResetCount(), 1);
    EXPECT_EQ(fs.GetIntegrationTime2D(), 8000);
    EXPECT_EQ(fs.GetIntegrationTime3D(), 150);
    EXPECT_TRUE(LogHas("Test Snap seemed to work OK"));
    // The snap raised grey 0..8 to 9 (the gradient starts at 0).
    ASSERT_NE(fs.GetAcquirePointer(), nullptr);
    EXPECT_EQ(fs.GetAcquirePointer()[0], 9);
    // Grey values above the raised range pass through unchanged.
    EXPECT_EQ(fs.GetAcquirePointer()[100], 100);

    EXPECT_EQ(fs.Release(), 1);
    EXPECT_FALSE(SimulatedGrabber::Instance().DriverOpen());
    EXPECT_TRUE(LogHas("EuresysFS Released OK"));
}

TEST_F(EuresysFSTest, InitialiseFailures)
{
    {
        // The fault sits in the shared simulator, so it is lifted at the end of the block.
        // Otherwise the next block would already fail at the driver and never reach the serial
        // port.
        SimulatedGrabber::Instance().SetDriverOpenFails(true);
        CEuresysFS fs(1280, 1024);
        EXPECT_EQ(fs.Initialise(1), 0);
        EXPECT_TRUE(LogHas("Could not connect to Euresys Driver"));
        SimulatedGrabber::Instance().SetDriverOpenFails(false);
    }
    {
        SimulatedCamera::Instance().SetLibraryPresent(false);
        CEuresysFS fs(1280, 1024);
        EXPECT_EQ(fs.Initialise(1), 0);
        EXPECT_TRUE(LogHas("CamLink Serial Port initialisation failure"));
        SimulatedCamera::Instance().SetLibraryPresent(true);
        fs.Release();
    }
}

TEST_F(EuresysFSTest, LookUpTableOverWindowHeightAndSubPixelFactor)
{
    CEuresysFS fs(1280, 1024);
    ASSERT_EQ(fs.Initialise(1), 1);
    ASSERT_TRUE(fs.LoadLut()); // window 64, the calibration's factor 4
    const std::vector<std::uint8_t> lut = SimulatedGrabber::Instance().LoadedLut(fs.GetChannel());
    ASSERT_EQ(lut.size(), 256u);
    EXPECT_EQ(lut[0], 9);
    // Input 0 maps to 9 and inputs 1 to 10 saturate at 255. From there the table falls, and both
    // checked ends fit 265 - i: 11 gives 254 and 255 gives 10.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(lut[i], 255) << i;
    EXPECT_EQ(lut[11], 254);
    EXPECT_EQ(lut[255], 10);
    fs.Release();
}

TEST_F(EuresysFSTest, SnapRetriesWithoutResetWhenOnlyTheStartFailed)
{
    CEuresysFS fs(1280, 1024);
    ASSERT_EQ(fs.Initialise(1), 1);
    // The grabber refuses to go active just once, so the second try succeeds and no recovery may
    // show up in the log.
    SimulatedGrabber::Instance().RefuseChannelState(kMcChannelActive, 1);
    EXPECT_EQ(fs.Snap(), 1);
    EXPECT_FALSE(LogHas("Calling RECOVER!!!!"));

    // Failed waits: a reset from the second try on, then 0 after three tries.
    SimulatedGrabber::Instance().FailSnaps(3);
    EXPECT_EQ(fs.Snap(), 0);
    // Three tries fail, but the first runs without a reset, which leaves two recoveries against
    // three logged timeouts.
    EXPECT_EQ(CountInLog("Calling RECOVER!!!!"), 2);
    EXPECT_EQ(CountInLog("Async Snap timeout. Error: MC_SIG_ACQUISITION_FAILURE"), 3);
    EXPECT_TRUE(fs.ChannelExists()); // rebuilt by the mode switch
    fs.Release();
}

TEST_F(EuresysFSTest, WaitSnapNamesTheFailureSignal)
{
    CEuresysFS fs(1280, 1024);
    ASSERT_EQ(fs.Initialise(1), 1);
    const std::pair<int, const char*> cases[] = {
        {kMcSigOverrun, "MC_SIG_UNRECOVERABLE_OVERRUN"},
        {kMcSigAcquisitionFailure, "MC_SIG_ACQUISITION_FAILURE"},
        {kMcSigClusterUnavailable, "MC_SIG_CLUSTER_UNAVAILABLE"},
    };
    for (const auto& [signal, name] : cases)
    {
        SimulatedGrabber::Instance().FailSnaps(1, signal);
        // Starting still succeeds with a failure armed; the error only surfaces in WaitSnap, which
        // turns the signal into its name in the log.
        ASSERT_EQ(fs.StartSnap(), 1);
        EXPECT_EQ(fs.WaitSnap(1000), 0);
        EXPECT_TRUE(LogHas(std::string("Async Snap timeout. Error: ") + name)) << name;
    }
    // A silent grabber raises no signal at all, so the wait runs out after 20 ms and the log has
    // only code 0 to report.
    SimulatedGrabber::Instance().SetSilent(true);
    ASSERT_EQ(fs.StartSnap(), 1);
    EXPECT_EQ(fs.WaitSnap(20), 0);
    EXPECT_TRUE(LogHas("Async Snap timeout. Error: Unknown Error Code: 0"));
    SimulatedGrabber::Instance().SetSilent(false);
    fs.Release();
}

TEST_F(EuresysFSTest, A402kAlgorithmParametersAreRangeCheckedAndSent)
{
    SimulatedCamera& camera = SimulatedCamera::Instance();
    // The simulated camera and the store must agree on the model, since a camera refuses frames
    // built for the other one.
    camera.SetModel(CameraModel::A402k);
    CEuresysFS fs(2352, 1726);
    fs.SetCameraTypeFromName("CAMERA_A402K");
    ASSERT_EQ(fs.Initialise(1), 1);
    CameraAlgorithmParameters p;
    p.IntegrationTime2D = 3;   // out of range: 13000
    p.IntegrationTime3D = 151; // out of range: 30
    p.AlgThreshold = 100;
    p.AlgThresholdUpper = 50; // below the threshold: threshold + 1
    p.SetAlgThresholdDark = 64;
    p.MinNonZeroResults = 12;
    p.IgnoreRestOfColumn = 0;
    fs.SetCameraAlgorithmParameters(p);
    EXPECT_EQ(camera.Value(0x5021), 100u); // threshold
    EXPECT_EQ(camera.Value(0x5031), 101u); // upper
    // Some registers do not hold the parameter as given: 64 for dark arrives as 2, and 12 non-zero
    // results arrive as 5.
    EXPECT_EQ(camera.Value(0x5011), 2u);   // dark
    EXPECT_EQ(camera.Value(0x5081), 5u);   // non-zero results
    EXPECT_EQ(camera.Value(0x50A1), 0u);   // ignore rest of column
    EXPECT_EQ(fs.GetIntegrationTime2D(), 13000);
    EXPECT_EQ(fs.GetIntegrationTime3D(), 30);

    // In 3-D the A402k is told the window and width; the mode register 3.
    fs.SetWOI(100, 61);
    ASSERT_EQ(fs.SetCameraMode(1), 1);
    EXPECT_EQ(camera.Window().start, 100u);
    EXPECT_EQ(camera.Window().height, 61u);
    // The width is the camera's full width; SetWOI supplied only start and height.
    EXPECT_EQ(camera.Window().width, 2352u);
    EXPECT_EQ(camera.Value(0x1E01), 3u);
    fs.Release();
}

TEST_F(EuresysFSTest, A501kWindowIsSentOnlyWhenItChanged)
{
    SimulatedCamera& camera = SimulatedCamera::Instance();
    CEuresysFS fs(1280, 1024);
    ASSERT_EQ(fs.Initialise(1), 1);
    ASSERT_EQ(fs.SetCameraMode(1), 1);
    // These are the type 1 defaults, sent by the switch to 3-D without any SetWOI call.
    EXPECT_EQ(camera.Window().start, 500u);
    EXPECT_EQ(camera.Window().height, 64u);
    // Taken after the mode switch, so the counts below cover just the two ApplyWOI calls.
    const std::size_t frames = camera.ReceivedFrames().size();
    fs.ApplyWOI(); // unchanged: only the mode back to 13
    EXPECT_EQ(camera.ReceivedFrames().size(), frames + 1);
    fs.SetWOI(480, 64);
    fs.ApplyWOI();
    EXPECT_EQ(camera.Window().start, 480u);
    // The first ApplyWOI added one frame and the second three, so a changed window costs two
    // frames more than an unchanged one.
    EXPECT_EQ(camera.ReceivedFrames().size(), frames + 1 + 3);
    fs.Release();
}

} // namespace
