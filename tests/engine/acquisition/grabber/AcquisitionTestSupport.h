#pragma once
// Shared set-up of the acquisition tests on the simulated grabber and
// camera: a clock whose sleeps return at once, both devices at power-on and
// the log history cleared.

#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/time/Clock.h"

#include "support/ConsoleCapture.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace kyv::testing
{

class SimulatedDevices
{
public:
    SimulatedDevices()
    {
        kyv::sim::SimulatedCamera::Instance().Reset();
        kyv::sim::SimulatedGrabber::Instance().Reset();
        kyv::timing::SetClock(&clock);
        ClearLogHistory();
    }
    ~SimulatedDevices()
    {
        kyv::sim::SimulatedGrabber::Instance().Reset();
        kyv::sim::SimulatedCamera::Instance().Reset();
        kyv::timing::SetClock(nullptr);
    }

    kyv::timing::TestClock clock{0.0};
    ConsoleCapture console;
};

inline std::string LogHistoryText()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

inline int CountInLog(const std::string& needle)
{
    const std::string log = LogHistoryText();
    int count = 0;
    for (std::size_t at = log.find(needle); at != std::string::npos;
         at = log.find(needle, at + needle.size()))
        ++count;
    return count;
}

inline bool LogHas(const std::string& needle)
{
    return CountInLog(needle) > 0;
}

} // namespace kyv::testing
