/*
 * Switches the ring lights through the global frame store link; On keeps the calling thread asleep
 * until the light has settled, Off adds no wait.
 */
#include "engine/acquisition/framestore/CameraControl.h"

#include "engine/acquisition/links/FrameStoreLink.h"
#include "platform/time/Clock.h"

#include <chrono>

bool CameraControl::On()
{
    FrameStoreLink& link = frame_store_link();
    link.SetRingLights(link.CurrentLightModeMask());
    if (m_settleDelayMs > 0)
        kyv::timing::SleepFor(std::chrono::milliseconds(m_settleDelayMs));
    return true;
}

bool CameraControl::Off()
{
    frame_store_link().SetRingLights(0);
    return true;
}
