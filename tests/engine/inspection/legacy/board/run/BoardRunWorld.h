#pragma once
// The inspection unit's world of a board run through the board entry. The world lives in the
// road's support library, which the accuracy tool uses too.

#include "tools/roadworld/BoardRunWorld.h"
