// The build stamp lives alone in this file: only it changes with every build.

#include "engine/frame/legacy/config/DataFileNames.h"

#include <cstdio>

const char* build_stamp()
{
    static char stamp[64];
    std::snprintf(stamp, sizeof stamp, "Built at %s on %s", __TIME__, __DATE__);
    return stamp;
}
