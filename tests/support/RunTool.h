#pragma once
// Runs an outside tool (xmllint, xmlstarlet) on a file a test wrote.

#include "platform/process/Spawn.h"

#include <string>
#include <vector>

namespace kyv::testing
{

// True when the tool ran and ended with 0; its output when asked.
inline bool RunTool(const std::string& program, std::vector<std::string> arguments,
                    std::string* output = nullptr)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.output = output ? kyv::process::Stream::Capture : kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Discard;
    const kyv::process::RunResult result = kyv::process::RunProgram(request);
    if (output)
        *output = result.output;
    return result.started && result.finished && result.exitCode == 0;
}

// Runs the tool with both of its output streams captured.
inline kyv::process::RunResult RunCaptured(const std::string& program,
                                           std::vector<std::string> arguments)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.output = kyv::process::Stream::Capture;
    request.errorOutput = kyv::process::Stream::Capture;
    return kyv::process::RunProgram(request);
}

} // namespace kyv::testing
