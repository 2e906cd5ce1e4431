// Feeds one input as a command file, line by line, to the line reader.
// It may not crash, and what it gives must stay within the line.

#include "engine/results/commands/CommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at <= file.size())
    {
        std::size_t end = file.find('\n', at);
        if (end == std::string_view::npos)
            end = file.size();
        const std::string_view line = file.substr(at, end - at);
        if (const auto command = kyv::commands::ParseCommandLine(line))
        {
            if (command->text.size() > kyv::commands::kCommandLineChars ||
                static_cast<unsigned char>(command->letter) < '!' || command->words.empty() ||
                command->words.front().front() != command->letter ||
                command->rest.size() >= command->text.size())
                std::abort();
        }
        at = end + 1;
    }
    return 0;
}
