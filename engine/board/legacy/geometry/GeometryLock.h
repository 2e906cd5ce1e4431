#pragma once
// The panel transforms and the fiducial models are one process-wide state:
// the board fiducial run writes it while inspector threads and requests
// convert positions through it. Every public operation of either module
// holds this lock; they call each other, so it is recursive.

#include <mutex>

std::recursive_mutex& geometry_mutex();

using GeometryLock = std::lock_guard<std::recursive_mutex>;
