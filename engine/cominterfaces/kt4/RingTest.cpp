/*
 * Lights the rings of an "RU101" controller one after another and grabs a frame under each. The
 * lit ring is chosen by a flag list in which one flag at a time is set, while the current values
 * read at the start go along unchanged with each call.
 */
#include "engine/cominterfaces/kt4/RingTest.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/log/Log.h"
#include "engine/lighting/device/LightingControllerInterface.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <string>
#include <vector>

namespace
{

void WaitMilliseconds(int milliseconds)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

} // namespace

// Only a Snap() result of 1 counts as an image. The wait comes before the second and third
// attempts, so a first success costs no delay and a complete failure waits 2000 ms in total.
bool GrabOneFrame(CBaseFS& frameStore)
{
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        if (attempt > 0)
            WaitMilliseconds(1000);
        if (frameStore.Snap() == 1)
            return true;
    }
    return false;
}

void RunRu101RingTest(kyv::lighting::LightingControllerInterface& controller, CBaseFS* frameStore)
{
    if (controller.GetLightingControllerType() != "RU101")
        return;
    std::vector<int> ringFlags(kRingTestValues, 0);
    std::vector<int> current;
    controller.GetLightingControllerValues(current);
    std::vector<std::string> values;
    values.reserve(current.size());
    for (const int value : current)
        values.push_back(std::to_string(value));

    const int rings = controller.GetNumberOfRings();
    // 7 - 3 leaves room for four rings. With six reported, the log names rings 5 to 6 and the loop
    // lights positions 3 to 6, so the index stays inside the flag list.
    const int testable = kRingTestValues - kRingTestFirstRing;
    if (rings > testable)
        LogMessage("CIKT4::ThreadStartKT4", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
                   "RU101 ring test: %d rings, rings %d to %d not tested", rings, testable + 1,
                   rings);
    for (int ring = 0; ring < rings && ring < testable; ++ring)
    {
        const auto position = static_cast<std::size_t>(kRingTestFirstRing + ring);
        ringFlags[position] = 1;
        controller.SetLightingValues(ringFlags, values, true);
        WaitMilliseconds(50);
        // The result is not used: a failed grab does not stop the test of the next ring.
        if (frameStore != nullptr)
            GrabOneFrame(*frameStore);
        // Cleared before the next pass so that two rings are never flagged together, and so that
        // the last call below sends all flags as 0.
        ringFlags[position] = 0;
    }
    controller.SetLightingValues(ringFlags, values, true);
}
