// Feeds one input as the byte stream from the GEM server to the host
// library's reader, with the engine's remote-command and equipment-constant
// callbacks registered. Nothing may crash or hang; every frame is parsed
// within its bounds or refused.

#include "engine/results/gem/GemLink.h"
#include "platform/sim/gem/GemClient.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static kyv::gem::GemClient* client = []
    {
        auto* made = new kyv::gem::GemClient;
        made->Register(kyv::gem::kRemoteCommandCallback, &gem_remote_command);
        made->Register(kyv::gem::kEquipmentConstantCallback, &gem_equipment_constant);
        return made;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kyv::gem::LineSplitter lines(kyv::gem::kMaximumServerLine);
    lines.Feed(
        bytes, [](std::string_view line) { client->HandleServerLine(line); }, [] {});

    // The parser alone must keep every frame within its bounds.
    std::string error;
    if (const auto frame = kyv::gem::ParseServerFrame(bytes, error))
    {
        if (frame->request.parameters.size() > kyv::gem::kMaximumCommandParameters ||
            frame->request.name.size() > kyv::gem::kMaximumNameLength)
            std::abort();
    }
    return 0;
}
