#include "engine/paste/calibration/files/TextNumbers.h"

#include <algorithm>
#include <array>
#include <fstream>

std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read in pieces: a buffer of the whole limit would be allocated and
    // cleared (megabytes) for every small file.
    std::string text;
    std::array<char, 64 * 1024> piece{};
    while (text.size() <= maxBytes && in)
    {
        const std::size_t wanted = std::min(piece.size(), maxBytes + 1 - text.size());
        in.read(piece.data(), static_cast<std::streamsize>(wanted));
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    return text;
}
