/*
 * Gives the display text of a stage status, looked up by its magnitude.
 */
#include "engine/machineio/legacy/StageDriver.h"

#include <cstdlib>

namespace
{

// Entry n belongs to status -n, so the order is fixed.
constexpr const char* kStatusTexts[] = {
    "STAGE_OK         0", "STAGE_ERROR     -1", "STAGE_AT_LIMIT  -2",
    "STAGE_EM_STOP   -3", "STAGE_TIMEOUT   -4", "STAGE_SOFTERR   -5",
    "STAGE_HALTED    -6", "STAGE_FEEDBACK  -7", "STAGE_OPEN_LOOP -8",
};

} // namespace

const char* stage_status_text(int status)
{
    if (status < -8 || status > 8)
        return "STAGE_UNKNOWN";
    return kStatusTexts[std::abs(status)];
}
