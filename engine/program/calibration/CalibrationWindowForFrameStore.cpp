/*
 * Passes window, camera and integration-time requests on to the current frame store, which is
 * looked up on each call. Without a store the optional readers answer nothing and the setters do
 * nothing.
 */
#include "engine/program/calibration/CalibrationWindowForFrameStore.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"

std::optional<int> CalibrationWindowForFrameStore::ImageHeight()
{
    if (CBaseFS* store = TheFrameStore())
        return store->GetHeight();
    return std::nullopt;
}

void CalibrationWindowForFrameStore::SetWindow(int startRow, int height)
{
    if (CBaseFS* store = TheFrameStore())
        store->SetWOI(startRow, height);
}

int CalibrationWindowForFrameStore::CameraModel()
{
    CBaseFS* store = TheFrameStore();
    // Only camera type 2 gives model 2; type 1 or 3, like a missing store, gives 1.
    return store && store->GetCameraType() == 2 ? 2 : 1;
}

std::optional<int> CalibrationWindowForFrameStore::IntegrationTime()
{
    if (CBaseFS* store = TheFrameStore())
        return store->GetIntegrationTime2D();
    return std::nullopt;
}

void CalibrationWindowForFrameStore::SetIntegrationTime(int time)
{
    if (CBaseFS* store = TheFrameStore())
        store->SetIntegrationTime2D(time);
}
