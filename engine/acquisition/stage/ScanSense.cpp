/*
 * Holds the one program-wide scan-sense flag, atomic for cross-thread use.
 */
#include "engine/acquisition/stage/ScanSense.h"

std::atomic<int> theScanSenseNegative{1};
