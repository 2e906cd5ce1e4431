#pragma once
// The operator console lines printed while a capture lives. The world lives in the
// road's support library, which the accuracy tool uses too.

#include "tools/roadworld/ConsoleCapture.h"
