#pragma once
// The machine's devices of a board run in one process. The world lives in the
// road's support library, which the accuracy tool uses too.

#include "tools/roadworld/MachineDevices.h"
