/*
 * Looks up TheFrameStore() at each call; without a store the height is nullopt and a window
 * request is dropped.
 */
#include "engine/program/CalibrationWindowForFrameStore.h"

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
