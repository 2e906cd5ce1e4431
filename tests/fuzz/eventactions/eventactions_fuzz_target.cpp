// Feeds one input as the event-action configuration: loaded, then every
// event processed. No program is started: the runner answers in its place,
// and the operator answers each question in turn with every response.

#include "engine/results/events/EventActions.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <memory>
#include <string>

namespace
{

struct FuzzEventServices : EventActionServices
{
    std::string Special(const std::string& name) override { return "\"" + name + " x\""; }
    int Ask(const std::string& /*text*/, int /*buttons*/, int /*style*/, int /*image*/) override
    {
        return next++ % 7;
    }
    void Post(const std::string& /*text*/, int /*style*/, int /*displayTime*/,
              int /*image*/) override
    {
    }
    kyv::process::RunResult Run(const kyv::process::SpawnRequest& request) override
    {
        kyv::process::RunResult result;
        result.started = !request.arguments.empty();
        result.finished = result.started;
        result.exitCode = static_cast<int>(request.arguments.size());
        return result;
    }
    int next = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    kyv::fuzz::WriteInput("data/commConfig.xml", data, size);
    CEventActions actions(std::make_shared<FuzzEventServices>());
    actions.Load(nullptr, "c:\\zqx\\data\\commConfig.xml", true, "c:\\zqx\\log\\comm.log");
    for (int bit = 0; bit <= 8192; bit = bit == 0 ? 1 : bit * 2)
        actions.ProcessEvent(bit);
    return 0;
}
