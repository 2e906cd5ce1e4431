#pragma once
// The simulated devices, the global frame-grabber store and the acquisition sections of the tests.
// The world lives in the road's support library, which the accuracy tool uses too.

#include "tools/roadworld/AcquisitionWorld.h"
