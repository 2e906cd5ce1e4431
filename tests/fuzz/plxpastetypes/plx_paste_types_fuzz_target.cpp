// Feeds each line of one input to the paste-deposit conversion's placement
// line rewrite: no crash, and a rewritten line is one "d" line naming the
// converted type.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/board/legacy/editor/EditorClosing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        std::string rewritten;
        if (rewrite_plx_paste_line(line, "pa_20x30f074", "f100", "F100", &rewritten))
        {
            if (!rewritten.starts_with("d ") || !rewritten.ends_with("\n") ||
                rewritten.find(" pa_20x30f100 ") == std::string::npos ||
                rewritten.find('\n') != rewritten.size() - 1)
                std::abort();
        }
        start = end + 1;
    }
    return 0;
}
