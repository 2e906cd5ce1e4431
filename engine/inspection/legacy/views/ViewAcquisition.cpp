// The acquisition of a view's images: the extra images first, the primary
// one last, each lighting pre-set ("quick") while the snap before it is
// still running, and the table move to the next view started with the
// primary image's end.

#include "engine/inspection/legacy/views/ViewLighting.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageRotation.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/views/ViewSnaps.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/legacy/XyCompat.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace
{

// Separates an acquisition start from the lighting change after it.
constexpr int kViewLightingChangeWaitMs = 20;
constexpr int kViewGramBuffer = 1;
constexpr int kViewSecondBuffer = 2;
constexpr int kViewThirdBuffer = 3;

ViewLightingState& AcquisitionLightingState()
{
    return scan_context().lighting;
}

void CallViewLighting(const std::function<int()>& lighting)
{
    if (lighting)
        lighting();
}

void WaitAfterSnapStart()
{
    ViewLightingState& s = AcquisitionLightingState();
    if (scan_context().scan.asynchAcquire > 0 && s.hooks.sleepMs)
        s.hooks.sleepMs(kViewLightingChangeWaitMs);
}

// One extra image: its lighting, the snap into dest, the next lighting
// pre-set, the snap's end without a move.
void TakeExtraViewImage(const std::function<int()>& lighting, int dest,
                        const std::function<int()>& next)
{
    CallViewLighting(lighting);
    new_snap_start(scan_context().scan.multiSnap, dest);
    WaitAfterSnapStart();
    CallViewLighting(next);
    new_snap_end_and_move(0, 0);
}

// The primary image; its end starts the table move when asked.
void TakePrimaryViewImage(int moveflag)
{
    CallViewLighting(AcquisitionLightingState().hooks.primary);
    new_snap_start(scan_context().scan.multiSnap, 0);
    new_snap_end_and_move(0, moveflag);
}

// XS x YS bytes between planes of their own pitches; nothing when either
// is missing.
void CopyViewPlane(unsigned char* to, int toPitch, const unsigned char* from, int fromPitch)
{
    if (to == nullptr || from == nullptr || to == from || XS <= 0 || YS <= 0)
        return;
    for (int y = 0; y < YS; ++y)
        std::memmove(to + static_cast<std::ptrdiff_t>(y) * toPitch,
                     from + static_cast<std::ptrdiff_t>(y) * fromPitch,
                     static_cast<std::size_t>(XS));
}

unsigned char FirstViewPlaneByte(const unsigned char* plane)
{
    return plane != nullptr ? plane[0] : 0;
}

unsigned ViewPlaneAddress(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) & 0xffffffffu);
}

// Step 1 of both paths.
void StartViewAcquisition(const ViewLightingState& s, int moveflag, bool colour)
{
    clear_xy_moved_flag();
    ViewLightingState& lighting = AcquisitionLightingState();
    get_xytable_position(&lighting.viewStartX, &lighting.viewStartY);
    if (colour)
        log_printf("fvl m=%d, s2i= %d s3=%d s4=%d s5=%d", moveflag, s.needsSaveSecondImage,
                   s.needsSaveThirdImage, s.needsSaveFourthImage, s.needsSaveFifthImage);
    else
        log_printf("fvl m=%d, s2i= %d s3=%d s4=%d", moveflag, s.needsSaveSecondImage,
                   s.needsSaveThirdImage, s.needsSaveFourthImage);
    timestamp_event("fvl m=%d", moveflag);
    lighting.gramNeedsUpdate = 1;
    if (vram2 != nullptr)
        vram2[0] = 0;
}

void LogViewBuffers()
{
    log_printf("fire view lit: vr= %8x %8x %8x", ViewPlaneAddress(vram), ViewPlaneAddress(vram2),
               ViewPlaneAddress(vram3));
    log_printf("fire view lit: %d %d %d", FirstViewPlaneByte(vram), FirstViewPlaneByte(vram2),
               FirstViewPlaneByte(vram3));
}

// Step 4 of the monochrome path, 5 of the colour one.
void TakeSecondViewImage(ViewLightingState& s)
{
    CallViewLighting(s.hooks.secondary);
    const bool bufferThere = ip_select_acquisition_buffer(kViewSecondBuffer) == 0;
    new_snap_start(scan_context().scan.multiSnap, kViewSecondBuffer);
    WaitAfterSnapStart();
    CallViewLighting(s.hooks.quickPrimary);
    new_snap_end_and_move(0, 0);
    if (!bufferThere)
        CopyViewPlane(vram2, image_pitch, vram, image_pitch);
    cache_image_for_rotation(vram2, s.needsCaching);
}

void EndViewAcquisition(const ViewLightingState& s)
{
    log_printf("fvl: end LedsDelay=%d, MixedV=%d", s.ledsDelay, s.mixedView);
    timestamp_event("fvl: end MixedV=%d", s.mixedView);
}

} // namespace

void update_gram_if_needed()
{
    ViewLightingState& s = AcquisitionLightingState();
    if (s.gramNeedsUpdate != 0 && scan_context().scan.fast < 2)
    {
        timestamp_event("upd_gram starting", 0);
        ip_update_display();
        timestamp_event("upd_gram ending", 0);
    }
    s.gramNeedsUpdate = 0;
}

int fire_view_lights_and_acquire_images(int moveflag)
{
    if (do_colour != 0)
        return colour_fire_view_lights_and_acquire_images(moveflag);
    ViewLightingState& s = AcquisitionLightingState();
    StartViewAcquisition(s, moveflag, false);
    if (s.needsSaveFourthImage != 0)
    {
        TakeExtraViewImage(s.hooks.fourth, kViewGramBuffer, s.hooks.quickTertiary);
        CopyViewPlane(vram4, image_pitch, gram, gram_pitch);
    }
    if (s.needsSaveThirdImage != 0)
        TakeExtraViewImage(s.hooks.tertiary, kViewGramBuffer, s.hooks.secondary);
    if (s.needsSaveSecondImage != 0)
        TakeSecondViewImage(s);
    TakePrimaryViewImage(moveflag);
    if (s.needsSaveThirdImage != 0)
        CopyViewPlane(vram3, image_pitch, gram, gram_pitch);
    LogViewBuffers();
    if (s.secondaryImageDisplay == 2 && s.needsSaveThirdImage != 0)
    {
        cache_image_for_rotation(vram, s.needsCaching);
        return 0;
    }
    if (s.secondaryImageDisplay == 1)
        ip_load_image(vram2);
    else
        ip_load_image(vram);
    EndViewAcquisition(s);
    cache_image_for_rotation(vram, s.needsCaching);
    return 0;
}

int colour_fire_view_lights_and_acquire_images(int moveflag)
{
    ViewLightingState& s = AcquisitionLightingState();
    StartViewAcquisition(s, moveflag, true);
    if (s.needsSaveFifthImage != 0)
    {
        TakeExtraViewImage(s.hooks.pasteMono, kViewThirdBuffer, s.hooks.quickFourth);
        // The buffer was made for the frame's size; a frame of another size
        // since leaves it out.
        if (XS > 0 && YS > 0 && s.fifthImage.size() == static_cast<std::size_t>(XS) * YS)
            CopyViewPlane(s.fifthImage.data(), XS, vram3, image_pitch);
    }
    if (s.needsSaveFourthImage != 0)
    {
        TakeExtraViewImage(s.hooks.fourth, kViewThirdBuffer, s.hooks.quickTertiary);
        CopyViewPlane(vram4, image_pitch, vram3, image_pitch);
    }
    if (s.needsSaveThirdImage != 0)
    {
        TakeExtraViewImage(s.hooks.tertiary, kViewThirdBuffer, s.hooks.secondary);
        cache_image_for_rotation(vram3, s.needsCaching);
    }
    if (s.needsSaveSecondImage != 0)
        TakeSecondViewImage(s);
    TakePrimaryViewImage(moveflag);
    LogViewBuffers();
    EndViewAcquisition(s);
    // The next view's first lighting goes on while the table moves.
    if (s.viewApplication != kApplicationGeneral && moveflag == 1)
    {
        if (s.needsSaveThirdImage != 0)
            CallViewLighting(s.hooks.quickTertiary);
        else if (s.needsSaveSecondImage != 0)
            CallViewLighting(s.hooks.quickSecondary);
    }
    cache_image_for_rotation(vram, s.needsCaching);
    if (scan_context().scan.fast < 3)
        ip_update_display();
    return 0;
}

int set_component_lighting_and_snap()
{
    ViewLightingState& s = AcquisitionLightingState();
    // No alternative types carry lighting flags until the alternatives
    // table is built: nothing to mark.
    const int view = s.currentView;
    store_view_lighting_record(view);
    restore_view_lighting_record(view);
    SCAN_LOG("set_component_lighting_and_snap", "set_component_lighting_and_snap");
    ip_reset_graphics();
    return fire_view_lights_and_acquire_images(0);
}

int set_primary_lighting()
{
    CallViewLighting(AcquisitionLightingState().hooks.primary);
    return 0;
}
