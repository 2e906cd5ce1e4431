#pragma once
// The content of a gzip file (golden images are kept compressed).

#include <cstdio>
#include <filesystem>
#include <string>

namespace kyv::testing
{

// Through the gzip program; empty when the file cannot be read.
inline std::string Gunzipped(const std::filesystem::path& file)
{
    const std::string command = "gzip -dc '" + file.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

} // namespace kyv::testing
