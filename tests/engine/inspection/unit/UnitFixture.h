#pragma once
// An inspection unit in memory for the tests. The world lives in the
// road's support library, which the accuracy tool uses too.

#include "tools/roadworld/UnitWorld.h"
