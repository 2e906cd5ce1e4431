#pragma once
// The fake type library and board services of the board loader's tests. The world lives in the
// road's support library, which the accuracy tool uses too.

#include "tools/roadworld/PlxFakes.h"
