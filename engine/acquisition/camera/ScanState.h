#pragma once
// Process-wide state of the camera image source (one camera source runs
// scans at a time). Read by the acquisition control and the inspector
// threads while the grabber's callback and the processing thread write it,
// so every value is atomic.

#include "engine/acquisition/camera/PerfTimer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CallbackBlock;
class EuresysImageSource;

// The source whose Initialise ran last; the grab callback works on it.
extern std::atomic<EuresysImageSource*> theEuresysImageSource;
// Held while the grab callback runs (it comes on the driver's thread, also
// late, after its channel was set idle): a source and its hand-over go only
// under it.
extern std::mutex theGrabCallbackMutex;
// The hand-over of the running processing thread; null when none runs.
extern std::atomic<CallbackBlock*> theCallbackBlock;
// Surfaces of the current scan.
extern std::atomic<int> theScanSurfaceCount;
// 1 from a started 3-D scan until its end is waited for.
extern std::atomic<std::uint8_t> theScanActive;
// Number of the next saved scan file.
extern std::atomic<int> theScanSaveCounter;
// Times StartAcquire (used on the acquisition thread only).
extern PerfTimer theAcquireTimer;
