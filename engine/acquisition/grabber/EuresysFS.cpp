/*
 * Takes the grabber and camera through start-up, mode changes, snaps, recovery and release.
 * Initialise opens the driver and the serial link, resets the camera, and enters 2-D mode, which
 * builds the channel; a test snap then decides the result. Snap starts a one-frame sequence and
 * waits for the filled surface, and between failed tries it rebuilds the channel through
 * SetCameraMode. Camera commands go over the serial link, frame control goes through the channel
 * handle, and the last driver status stays in m_lastResult. Release removes the channel first and
 * closes the driver last.
 */
#include "engine/acquisition/grabber/EuresysFS.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/frame/log/Console.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{

constexpr char kStem[] = "EuresysFS";
constexpr int kSnapTries = 3;
constexpr int kSnapTimeoutMs = 1000;
constexpr int kFirstKeptGrey = 9; // 0..8 stay free for overlay colours

void Pause(int milliseconds)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

// Names the signal for the timeout log; an unlisted one appears as its number.
std::string SignalName(int signal)
{
    switch (signal)
    {
    case kMcSigOverrun:
        return "MC_SIG_UNRECOVERABLE_OVERRUN";
    case kMcSigAcquisitionFailure:
        return "MC_SIG_ACQUISITION_FAILURE";
    case kMcSigClusterUnavailable:
        return "MC_SIG_CLUSTER_UNAVAILABLE";
    default:
        return "Unknown Error Code: " + std::to_string(signal);
    }
}

} // namespace

CEuresysFS::CEuresysFS(int width, int height, int integrationTime2D) : CBaseFS(width, height, 0, 8)
{
    m_integrationTime2D = integrationTime2D;
    // Sets a complete set of default sizes first, so a missing configuration or an exception in
    // ReadCameraType still leaves a usable camera type.
    SetCameraTypeFromName("");
    try
    {
        ReadCameraType();
    }
    catch (...)
    {
        // The default camera stays.
    }
}

CEuresysFS::~CEuresysFS()
{
    // During destruction the virtual call resolves to this class's Release, so an override in a
    // derived class does not run.
    if (IsInitialised())
        Release();
}

// Any type other than 2 counts as the A501k, and any mode other than 1 as 2-D.
const char* CEuresysFS::CamFileFor(int cameraType, int mode)
{
    if (cameraType == 2)
        return mode == 1 ? "Tessary-A402k_Ext_3D_A_RC" : "Tessary-A402RG";
    return mode == 1 ? "Tessary-A501k_Ext_3D_B_RC" : "A501k_P59RG";
}

int CEuresysFS::Initialise(int allocate)
{
    UnitLogInfo(kStem, "About to Initialise FrameStore");
    if ((m_lastResult = McOpenDriver(nullptr)) != kMcOk)
    {
        UnitLogError(kStem, "Could not connect to Euresys Driver");
        return 0;
    }
    if ((m_lastResult = McStartAcq()) != kMcOk)
    {
        UnitLogError(kStem, "McStartAcq() failed");
        return 0;
    }
    UnitLogInfo(kStem, "Initialising CamLink Serial Port");
    // The link must be open before the reset below, since CameraCommand returns 0 without one.
    m_serialLink = std::make_unique<CameraSerialLink>();
    if (!m_serialLink->Open())
    {
        UnitLogError(kStem, "CamLink Serial Port initialisation failure");
        m_serialLink.reset();
        return 0;
    }
    UnitLogInfo(kStem, "Resetting the CAMERA");
    if (IsA402k())
    {
        if (!CameraCommand(66, 0))
            UnitLogError(kStem, "Could not reset camera");
        // The camera gets five seconds after its reset before the settings follow.
        Pause(5000);
        // Pairs of command and value, using the same command numbers as the algorithm setters:
        // {199, 15} does what SetAlgThreshold(15) would.
        static constexpr int kDefaults[][2] = {{199, 15}, {208, 120}, {209, 2}, {210, 20}, {211, 2},
                                               {212, 12}, {213, 2},   {214, 5}, {215, 12}, {216, 1},
                                               {198, 3},  {217, 0},   {172, 1}};
        for (const auto& setting : kDefaults)
            CameraCommand(setting[0], setting[1]);
        // Replaces the 2-D time given to the constructor.
        m_integrationTime2D = 13000;
        m_integrationTime3D = 30;
    }
    else
    {
        ResetTheCamera();
        Pause(10000);
        m_integrationTime2D = 8000;
        m_integrationTime3D = 150;
    }
    if (allocate == 1)
    {
        // One byte per pixel, so 1280 by 1024 gives 1310720. CreateChannel later divides this
        // total into surfaces, so it has to be set before SetCameraMode.
        m_imageBytes = m_width * m_height;
        m_displayBytes = m_width * m_height;
        UnitLogInfo(kStem, "Initialising Frame/Display/Camera buffers");
        AllocateBuffers();
    }
    UnitLogInfo(kStem, "Setting default acquisition mode to Internal");
    // After the reset the remembered values no longer describe the camera; forgetting them lets
    // the next apply send them again.
    ClearSentValues();
    SetCameraMode(0);
    // Set before the test snap and left set if that snap fails, although the method then returns
    // 0.
    m_initialised = 1;
    const int snapped = Snap();
    if (snapped)
        UnitLogInfo(kStem, "Test Snap seemed to work OK");
    else
        UnitLogError(kStem, "Test Snap Failed, system will try to Reinitialise FrameGrabber");
    return snapped;
}

// A failed stop is reported in the result but does not end the release: the link and the driver
// are still closed.
int CEuresysFS::Release()
{
    DeleteChannel();
    UnitLogInfo(kStem, "Stopping Euresys framegrabber");
    int result = 1;
    if ((m_lastResult = McStopAcq()) != kMcOk)
        result = 0;
    m_serialLink.reset();
    McCloseDriver();
    // The driver's objects are gone with it.
    m_lutHandle = 0;
    m_initialised = 0;
    if (result)
        UnitLogInfo(kStem, "EuresysFS Released OK");
    else
        UnitLogError(kStem, "EuresysFS NOT Released");
    return result;
}

// The base class call comes first because the address used below is read from m_acquirePointer.
int CEuresysFS::SelectAcquireBuffer(int index)
{
    CBaseFS::SelectAcquireBuffer(index);
    if (!m_channelExists)
        return CreateChannel(m_imageBytes, m_height, nullptr);
    if (m_surfaces.empty())
        return 1;
    // Moving the first surface is enough for the 2-D channel, which has just one: its bytes are
    // exactly height times width.
    m_lastResult = McSetParamInt(m_surfaces.front(), kMcSurfaceAddress,
                                 reinterpret_cast<std::intptr_t>(m_acquirePointer));
    return m_lastResult == kMcOk ? 1 : 0;
}

// Makes up to three tries. A failed start or a first timeout only rebuilds the channel; a timeout
// on the second or third try resets the camera as well, which takes seconds.
int CEuresysFS::Snap()
{
    for (int attempt = 0; attempt < kSnapTries; ++attempt)
    {
        if (!StartSnap())
        {
            SetCameraMode(0);
            continue;
        }
        if (WaitSnap(kSnapTimeoutMs))
            return 1;
        if (attempt > 0)
            ResetCamera();
        // Must follow ResetCamera, which deletes the channel without making a new one. It also
        // runs after the last try, so the next call finds the channel rebuilt.
        SetCameraMode(0);
    }
    return 0;
}

// Switches the lights on, when there is a control for them, and waits a millisecond before the
// frame. The sequence length is set before the channel goes active, so that one frame is taken.
int CEuresysFS::StartSnap()
{
    CameraControlBase* control = GetCameraControl();
    if (control)
        control->On();
    Pause(1);
    int started = 1;
    if ((m_lastResult = McSetParamInt(m_channel, kMcSeqLengthFrames, 1)) != kMcOk ||
        (m_lastResult = McSetParamInt(m_channel, kMcChannelState, kMcChannelActive)) != kMcOk)
        started = 0;
    // The lights go off once the frame has started (or could not start).
    if (control)
        control->Off();
    return started;
}

int CEuresysFS::WaitSnap(int timeoutMs)
{
    // Cleared so that the timeout message cannot show a signal from an earlier wait.
    m_signalRecord = McSignalInfo{};
    // A negative timeout becomes 0; cast to unsigned directly, -1 would turn into a huge wait.
    m_lastResult = McWaitSignal(m_channel, kMcSigSurfaceFilled,
                                static_cast<unsigned>(std::max(0, timeoutMs)), &m_signalRecord);
    if (m_lastResult == kMcOk)
    {
        if (m_acquirePointer)
        {
            const std::size_t bytes = static_cast<std::size_t>(std::max(0, m_width * m_height));
            // Lifts the dark greys out of the overlay range: 3 becomes 9, while 200 stays.
            for (std::size_t i = 0; i < bytes; ++i)
                m_acquirePointer[i] = std::max<unsigned char>(m_acquirePointer[i], kFirstKeptGrey);
        }
        return 1;
    }
    UnitLogError(kStem, "Async Snap timeout. Error: " + SignalName(m_signalRecord.signal));
    return 0;
}

// The reset for the A501k. Each command is sent even if the one before failed, and failures are
// only reported.
void CEuresysFS::ResetTheCamera()
{
    if (!CameraCommand(160, 13))
    {
        UnitLogError(kStem, "Could not do a high speed camera reset");
        ConsolePrintf("Could not do a high speed camera reset");
    }
    if (!CameraCommand(66, 0))
    {
        UnitLogError(kStem, "Could not reset camera");
        ConsolePrintf("Could not reset camera");
    }
    ClearSentValues();
}

// Blocks for five or ten seconds and leaves no channel behind, so SetCameraMode has to be called
// before the next snap. The result is 1 even when the reset command failed.
int CEuresysFS::ResetCamera()
{
    UnitLogError(kStem, "Calling RECOVER!!!!");
    ConsolePrintf("Reseting camera");
    DeleteChannel();
    if (IsA402k())
    {
        if (!CameraCommand(66, 0))
            UnitLogError(kStem, "Could not reset camera");
        Pause(5000);
    }
    else
    {
        ResetTheCamera();
        Pause(10000);
    }
    return 1;
}

// A channel is bound to its camera file, so the old one is destroyed on every call, even when the
// mode stays the same. Mode and file are set before the channel is built and the camera
// configured, because both steps read them.
int CEuresysFS::SetCameraMode(int mode)
{
    if (mode == 1)
        UnitLogInfo(kStem, "Setting camera mode to External - 3D");
    else
        UnitLogInfo(kStem, "Setting camera mode to Internal - 2D");
    if (m_channelExists)
    {
        UnitLogInfo(kStem, "Channel already exists - destroying");
        DeleteChannel();
    }
    if (mode == 1)
    {
        m_cameraMode = 1;
        m_camFile = CamFileFor(m_cameraType, 1);
        // The image source builds the 3-D channel over its scan buffer.
        return ConfigureCamera3D() ? 1 : 0;
    }
    m_cameraMode = 0;
    m_camFile = CamFileFor(m_cameraType, 0);
    CreateChannel(m_imageBytes, m_height, nullptr);
    m_lastResult = McSetParamInt(m_channel, kMcAcqTimeoutMs, 1000);
    if (!IsA402k())
        Pause(1000);
    return ConfigureCamera2D() ? 1 : 0;
}

int CEuresysFS::CameraCommand(int command, int value)
{
    return m_serialLink ? m_serialLink->SendCommand(m_cameraType, command, value) : 0;
}

// Zero stands for nothing sent yet, so a height of 64 differs from it and goes out at the next 3-D
// apply.
void CEuresysFS::ClearSentValues()
{
    m_sentIntegrationTime = 0;
    m_sentWindowStart = 0;
    m_sentWindowHeight = 0;
}
