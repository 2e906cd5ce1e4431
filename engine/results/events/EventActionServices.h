#pragma once
// What the event actions ask of the rest of the engine: the values a
// Message names as Specials, and the operator, through the engine's message
// pipe, and the start of a Script's program. The engine's own answers are
// EngineEventActionServices; a test gives its own.

#include "platform/process/Spawn.h"

#include <string>

struct EventActionServices
{
    virtual ~EventActionServices() = default;
    // The value of a Special ("Barcode", "FailCount", ...); empty for a name
    // outside the list.
    virtual std::string Special(const std::string& name) = 0;
    // A question that waits for the operator's MessageResponse.
    virtual int Ask(const std::string& text, int buttons, int style, int image) = 0;
    // A notice shown for `displayTime` milliseconds; nobody waits.
    virtual void Post(const std::string& text, int style, int displayTime, int image) = 0;
    // Starts a Script's program (by argument list, never through a shell).
    virtual kyv::process::RunResult Run(const kyv::process::SpawnRequest& request)
    {
        return kyv::process::RunProgram(request);
    }
};

// The results module's barcode, report number and fail count, the machine
// I/O's "inspected normally", and the engine's message pipe.
class EngineEventActionServices : public EventActionServices
{
public:
    std::string Special(const std::string& name) override;
    int Ask(const std::string& text, int buttons, int style, int image) override;
    void Post(const std::string& text, int style, int displayTime, int image) override;
};
