#pragma once
// Temporary drives and registry for one test (the road's worlds hold them too). The world lives in
// the road's support library, which the accuracy tool uses too.

#include "tools/roadworld/TempDrives.h"
