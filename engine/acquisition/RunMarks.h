#pragma once
// Process-wide flags that the location-image cutting and the inspector
// exchange besides the containers (set and cleared without
// a lock; atomic so that each read sees a whole value).

#include <atomic>

// Set by the inspector at the start of a run that is not a single-location
// run; cleared by the first location it handles. While set, the cutting does
// not compare an acquisition point's start with the previous point's.
extern std::atomic<bool> NewRunMark;
// Set by the cutting at the first block of an acquisition point, cleared at
// the other blocks; the surface references restart their sample offset while
// it is set.
extern std::atomic<bool> ReferenceRestartMark;
// Set by each surface-reference computation, cleared by the cutting at the
// start of every block; read by the inspector.
extern std::atomic<bool> ReferencesTakenMark;
