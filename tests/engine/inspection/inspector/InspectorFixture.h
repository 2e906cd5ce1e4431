#pragma once
// The inspector's world of the tests. The world lives in the
// road's support library, which the accuracy tool uses too.

#include "tools/roadworld/InspectorWorld.h"
