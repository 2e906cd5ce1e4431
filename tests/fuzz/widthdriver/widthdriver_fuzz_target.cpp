// Feeds one input as the bytes the width driver sends back: every line the
// reader completes is parsed as a greeting and as a homing result. Nothing
// may crash, a line never grows past its bound, and a result is always one
// of the codes the window explains.

#include "gui/setup/widthdriver/WidthDriverProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gui::widthdriver;
    LineReader reader;
    for (std::size_t i = 0; i < size; ++i)
    {
        const LineReader::State state = reader.Add(static_cast<char>(data[i]));
        if (reader.Line().size() > kMaxLine)
            std::abort();
        if (state == LineReader::State::Reading)
            continue;
        if (state == LineReader::State::Complete)
        {
            (void)IsReady(reader.Line());
            if (const std::optional<int> code = ResultCode(reader.Line());
                code && (*code < 0 || *code > kHighestCode))
                std::abort();
        }
        reader.Reset();
    }
    return 0;
}
