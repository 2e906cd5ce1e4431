#pragma once
// Process-wide state of the camera image source (one camera source runs
// scans at a time): the grab callback comes from the driver without a
// context of ours. Read by the acquisition control while the grabber's
// callback and the processing thread write it, so every value is atomic. (The
// scan-active mark the inspectors read is the run's: RunMarks.h.)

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
// Number of the next saved scan file.
extern std::atomic<int> theScanSaveCounter;
// Times StartAcquire (used on the acquisition thread only).
extern PerfTimer theAcquireTimer;
