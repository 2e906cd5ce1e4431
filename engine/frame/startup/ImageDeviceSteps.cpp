// The frame-store and display steps: the camera image device and the display
// that shows its images in the GUI's window.

#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/startup/DeviceStep.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ZQXFrame.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{

// These come on top of the first try: at most 1 + 5 = 6 initialisations, with 5 waits of one
// second between them.
constexpr int kFurtherAttempts = 5;
constexpr std::chrono::milliseconds kAttemptWait{1000};

// The 2-D sensor's image size, 2352 x 1726 without one.
void ImageSize(int& width, int& height)
{
    // The defaults are set first, so they stand when there is no global information object, no
    // configuration or no section in "2D" mode.
    width = SensorSettings{}.width;
    height = SensorSettings{}.height;
    ConfigSectionPtr config = TheGlobalInfo() ? TheGlobalInfo()->GetConfigPointer() : nullptr;
    if (!config)
        return;
    // The first section in "2D" mode wins; later ones are not read.
    for (const ConfigSectionPtr& section : config->GetSections(kSensorSections))
    {
        const SensorSettings sensor = ReadSensorSettings(section);
        if (sensor.imageSourceMode == "2D")
        {
            width = sensor.width;
            height = sensor.height;
            return;
        }
    }
}

} // namespace

// Reads the frame store's type and active subkey, makes the device through the factory and tries
// to start it, repeatedly if needed. Returns 1 when the device runs and its image planes are
// published, otherwise 0; here a missing device key is a failure too.
int CZQXFrame::InitialiseFrameStore()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseFrameStore", "KT-4\\FrameStore");
    step.Enter();
    StartupInfo("Initialising FrameStore");
    std::string type;
    if (const auto ended = step.OpenTypedKey(type, 0, "Couldn't open HKEY_LOCAL_MACHINE"))
        return *ended;
    if (const auto ended = step.OpenActiveKey())
        return *ended;

    kyv::devices::FrameStoreRequest request;
    ImageSize(request.width, request.height);
    FrameStoreFactory& factory = frame_store_factory();
    const kyv::devices::FrameStoreType* kind = kyv::devices::FindDeviceType(factory.Types(), type);
    if (!kind)
    {
        errorText_ = "Unknown FrameStore Type - " + type;
        return step.Exit(0, "Unknown FrameStore Type");
    }
    // The maker reads its own values through the step, whose key now stands on the active subkey.
    // Two outcomes are failures: a text in missing, which becomes the exit text, and no text but
    // also no device.
    kyv::devices::DeviceMade<CBaseFS> made = kyv::devices::MakeDevice(kind, request, step);
    if (!made.missing.empty())
        return step.Exit(0, made.missing);
    if (!made.device)
    {
        // The type is known but its class is not part of this build: a
        // frame store that cannot start.
        step.Trace("the " + type + " frame store is not available in this build");
        errorText_ = "Problem Initialising FrameStore or Camera, please reset the camera and then "
                     "restart the QM72";
        return step.Exit(0, "pFrameStore = NULL");
    }
    // Stored before it is started, so globalInfo_ owns the device even if every attempt below
    // fails.
    globalInfo_->SetFrameStore(std::move(made.device));
    CBaseFS& frameStore = *globalInfo_->GetFrameStore();
    bool ready = factory.Initialise(frameStore, 1).ok;
    if (!ready)
        step.Trace("pFrameStore->Initialise() failed");
    // Each round releases the device, waits and initialises again; the camera is reset only after
    // a failed try, so the next round's wait also gives it time to come back. If the third further
    // attempt works, the loop ends after three waits and two resets.
    for (int attempt = 0; !ready && attempt < kFurtherAttempts; ++attempt)
    {
        factory.Release(frameStore);
        kyv::timing::SleepFor(kAttemptWait);
        ready = factory.Initialise(frameStore, 1).ok;
        if (!ready)
            factory.ResetCamera(frameStore);
    }
    if (!ready)
    {
        errorText_ = "Problem Initialising FrameStore or Camera, please reset the camera and then "
                     "restart the QM72";
        return step.Exit(0, "pFrameStore->Initialise() failed");
    }
    // Done only for a device that has started; a failure here ends the step with 0 although the
    // frame store itself is running.
    if (!factory.PublishImagePlanes(frameStore))
    {
        errorText_ = "Could not allocate the image buffers of the FrameStore";
        return step.Exit(0, "image buffers not allocated");
    }
    StartupInfo("Finished Initialising FrameStore");
    return step.Exit(1);
}

// Makes the display for the stored frame store and the GUI's window. It has to run after
// InitialiseFrameStore, and returns 1 only when the display itself has initialised.
int CZQXFrame::InitialiseDisplay()
{
    DeviceStep step(*this, "CZQXFrame::InitialiseDisplay", "KT-4\\Display");
    step.Enter();
    StartupInfo("Initialising Display");
    std::string type;
    if (const auto ended = step.OpenTypedKey(type))
        return *ended;
    if (const auto ended = step.OpenActiveKey())
        return *ended;

    // Empty when the frame-store step threw before storing a device, because the start-up goes on
    // in that case.
    CBaseFS* frameStore = globalInfo_->GetFrameStore();
    if (!frameStore)
        return step.Exit(0, "There is no FrameStore");
    int frameWidth = 0, frameHeight = 0;
    frame_store_factory().ImageSize(*frameStore, frameWidth, frameHeight);
    int viewWidth = 0, viewHeight = 0;
    if (!step.ReadNumber("ViewPortWidth", viewWidth))
        return step.Exit(0, DeviceStep::CouldNotGet("ViewPortWidth"));
    if (!step.ReadNumber("ViewPortHeight", viewHeight))
        return step.Exit(0, DeviceStep::CouldNotGet("ViewPortHeight"));
    // The view port is never larger than the frame: a configured width of 3000 over a frame 2352
    // wide becomes 2352, while 1000 stays 1000.
    viewWidth = std::min(viewWidth, frameWidth);
    viewHeight = std::min(viewHeight, frameHeight);

    DisplayFactory& factory = display_factory();
    const kyv::devices::DisplayType* kind = kyv::devices::FindDeviceType(factory.Types(), type);
    if (!kind)
        return step.Exit(0, "Unrecognised display type");
    const kyv::devices::DisplayRequest request{frameWidth,
                                               frameHeight,
                                               viewWidth,
                                               viewHeight,
                                               globalInfo_->DisplayWindow(),
                                               frame_store_factory().DisplayBuffer(*frameStore)};
    kyv::devices::DeviceMade<CBaseDisplay> made = kyv::devices::MakeDevice(kind, request, step);
    if (!made.missing.empty())
        return step.Exit(0, made.missing);
    if (!made.device)
        return step.Exit(0, "pDisplay == NULL");
    globalInfo_->SetDisplay(std::move(made.device));
    StartupInfo("Finished Initialising Display");
    // Writes the exit trace before the display is initialised; its return value is not used, and
    // the step's result comes from shown below.
    step.Exit(1);
    CBaseDisplay& display = *globalInfo_->GetDisplay();
    const bool shown = factory.Initialise(display).ok;
    // The older code gets the display only once it has initialised. After a failure the display
    // stays in globalInfo_ but is not attached.
    if (shown)
        factory.AttachToOlderCode(&display);
    return shown ? 1 : 0;
}
