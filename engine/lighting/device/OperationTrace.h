#pragma once
// The entry and exit lines every lighting-controller operation writes to the
// engine log under its own name (level bit 2).

#include "engine/frame/log/Log.h"

#include <string>

namespace kyv::lighting
{

// Categories of the controller's trace lines.
inline constexpr const char* kLightCalibration = "Light Calibration";
inline constexpr const char* kControllerLqc410 = "Lighting Controller LQC410";
inline constexpr const char* kLqc410Controller = "LQC410 Lighting Controller";
inline constexpr const char* kStartupCurrents =
    "Sending max currents to LQC410 lighting controller on startup";
inline constexpr const char* kLightingController = "Lighting Controller";

class OperationTrace
{
public:
    OperationTrace(const char* name, const char* category) : name_(name), category_(category)
    {
        LogMessage(name_, category_, LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    }
    ~OperationTrace()
    {
        if (!exited_)
            LogMessage(name_, category_, LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    }
    OperationTrace(const OperationTrace&) = delete;
    OperationTrace& operator=(const OperationTrace&) = delete;

    // The exit line now, with a text.
    void Exit(const std::string& text)
    {
        LogMessage(name_, category_, LOG_LEVEL_GENERAL, LOG_EXITING, "%s", text.c_str());
        exited_ = true;
    }

private:
    const char* name_;
    const char* category_;
    bool exited_ = false;
};

} // namespace kyv::lighting
