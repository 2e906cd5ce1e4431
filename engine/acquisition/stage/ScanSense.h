#pragma once
// The sense of the scan in progress: 1 while its ScanSense is not Positive
// (1 at program start). The acquisition loop sets it before each scan; the
// MEI stage and strobe hand it to the driver's scan and pulse output.

#include <atomic>

extern std::atomic<int> theScanSenseNegative;
