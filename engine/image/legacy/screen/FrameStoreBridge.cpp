/*
 * Gives callers with plain int results, and the typed screen commands, access to the frame store
 * behind acquisition_link(). ip_init opens the bridge and ip_release closes it; an operation on a
 * closed bridge returns -1. Plain operations go through Result to the link, while on a colour
 * display snapping and refreshing are handed to older_image_services(). The subcommand table at
 * the end maps words to small adapters, most of which call these same functions. Shared state is
 * the bridge flag, do_colour and the global vram.
 */
#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include "engine/frame/legacy/CommandShell.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/OlderImageLinks.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Set to 1 by ip_init on a colour display; ip_release leaves it as it is.
int do_colour = 0;

namespace
{

constexpr const char* kBridgeCategory = "inspection";
constexpr int kAsynchTries = 3;
constexpr int kAsynchWaitMs = 10000;
constexpr int kLiveDisplayBuffer = 1;

std::atomic<bool> bridgeConnected{false};

// Asks the link on every call, so a store that goes away after ip_init is noticed without
// ip_release.
bool Connected()
{
    return bridgeConnected.load() && acquisition_link().FrameStorePresent();
}

void BridgeLog(const char* function, int direction, const char* text, int value = 0)
{
    LogMessage(function, kBridgeCategory, LOG_LEVEL_GENERAL, direction, text, value);
}

// 0 / -1 of a frame-store operation; -1 without frame store.
int Result(FrameStoreOperation operation, int value = 0)
{
    if (!Connected())
        return -1;
    // The link's answer is turned round: non-zero becomes 0, while 0 and no answer both become -1.
    const std::optional<int> done = acquisition_link().Operate(operation, value);
    return done && *done != 0 ? 0 : -1;
}

int NullStore(const char* function)
{
    LogMessage(function, kBridgeCategory, LOG_LEVEL_GENERAL, LOG_EXITING,
               "pFrameStore pointer is NULL, returning -1");
    return -1;
}

// The grey image shown in the display's three colour channels. Only the
// display's own picture: the green and blue planes hold the colour
// acquisition's snaps under the other lights.
void ShowGreyInColourChannels()
{
    display_show_grey(vram);
}

// The leading decimal digits of a word, 0 without any.
int WordNumber(char** words, int index)
{
    return words[index] ? std::atoi(words[index]) : 0;
}

} // namespace

// May be called again: without a frame store the flag is cleared, so an earlier success does not
// linger.
int ip_init()
{
    AcquisitionLink& link = acquisition_link();
    if (!link.FrameStorePresent())
    {
        bridgeConnected = false;
        return -1;
    }
    bridgeConnected = true;
    if (link.ColourDisplay())
    {
        do_colour = 1;
        older_image_services().SetLightModes3();
    }
    return 0;
}

// Only the flag falls; the link gets no call, and another ip_init can open the bridge again.
void ip_release()
{
    bridgeConnected = false;
}

// In spite of the name, 0 means that the store is there; the argument is ignored.
int ip_frame_store_missing(int)
{
    return Connected() ? 0 : -1;
}

int ip_check_frame_store(int)
{
    return Connected() ? 0 : -1;
}

// Changes nothing: like ip_select_lut, it only reports whether the bridge is connected.
int ip_set_overlay()
{
    return Connected() ? 0 : -1;
}

int ip_select_lut()
{
    return Connected() ? 0 : -1;
}

// Answers 1 or -1, both non-zero, so callers must compare the result and not test it for truth.
int frame_store_present()
{
    return Connected() ? 1 : -1;
}

int ip_reset_graphics()
{
    if (!Connected())
        return -1;
    if (acquisition_link().OverlayClearWanted())
        clear_screen();
    clear_graphics_list();
    return 0;
}

int ip_select_image_buffer(int n)
{
    if (!Connected())
        return -1;
    // Odd numbers pick buffer 1, negative ones too, and even numbers buffer 0: 3 and -1 give 1, 4
    // gives 0. The choice stays in the global vram, which ip_multi_snap shows on a colour display.
    vram = acquisition_link().ImageBuffer(n % 2 != 0 ? 1 : 0);
    return 0;
}

int ip_frame_store_handles_lighting()
{
    if (!Connected())
        return -1;
    const std::optional<bool> handled = acquisition_link().FrameStoreHandlesLighting();
    return handled ? (*handled ? 1 : 0) : -1;
}

int ip_overlay_clear_needed()
{
    if (!Connected())
        return -1;
    return acquisition_link().OverlayClearWanted() ? 1 : 0;
}

int snap()
{
    BridgeLog("snap", LOG_ENTERING, "");
    if (!Connected())
        return NullStore("snap");
    if (acquisition_link().ColourDisplay())
    {
        BridgeLog("snap", LOG_EXITING, "colour display, returning 0");
        older_image_services().ColourViewAcquisition(0);
        return 0;
    }
    // Logged before the snap runs, so this entry says nothing about its outcome.
    BridgeLog("snap", LOG_EXITING, "default return");
    return Result(FrameStoreOperation::Snap);
}

int ip_multi_snap(int count)
{
    BridgeLog("ip_multi_snap", LOG_ENTERING, "nSnapCount = %d", count);
    if (!Connected())
        return NullStore("ip_multi_snap");
    const int result = Result(FrameStoreOperation::MultiSnap, count);
    // On a colour display the picture has to be shown here, because ip_snap_update leaves out its
    // own display update there.
    if (acquisition_link().ColourDisplay())
    {
        ShowGreyInColourChannels();
        BridgeLog("ip_multi_snap", LOG_NEITHER, "RGBPseudo");
    }
    BridgeLog("ip_multi_snap", LOG_EXITING, "return result = %d", result);
    return result;
}

int ip_update_display()
{
    if (!Connected())
        return -1;
    if (acquisition_link().ColourDisplay())
        return older_image_services().ColourRefresh();
    return Result(FrameStoreOperation::UpdateDisplay);
}

int ip_snap_update(int n)
{
    BridgeLog("ip_snap_update", LOG_ENTERING, "n = %d", n);
    const int i = ip_multi_snap(n);
    if (Connected() && !acquisition_link().ColourDisplay())
    {
        BridgeLog("ip_snap_update", LOG_NEITHER, "Non colour display");
        // The outcome of the update is dropped; the caller gets that of the snap.
        ip_update_display();
    }
    BridgeLog("ip_snap_update", LOG_EXITING, "returning i = %d", i);
    return i;
}

int ip_snap_update_2(int n)
{
    return ip_snap_update(n);
}

int ip_asynch_snap_start()
{
    if (!Connected())
    {
        BridgeLog("ip_asynch_snap_start", LOG_ENTERING, "pFrameStore = %x", 0);
        LogMessage("ip_asynch_snap_start", kBridgeCategory, LOG_LEVEL_GENERAL, LOG_ENTERING,
                   "pFrameStore pointer is NULL, returning -1");
        return -1;
    }
    BridgeLog("ip_asynch_snap_start", LOG_ENTERING, "pFrameStore = %x", 1);
    BridgeLog("ip_asynch_snap_start", LOG_EXITING, "default return");
    // Each failed start is followed by a camera reset and camera mode 0, so the next try begins
    // from there. A return of 0 only means that a snap has started; ip_asynch_snap_end waits for
    // it.
    for (int attempt = 0; attempt < kAsynchTries; ++attempt)
    {
        if (Result(FrameStoreOperation::StartSnap) == 0)
            return 0;
        Result(FrameStoreOperation::ResetCamera);
        Result(FrameStoreOperation::SetCameraMode, 0);
    }
    // Three failed starts are a failure, not a snap to wait for.
    return -1;
}

int ip_asynch_snap_end()
{
    BridgeLog("ip_asynch_snap_end", LOG_EXITING, "pFrameStore = %x", Connected() ? 1 : 0);
    if (!Connected())
        return NullStore("ip_asynch_snap_end");
    BridgeLog("ip_asynch_snap_end", LOG_NEITHER, "default return");
    return Result(FrameStoreOperation::WaitSnap, kAsynchWaitMs);
}

// This and the next four functions hand their number on as given; Result supplies the connection
// check and the 0 / -1.
int ip_set_contrast(int value)
{
    return Result(FrameStoreOperation::SetContrast, value);
}

int ip_set_brightness(int value)
{
    return Result(FrameStoreOperation::SetBrightness, value);
}

int ip_set_gain(int value)
{
    return Result(FrameStoreOperation::SetGain, value);
}

int ip_select_camera(int value)
{
    return Result(FrameStoreOperation::SelectCamera, value);
}

int ip_select_acquisition_buffer(int index)
{
    return Result(FrameStoreOperation::SelectAcquireBuffer, index);
}

int ip_load_image(const unsigned char* pixels)
{
    if (!Connected() || pixels == nullptr)
        return -1;
    // No size goes along, so pixels must hold a complete picture of the size the link expects. The
    // answer is converted as in Result.
    const std::optional<int> loaded = acquisition_link().LoadImage(pixels);
    return loaded && *loaded != 0 ? 0 : -1;
}

// Blocks the caller and keeps taking pictures until the key or the stop callback says yes. An
// empty callback counts as no, so with both empty the loop does not end. The callbacks are asked
// before each picture, hence a stop can take a whole round with its sleep of periodMs to be seen.
int ip_live(const LiveViewEnd& end)
{
    if (!Connected())
        return -1;
    AcquisitionLink& link = acquisition_link();
    // Remembered so that the buffer can be selected again after the loop; buffer 0 is used when
    // the link does not name the current one.
    const int saved = link.CurrentAcquireBuffer().value_or(0);
    Result(FrameStoreOperation::SelectAcquireBuffer, kLiveDisplayBuffer);
    const auto keyCame = [&end] { return end.keyPressed && end.keyPressed(); };
    const auto stopped = [&end] { return end.stopped && end.stopped(); };
    while (!keyCame() && !stopped())
    {
        if (link.ColourDisplay())
        {
            older_image_services().ColourViewAcquisition(0);
            older_image_services().ColourRefresh();
        }
        else
        {
            Result(FrameStoreOperation::Snap);
        }
        redraw_graphics();
        refresh_screen();
        std::this_thread::sleep_for(std::chrono::milliseconds(end.periodMs));
    }
    Result(FrameStoreOperation::SelectAcquireBuffer, saved);
    return 0;
}

namespace
{

// Serves both driver and malloc: the words are accepted and nothing is done.
int ScreenDriver(int, char**)
{
    return 0;
}
int ScreenInit(int, char**)
{
    return ip_init();
}
int ScreenSnap(int, char**)
{
    return snap();
}
int ScreenFocus(int, char**)
{
    return frame_store_present();
}
int ScreenContrast(int, char** words)
{
    // words[0] is the subcommand itself, so its value is words[1]; a null or non-numeric word
    // counts as 0.
    return ip_set_contrast(WordNumber(words, 1));
}
int ScreenBrightness(int, char** words)
{
    return ip_set_brightness(WordNumber(words, 1));
}
int ScreenCamera(int, char** words)
{
    return ip_select_camera(WordNumber(words, 1));
}
int ScreenOverlay(int, char**)
{
    return ip_set_overlay();
}
int ScreenSelectLut(int, char**)
{
    return ip_select_lut();
}
int ScreenSnapLocation(int, char** words)
{
    return ip_select_acquisition_buffer(WordNumber(words, 1));
}

// The minimum word counts include the subcommand's own word.
const SubcommandEntry kScreenCommands[] = {
    {"driver", &ScreenDriver, 0, 2, "driver <driver> (dummy excaliber dt3155)"},
    {"malloc", &ScreenDriver, 0, 2, "malloc <display>"},
    {"init", &ScreenInit, 0, 2, "init   <display>"},
    {"snap", &ScreenSnap, 0, 0, nullptr},
    {"focus", &ScreenFocus, 0, 0, nullptr},
    {"contrast", &ScreenContrast, 0, 2, "contrast   <value>"},
    {"brightness", &ScreenBrightness, 0, 2, "brightness <value>"},
    {"camera", &ScreenCamera, 0, 2, "camera     <value>"},
    {"overlay", &ScreenOverlay, 0, 2, "overlay    <Bool value>"},
    {"selectlut", &ScreenSelectLut, 0, 2, "selectlut  <lut>"},
    {"setsnaploc", &ScreenSnapLocation, 0, 2, "setsnaploc <location>"},
    {nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

// A new subcommand needs a row in kScreenCommands ahead of the closing null row.
int screen_command(int count, char** words)
{
    return dispatch_subcommand(kScreenCommands, count, words);
}
