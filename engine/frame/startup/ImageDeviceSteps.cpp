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

constexpr int kFurtherAttempts = 5;
constexpr std::chrono::milliseconds kAttemptWait{1000};
constexpr int kDefaultIntegrationTime = 25000;

// The 2-D sensor's image size, 2352 x 1726 without one.
void ImageSize(int& width, int& height)
{
    width = SensorSettings{}.width;
    height = SensorSettings{}.height;
    ConfigSectionPtr config = TheGlobalInfo() ? TheGlobalInfo()->GetConfigPointer() : nullptr;
    if (!config)
        return;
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

int ColourMode(const std::string& text)
{
    if (text == "RGB8")
        return 1;
    if (text == "RGB24")
        return 2;
    if (text == "RGBPseudo")
        return 3;
    return 0;
}

} // namespace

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

    int width = 0, height = 0;
    ImageSize(width, height);
    FrameStoreFactory& factory = frame_store_factory();
    DevicePtr<CBaseFS> made;
    if (type == "singlefile")
    {
        std::string imageFile;
        if (!step.ReadText("ImageFile", imageFile))
            return step.Exit(0, "Couldn't get 'singlefile ImageFile'");
        made = factory.MakeSingleFile(imageFile, width, height);
    }
    else if (type == "euresys")
    {
        made = factory.MakeGrabber(width, height,
                                   step.NumberOr("IntegrationTime", kDefaultIntegrationTime));
    }
    else
    {
        errorText_ = "Unknown FrameStore Type - " + type;
        return step.Exit(0, "Unknown FrameStore Type");
    }
    if (!made)
    {
        // The type is known but its class is not part of this build: a
        // frame store that cannot start.
        step.Trace("the " + type + " frame store is not available in this build");
        errorText_ = "Problem Initialising FrameStore or Camera, please reset the camera and then "
                     "restart the QM72";
        return step.Exit(0, "pFrameStore = NULL");
    }
    globalInfo_->SetFrameStore(std::move(made));
    CBaseFS& frameStore = *globalInfo_->GetFrameStore();
    bool ready = factory.Initialise(frameStore, 1) != 0;
    if (!ready)
        step.Trace("pFrameStore->Initialise() failed");
    for (int attempt = 0; !ready && attempt < kFurtherAttempts; ++attempt)
    {
        factory.Release(frameStore);
        kyv::timing::SleepFor(kAttemptWait);
        ready = factory.Initialise(frameStore, 1) != 0;
        if (!ready)
            factory.ResetCamera(frameStore);
    }
    if (!ready)
    {
        errorText_ = "Problem Initialising FrameStore or Camera, please reset the camera and then "
                     "restart the QM72";
        return step.Exit(0, "pFrameStore->Initialise() failed");
    }
    if (!factory.PublishImagePlanes(frameStore))
    {
        errorText_ = "Could not allocate the image buffers of the FrameStore";
        return step.Exit(0, "image buffers not allocated");
    }
    StartupInfo("Finished Initialising FrameStore");
    return step.Exit(1);
}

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
    viewWidth = std::min(viewWidth, frameWidth);
    viewHeight = std::min(viewHeight, frameHeight);

    DisplayFactory& factory = display_factory();
    DevicePtr<CBaseDisplay> made;
    if (type == "direct")
    {
        made = factory.MakeDirect(frameWidth, frameHeight, viewWidth, viewHeight,
                                  globalInfo_->DisplayWindow(),
                                  frame_store_factory().DisplayBuffer(*frameStore));
    }
    else if (type == "colour")
    {
        std::string colourMode;
        if (!step.ReadText("ColourMode", colourMode))
            return step.Exit(0, DeviceStep::CouldNotGet("ColourMode"));
        made = factory.MakeColour(frameWidth, frameHeight, viewWidth, viewHeight,
                                  globalInfo_->DisplayWindow(), ColourMode(colourMode));
    }
    else
    {
        return step.Exit(0, "Unrecognised display type");
    }
    if (!made)
        return step.Exit(0, "pDisplay == NULL");
    globalInfo_->SetDisplay(std::move(made));
    StartupInfo("Finished Initialising Display");
    step.Exit(1);
    CBaseDisplay& display = *globalInfo_->GetDisplay();
    const int result = factory.Initialise(display);
    if (result)
        factory.AttachToOlderCode(&display);
    return result ? 1 : 0;
}
