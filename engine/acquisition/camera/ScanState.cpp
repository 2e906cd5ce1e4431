/*
 * Defines the single copy of the shared scan state, with null pointers and zero counts at first.
 */
#include "engine/acquisition/camera/ScanState.h"

std::atomic<EuresysImageSource*> theEuresysImageSource{nullptr};
std::mutex theGrabCallbackMutex;
std::atomic<CallbackBlock*> theCallbackBlock{nullptr};
std::atomic<int> theScanSurfaceCount{0};
std::atomic<int> theScanSaveCounter{0};
PerfTimer theAcquireTimer;
