// Feeds one input as the host link's settings file, as a host answer and as
// the output of the MES interface program.
// Neither reader may crash; what they accept must keep their promises.

#include "engine/results/hosts/HostMessages.h"
#include "engine/results/hosts/MesOutput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto settings = kyv::hosts::ParseHostSettings(text))
    {
        if (size > kyv::hosts::kHostSettingsMaxChars || settings->timeoutMs < 0 ||
            settings->host.empty() || settings->service.empty() ||
            settings->host.find_first_of(" \r\n") != std::string::npos)
            std::abort();
    }

    for (const std::string& field : kyv::hosts::HostAnswerFields(text))
        if (field.empty() || field.find('|') != std::string::npos || field.size() > size)
            std::abort();
    for (const char letter : {'V', 'P'})
    {
        const std::vector<std::string> lines = kyv::hosts::MesOutputLines(text, letter);
        if (lines.size() > 2)
            std::abort();
        for (const std::string& line : lines)
            if (line.empty() || line.size() > kyv::hosts::kMesLineChars)
                std::abort();
        kyv::hosts::MesAnswer(text, letter);
    }
    return 0;
}
